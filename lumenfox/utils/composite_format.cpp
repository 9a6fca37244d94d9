/*
 * Expands composite format strings, in which an item has the form {index,alignment:format}.
 * CompositeFormat scans the text once, copies literals, splits each item into its parts and pads
 * what FormatOne returns. FormatOne picks the rendering from the argument's stored type and the
 * format letter, with Fixed, Grouped and Shortest doing the floating-point work. Every error found
 * goes through Fail, which throws, so a caller gets the complete text or none.
 */
#include "lumenfox/utils/composite_format.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/errors.hpp"

namespace Lumenfox::Utils {

namespace {

// Quotes the whole format string, so the log line at fault can be found from the message. Being
// noreturn, it also lets FormatOne end in its default case without a return value.
[[noreturn]] void Fail(std::string_view format, std::string_view why) {
    throw engine::FormatError("format \"" + std::string(format) + "\": " + std::string(why));
}

std::string Shortest(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Grouped(std::string digits) {
    // digits: optional '-', integer part, optional fraction.
    std::size_t begin = digits[0] == '-' ? 1 : 0;
    std::size_t end = digits.find('.');
    if (end == std::string::npos) end = digits.size();
    // Inserts from the right, so positions further left stay valid: "1234567.89" becomes
    // "1234,567.89", then "1,234,567.89". The bound begin + 3 prevents a comma before the first
    // digit or right after a minus sign.
    for (std::size_t i = end; i > begin + 3; i -= 3) digits.insert(i - 3, 1, ',');
    return digits;
}

// Fixed point with halves rounded away from zero, as the composite formats round: the exact
// decimal expansion (a double's fraction ends within 1074 digits) is cut by hand.
std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    static thread_local char buffer[1600];
    // With 1100 decimals printf has nothing left to round. The largest double has 309 integer
    // digits, so at most 1411 characters are needed, terminator included. Each thread has its own
    // buffer, so concurrent calls do not overwrite each other.
    std::snprintf(buffer, sizeof buffer, "%.1100f", std::fabs(value));
    std::string digits = buffer;
    const std::size_t point = digits.find('.');
    // The expansion is exact, so the first dropped digit alone decides. With two decimals 0.125
    // becomes 0.13, while 2.675, stored slightly below that value, becomes 2.67.
    const bool up = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    digits.resize(point + 1 + static_cast<std::size_t>(decimals));
    if (up) {
        std::size_t i = digits.size();
        // Carries the increment leftwards: nines turn to 0 and the carry moves on, the point is
        // skipped, and the first other digit takes the 1 and ends the loop.
        while (i-- > 0) {
            if (digits[i] == '.') continue;
            if (digits[i] == '9') {
                digits[i] = '0';
                continue;
            }
            ++digits[i];
            break;
        }
        // The index wraps only when every digit was 9. Rounding 99.5 to no decimals turns "99."
        // into "00.", and the 1 put in front makes it "100.".
        if (i == static_cast<std::size_t>(-1)) digits.insert(0, 1, '1');
    }
    if (decimals == 0) digits.pop_back();  // the point
    // A negative value that rounds to zero loses its sign: -0.001 with two decimals gives "0.00".
    bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !zero) ? "-" + digits : digits;
}

// Renders one argument without padding; whole serves only the error messages. An empty formatText
// selects the plain form of the stored type.
std::string FormatOne(std::string_view whole, const FormatArg& arg, std::string_view formatText) {
    if (formatText.empty()) {
        return std::visit(
            [](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
                else if constexpr (std::is_same_v<T, std::string>) return v;
                else if constexpr (std::is_same_v<T, double>) return Shortest(v);
                else return std::to_string(v);
            },
            arg);
    }
    const char kind = formatText[0];
    // Stays -1 when the format is a letter alone, so each kind can apply its own default.
    int precision = -1;
    if (formatText.size() > 1) {
        auto digits = formatText.substr(1);
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
        // All characters after the letter must form the number, so "F2x" fails. The limit of 99
        // also keeps Fixed and the E buffer within their sizes.
        if (ec != std::errc() || ptr != digits.data() + digits.size() || precision > 99)
            Fail(whole, "bad format \"" + std::string(formatText) + "\"");
    }
    const bool isInteger = std::holds_alternative<std::int64_t>(arg) || std::holds_alternative<std::uint64_t>(arg);
    const bool isNumber = isInteger || std::holds_alternative<double>(arg);
    if (!isNumber) Fail(whole, "format \"" + std::string(formatText) + "\" needs a number");
    // Used by F, N and E. D and X read the stored integer instead, because a double is exact for
    // integers only up to 2^53. The 0.0 branch is there so that the visitor compiles for text,
    // which was rejected above.
    const double asDouble = std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(v);
            else return 0.0;
        },
        arg);
    switch (kind) {
        case 'D':
        case 'd': {
            if (!isInteger) Fail(whole, "format D needs an integer");
            const bool negative = std::holds_alternative<std::int64_t>(arg) && std::get<std::int64_t>(arg) < 0;
            std::string digits;
            if (std::holds_alternative<std::uint64_t>(arg)) digits = std::to_string(std::get<std::uint64_t>(arg));
            else {
                const std::int64_t v = std::get<std::int64_t>(arg);
                // The magnitude as unsigned: -INT64_MIN does not fit the signed type.
                digits = std::to_string(negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
            }
            // The zeros count digits, not the sign: -5 with D3 gives "-005".
            if (precision > 0 && digits.size() < static_cast<std::size_t>(precision))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return negative ? "-" + digits : digits;
        }
        case 'X':
        case 'x': {
            if (!isInteger) Fail(whole, "format X needs an integer");
            // A negative value shows its 64-bit two's complement pattern, so -1 gives sixteen f
            // digits.
            const std::uint64_t bits = std::holds_alternative<std::uint64_t>(arg)
                                           ? std::get<std::uint64_t>(arg)
                                           : static_cast<std::uint64_t>(std::get<std::int64_t>(arg));
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
            std::string digits(buffer, result.ptr);
            if (kind == 'X')
                for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (precision > 0 && digits.size() < static_cast<std::size_t>(precision))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return digits;
        }
        case 'F':
        case 'f': return Fixed(asDouble, precision < 0 ? 2 : precision);
        case 'N':
        case 'n': return Grouped(Fixed(asDouble, precision < 0 ? 2 : precision));
        case 'E':
        case 'e': {
            // Six decimals and a three-digit exponent unless told otherwise: 1.234500E+003.
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, kind == 'E' ? "%.*E" : "%.*e", precision < 0 ? 6 : precision, asDouble);
            std::string text = buffer;
            std::size_t e = text.find_first_of("Ee");
            if (e != std::string::npos && e + 2 <= text.size()) {
                // Skips the letter and the sign. printf writes at least two exponent digits, so
                // "03" is filled up to "003"; infinities and NaN contain no e and stay as printed.
                std::string exponent = text.substr(e + 2);
                if (exponent.size() < 3) exponent.insert(0, 3 - exponent.size(), '0');
                text = text.substr(0, e + 2) + exponent;
            }
            return text;
        }
        default: Fail(whole, "unknown format \"" + std::string(formatText) + "\"");
    }
}

}  // namespace

