#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Parses an optionally signed whole number with optional white space around it.
// Raises FormatError for any other text and OverflowError outside the 32-bit range.
std::int32_t ParseInt32(std::string_view text);

// Parses an optionally signed decimal number with an optional exponent and optional white space
// around it, always with '.' as the decimal point whatever the locale, so that shipped data reads
// the same on every machine. The result is the float nearest the number, so one too small for a
// float reads as zero (keeping its sign) however it is written. Raises FormatError for any other
// text and OverflowError when the value exceeds the float range.
float ParseFloat(std::string_view text);

}  // namespace engine
