#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Lumenfox::Utils {

// One argument of a composite format, kept by kind so that numeric format strings apply: a float
// prints as the shortest text that reads back as that float, and a 32-bit integer shows 32 bits in
// hexadecimal.
using FormatArg = std::variant<std::int64_t, std::uint64_t, double, bool, std::string, float, std::int32_t, std::uint32_t>;

// Turns a value into a format argument: numbers and booleans by kind, texts as they are, any
// other type through its stream output.
template <class V>
FormatArg ToFormatArg(const V& value) {
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, bool>) return value;
    else if constexpr (std::is_same_v<T, char>) return std::string(1, value);
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        if constexpr (sizeof(T) <= 4) return static_cast<std::int32_t>(value);
        else return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (sizeof(T) <= 4) return static_cast<std::uint32_t>(value);
        else return static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_enum_v<T>) return ToFormatArg(static_cast<std::underlying_type_t<T>>(value));
    else if constexpr (std::is_same_v<T, float>) return value;
    else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(value);
    else if constexpr (std::is_convertible_v<const V&, std::string_view>) return std::string(std::string_view(value));
    else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

// Composite formatting: "{index[,alignment][:format]}" items are replaced by the arguments, "{{"
// and "}}" stand for braces. Numbers use the invariant culture; the formats are D (integers, with
// a minimum digit count), X and x (hexadecimal, as wide as the argument's type), F and N (fixed
// point, N with thousands separators; two decimals unless a count follows), E (exponent) and G
// (general: fixed or exponent, whichever the magnitude calls for, to a count of significant
// digits); with no format a number is written as G writes it in its shortest round-trip form
// ("0.1", "100000", "1E+21", "1E-05") and a boolean as "True" or "False". Not-a-number and the
// infinities read "NaN", "Infinity" and "-Infinity" in every format, and a negative value that
// rounds to zero keeps its sign ("-0.00"). A malformed item, an index without an argument or an
// unknown format raises engine::FormatError.
std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args);

}  // namespace Lumenfox::Utils
