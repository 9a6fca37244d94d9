#pragma once

#include <concepts>
#include <cstdint>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Lumenfox::Utils {

// One argument of a composite format, kept by kind so that numeric format strings apply.
using FormatArg = std::variant<std::int64_t, std::uint64_t, double, bool, std::string>;

// Turns a value into a format argument: numbers and booleans by kind, texts as they are, any
// other type through its stream output.
template <class V>
FormatArg ToFormatArg(const V& value) {
    using T = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<T, bool>) return value;
    else if constexpr (std::is_same_v<T, char>) return std::string(1, value);
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) return static_cast<std::int64_t>(value);
    else if constexpr (std::is_integral_v<T>) return static_cast<std::uint64_t>(value);
    else if constexpr (std::is_enum_v<T>) return static_cast<std::int64_t>(value);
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
// a minimum digit count), X and x (hexadecimal), F and N (fixed point, N with thousands
// separators; two decimals unless a count follows) and E (exponent); with no format a number is
// written in its shortest round-trip form and a boolean as "True" or "False". A malformed item, an
// index without an argument or an unknown format raises engine::FormatError.
std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args);

}  // namespace Lumenfox::Utils
