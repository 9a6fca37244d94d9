#pragma once

#include <cstddef>
#include <string>

namespace Zephyrcraft {

// bytes random bytes from the system's cryptographic source (getrandom), as lowercase hex.
// Raises std::system_error when the source fails.
std::string RandomHex(std::size_t bytes);

}  // namespace Zephyrcraft
