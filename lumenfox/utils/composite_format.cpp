/*
 * Expands composite formats such as "{0,8:F2}" into text. CompositeFormat scans the format once,
 * splits each item into index, alignment and format text, and hands the argument to FormatOne,
 * which picks a number writer by the format letter. General works from shortest or rounded decimal
 * digits, Fixed from the full decimal expansion, and Grouped adds commas to what Fixed wrote.
 * Anything unreadable ends in Fail, which throws engine::FormatError, so no partial text is
 * returned.
 */
#include "lumenfox/utils/composite_format.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <type_traits>

#include "engine/core/errors.hpp"

namespace Lumenfox::Utils {

namespace {

// Marked noreturn so that callers may end a branch with it without returning a value. The message
// quotes the whole format, not just the failing item.
[[noreturn]] void Fail(std::string_view format, std::string_view why) {
    throw engine::FormatError("format \"" + std::string(format) + "\": " + std::string(why));
}

// The texts every format gives the values that are not finite numbers.
std::optional<std::string> NotFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return std::nullopt;
}

// A finite number's significant decimal digits (no leading or trailing zeros but one "0" for zero)
// and the power of ten of the first one: 1234.5 is "12345" and 3.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// The shortest digits that read back as the value (as a float when single), or the value rounded to
// `significant` digits.
Digits DecimalDigits(double value, bool single, int significant) {
    // Room for the longest request: FormatOne caps precision at 99, which makes 99 digits, a point
    // and an exponent of up to five characters.
    char buffer[128];
    std::to_chars_result result{};
    if (significant > 0)
        result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, significant - 1);
    else if (single)
        result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<float>(value)), std::chars_format::scientific);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    // The text looks like "1.2345e+03": dropping the point leaves the digits "12345", and the part
    // after 'e' gives the exponent 3. The sign is not here, because fabs removed it; callers add
    // it back.
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    Digits out;
    for (char c : text.substr(0, e))
        if (c != '.') out.digits.push_back(c);
    // from_chars accepts a minus but no plus, so a '+' must be stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), out.exponent);
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

// The general format: fixed point while the first digit's place is within `maxDigits` places
// before the point and at most four after it, otherwise d.dddE+XX with at least two exponent digits.
std::string General(double value, bool single, int precision) {
    if (auto text = NotFinite(value)) return *text;
    const Digits d = DecimalDigits(value, single, precision);
    // Without a precision, a float switches to exponent form above 7 digits before the point and a
    // double above 15.
    const int maxDigits = precision > 0 ? precision : (single ? 7 : 15);
    const int point = d.exponent + 1;  // digits before the decimal point
    std::string text = std::signbit(value) ? "-" : "";
    // 0.0001 has exponent -4 and point -3, so it stays fixed; 0.00001 has point -4 and becomes
    // "1E-05". A double of 1e15 has point 16 and becomes "1E+15".
    if (point > maxDigits || point < -3) {
        text += d.digits[0];
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
        text += d.exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
    } else if (point <= 0) {
        // Zeros fill the gap after the point: 0.05 has the digit "5" and point -1, giving "0." +
        // "0" + "5".
        text += "0." + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
    } else if (static_cast<std::size_t>(point) >= d.digits.size()) {
        // Whole numbers regain the zeros that DecimalDigits stripped: 1200 is "12" with point 4,
        // so two zeros follow.
        text += d.digits + std::string(static_cast<std::size_t>(point) - d.digits.size(), '0');
    } else {
        text += d.digits.substr(0, static_cast<std::size_t>(point)) + "." + d.digits.substr(static_cast<std::size_t>(point));
    }
    return text;
}

std::string Grouped(std::string digits) {
    // digits: optional '-', integer part, optional fraction.
    std::size_t begin = digits[0] == '-' ? 1 : 0;
    std::size_t end = digits.find('.');
    if (end == std::string::npos) end = digits.size();
    // Works from the right, so an insertion does not shift the positions still to come:
    // "-1234567.50" becomes "-1234,567.50" and then "-1,234,567.50". The strict comparison keeps a
    // comma from landing in front of a leading group of exactly three digits.
    for (std::size_t i = end; i > begin + 3; i -= 3) digits.insert(i - 3, 1, ',');
    return digits;
}

