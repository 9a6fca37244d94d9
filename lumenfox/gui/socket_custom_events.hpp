#pragma once

namespace Lumenfox {

// Socket event identifiers of the library's socket client.
enum class SocketCustomEvents : int {
    AddUser = 0,
    PlayerLeft = 1,
};

}  // namespace Lumenfox
