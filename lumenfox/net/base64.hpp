#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lumenfox::Utils {

// Base64 (RFC 4648, "+/" alphabet, "=" padding); white space in the input is skipped.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);
// Nothing when the text is not Base64.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace Lumenfox::Utils