// Fixed point with halves rounded away from zero, as the composite formats round: the exact
// decimal expansion (a double's fraction ends within 1074 digits) is cut by hand. The sign stays
// on a negative value that rounds to zero ("-0.00").
std::string Fixed(double value, int decimals) {
    if (auto text = NotFinite(value)) return *text;
    // Holds the largest double: 309 digits before the point, the point itself, 1100 decimals and
    // the closing zero make 1411 characters.
    static thread_local char buffer[1600];
    std::snprintf(buffer, sizeof buffer, "%.1100f", std::fabs(value));
    std::string digits = buffer;
    const std::size_t point = digits.find('.');
    // The first dropped digit settles the rounding because the expansion is exact. 2.5 to no
    // decimals sees '5' and goes up to 3, while 2.675 to two decimals is stored slightly below
    // that value, sees '4' and stays 2.67.
    const bool up = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    digits.resize(point + 1 + static_cast<std::size_t>(decimals));
    if (up) {
        // Adds one to the last kept digit and carries leftwards over nines, stepping over the
        // point. 999.5 to no decimals is cut to "999.", turns into "000." and gets a leading 1,
        // giving "1000".
        std::size_t i = digits.size();
        while (i-- > 0) {
            if (digits[i] == '.') continue;
            if (digits[i] == '9') {
                digits[i] = '0';
                continue;
            }
            ++digits[i];
            break;
        }
        // The loop's last test takes i from 0 down past zero, so this value means that every digit
        // was a nine; a finished carry leaves i at the digit it raised.
        if (i == static_cast<std::size_t>(-1)) digits.insert(0, 1, '1');
    }
    if (decimals == 0) digits.pop_back();  // the point
    return std::signbit(value) ? "-" + digits : digits;
}

// d.ddddddE+ddd: six decimals and a three-digit exponent unless told otherwise.
std::string Exponent(double value, char kind, int precision) {
    if (auto text = NotFinite(value)) return *text;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, kind == 'E' ? "%.*E" : "%.*e", precision < 0 ? 6 : precision, value);
    std::string text = buffer;
    std::size_t e = text.find_first_of("Ee");
    if (e != std::string::npos && e + 2 <= text.size()) {
        // Starts after the letter and the sign. printf writes at least two exponent digits, so
        // 1500 arrives as "1.500000E+03" and leaves as "1.500000E+003".
        std::string exponent = text.substr(e + 2);
        if (exponent.size() < 3) exponent.insert(0, 3 - exponent.size(), '0');
        text = text.substr(0, e + 2) + exponent;
    }
    return text;
}

// A numeric argument, whichever alternative holds it.
struct Number {
    bool integer = false;
    bool negative = false;        // integers: below zero
    std::uint64_t magnitude = 0;  // integers: the absolute value
    // Read by the X format, so a negative value shows its stored pattern: -1 in a 32-bit type
    // gives ffffffff.
    std::uint64_t bits = 0;       // integers: the two's complement bits at the type's width
    double real = 0.0;
    bool single = false;          // a float
};

// Gives the numeric view of an argument, or nothing for a bool or a string; FormatOne relies on
// that to refuse number formats for them.
std::optional<Number> AsNumber(const FormatArg& arg) {
    return std::visit(
        [](const auto& v) -> std::optional<Number> {
            using T = std::decay_t<decltype(v)>;
            Number n;
            // bool has to leave before the integer branch, because make_unsigned does not accept
            // it.
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) return std::nullopt;
            else if constexpr (std::is_floating_point_v<T>) {
                n.real = static_cast<double>(v);
                n.single = std::is_same_v<T, float>;
                return n;
            } else {
                using U = std::make_unsigned_t<T>;
                n.integer = true;
                n.negative = v < 0;
                n.bits = static_cast<U>(v);
                // The magnitude as unsigned: -INT64_MIN does not fit the signed type.
                n.magnitude = n.negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) : static_cast<std::uint64_t>(v);
                // Lets the F, N and E formats, and G with a precision, treat integers like real
                // numbers.
                n.real = static_cast<double>(v);
                return n;
            }
        },
        arg);
}

