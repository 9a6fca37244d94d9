#pragma once

#include <string>

namespace Lumenfox {

// The library's message identifiers, posted on the bus as their integer values.
enum class Events : int {
    None = 0,
    ShowLoadingScreen = 1,
    HideLoadingScreen = 2,
    ShowYesNoDialog = 3,
    ShowOkCancelDialog = 4,
    ShowScreen = 5,
    Login = 6,
};

// The member name of an identifier; the number as text for a value that names no member.
std::string ToString(Events value);

}  // namespace Lumenfox