std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // The closing brace of an item is consumed with the item, so one met here must be half of
        // a doubled "}}".
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            Fail(format, "unmatched '}'");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // The item ends at the first closing brace, so a format text cannot contain one.
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) Fail(format, "unclosed '{'");
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view formatText;
        // The colon is split off before the comma is looked for, so a comma inside the format text
        // is not taken for an alignment.
        if (auto colon = item.find(':'); colon != std::string_view::npos) {
            formatText = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        if (auto comma = item.find(','); comma != std::string_view::npos) {
            std::string_view width = item.substr(comma + 1);
            while (!width.empty() && width.front() == ' ') width.remove_prefix(1);
            auto [ptr, ec] = std::from_chars(width.data(), width.data() + width.size(), alignment);
            // An empty or partly numeric width fails too. The limit of 1000 bounds the padding one
            // item can add.
            if (ec != std::errc() || ptr != width.data() + width.size() || alignment > 1000 || alignment < -1000)
                Fail(format, "bad alignment");
            item = item.substr(0, comma);
        }
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        std::size_t index = 0;
        auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
        // The index is parsed as unsigned, so a minus sign is rejected. Spaces after it were
        // trimmed above, but spaces before it are an error.
        if (item.empty() || ec != std::errc() || ptr != item.data() + item.size()) Fail(format, "bad item index");
        if (index >= args.size()) Fail(format, "item {" + std::to_string(index) + "} has no argument");
        std::string text = FormatOne(format, args[index], formatText);
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        // Positive alignment pads on the left and negative on the right; text already as wide as
        // the field is never cut.
        if (text.size() < width) {
            if (alignment > 0) text.insert(0, width - text.size(), ' ');
            else text.append(width - text.size(), ' ');
        }
        out += text;
        i = close + 1;
    }
    return out;
}

}  // namespace Lumenfox::Utils