// Writes one argument. An empty format text selects the plain form for its type; otherwise the
// first character names the format and the rest is its precision. whole is passed along for error
// messages.
std::string FormatOne(std::string_view whole, const FormatArg& arg, std::string_view formatText) {
    if (formatText.empty()) {
        if (const bool* b = std::get_if<bool>(&arg)) return *b ? "True" : "False";
        if (const std::string* text = std::get_if<std::string>(&arg)) return *text;
        // Never empty here, since bool and string arguments have already returned.
        const Number n = *AsNumber(arg);
        if (n.integer) return (n.negative ? "-" : "") + std::to_string(n.magnitude);
        return General(n.real, n.single, 0);
    }
    const char kind = formatText[0];
    int precision = -1;
    if (formatText.size() > 1) {
        auto digits = formatText.substr(1);
        // The whole rest must be a number from 0 to 99: "F3" gives 3, while "F2x" and "F-1" fail.
        // A lone letter keeps -1, which lets each format choose its own default. The cap also
        // bounds the buffers in DecimalDigits and Exponent and the index into the decimals in
        // Fixed.
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
        if (digits[0] == '-' || ec != std::errc() || ptr != digits.data() + digits.size() || precision > 99)
            Fail(whole, "bad format \"" + std::string(formatText) + "\"");
    }
    const std::optional<Number> number = AsNumber(arg);
    if (!number) Fail(whole, "format \"" + std::string(formatText) + "\" needs a number");
    const Number& n = *number;
    switch (kind) {
        case 'D':
        case 'd': {
            if (!n.integer) Fail(whole, "format D needs an integer");
            std::string digits = std::to_string(n.magnitude);
            // Zeros are added before the sign, so the precision counts digits alone: D5 writes -42
            // as "-00042".
            if (precision > 0 && digits.size() < static_cast<std::size_t>(precision))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return n.negative ? "-" + digits : digits;
        }
        case 'X':
        case 'x': {
            if (!n.integer) Fail(whole, "format X needs an integer");
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, n.bits, 16);
            std::string digits(buffer, result.ptr);
            // to_chars writes lower-case hex, so X has to raise it. With padding, X4 writes 255 as
            // "00FF".
            if (kind == 'X')
                for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (precision > 0 && digits.size() < static_cast<std::size_t>(precision))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            return digits;
        }
        case 'F':
        case 'f': return Fixed(n.real, precision < 0 ? 2 : precision);
        case 'N':
        case 'n': {
            std::string text = Fixed(n.real, precision < 0 ? 2 : precision);
            // Grouped counts characters, not digits, and would turn "Infinity" into "In,fin,ity".
            return NotFinite(n.real) ? text : Grouped(std::move(text));
        }
        case 'E':
        case 'e': return Exponent(n.real, kind, precision);
        case 'G':
        case 'g': {
            // Without a precision an integer keeps all its digits and never takes exponent form.
            // With one it goes through General: G3 writes 1234 as "1.23E+03".
            if (n.integer && precision <= 0) return (n.negative ? "-" : "") + std::to_string(n.magnitude);
            std::string text = General(n.real, n.single, precision);
            if (kind == 'g')
                for (char& c : text)
                    if (c == 'E') c = 'e';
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
        // A doubled brace stands for a single one, so "{{0}}" prints "{0}" and uses no argument.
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
        // The item ends at the first '}', so its format text cannot contain one.
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) Fail(format, "unclosed '{'");
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view formatText;
        // The colon is split off before the comma is sought, so a comma after the colon belongs to
        // the format text. "{0,8:F2}" leaves "F2" here and "0,8" for the next step.
        if (auto colon = item.find(':'); colon != std::string_view::npos) {
            formatText = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        if (auto comma = item.find(','); comma != std::string_view::npos) {
            std::string_view width = item.substr(comma + 1);
            while (!width.empty() && width.front() == ' ') width.remove_prefix(1);
            // A minus sign is accepted and means left alignment. The limit of 1000 either way
            // bounds the padding.
            auto [ptr, ec] = std::from_chars(width.data(), width.data() + width.size(), alignment);
            if (ec != std::errc() || ptr != width.data() + width.size() || alignment > 1000 || alignment < -1000)
                Fail(format, "bad alignment");
            item = item.substr(0, comma);
        }
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        // Being unsigned, the index refuses a minus sign. Spaces after it were trimmed above, but
        // one before it, as in "{ 0}", fails.
        std::size_t index = 0;
        auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
        if (item.empty() || ec != std::errc() || ptr != item.data() + item.size()) Fail(format, "bad item index");
        if (index >= args.size()) Fail(format, "item {" + std::to_string(index) + "} has no argument");
        std::string text = FormatOne(format, args[index], formatText);
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        // The width is a minimum and longer text is not cut. "42" becomes "   42" with 5 and "42
        // " with -5.
        if (text.size() < width) {
            if (alignment > 0) text.insert(0, width - text.size(), ' ');
            else text.append(width - text.size(), ' ');
        }
        out += text;
        // Continues after the item in the format, so braces inside an argument's text are printed
        // as they are and not expanded again.
        i = close + 1;
    }
    return out;
}

}  // namespace Lumenfox::Utils
