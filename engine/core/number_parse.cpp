#include "engine/core/number_parse.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "engine/core/errors.hpp"

namespace engine {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

[[noreturn]] void FailFormat(std::string_view text) {
    throw FormatError("Input string was not in a correct format: \"" + std::string(text) + "\"");
}

// from_chars takes no leading '+'; strip one and remember the sign for the digits that follow.
std::string_view StripPlus(std::string_view body, std::string_view original) {
    if (!body.empty() && body.front() == '+') {
        body.remove_prefix(1);
        if (body.empty() || body.front() == '-' || body.front() == '+') FailFormat(original);
    }
    return body;
}

// The power of ten of the first significant digit of a well-formed decimal number (1e-50 and
// 0.000...01 both give -50), saturated far beyond any float's range. Only asked of a number that
// is not zero.
long long DecimalExponent(std::string_view number) {
    long long digitsBeforePoint = 0;  // significant digits ahead of the point
    long long leadingZeros = 0;       // zeros after the point before the first significant digit
    bool seenPoint = false, significant = false;
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
        } else if (c != '0' || significant) {
            significant = true;
            if (!seenPoint) ++digitsBeforePoint;
        } else if (seenPoint) {
            ++leadingZeros;
        }
    }
    long long exponent = 0;
    if (i < number.size()) {
        ++i;
        bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        constexpr long long kSaturated = 1'000'000'000;
        for (; i < number.size(); ++i) exponent = std::min(kSaturated, exponent * 10 + (number[i] - '0'));
        if (negative) exponent = -exponent;
    }
    return (digitsBeforePoint > 0 ? digitsBeforePoint - 1 : -leadingZeros - 1) + exponent;
}

}  // namespace

std::int32_t ParseInt32(std::string_view text) {
    std::string_view body = StripPlus(Trim(text), text);
    if (body.empty()) FailFormat(text);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        throw OverflowError("Value was either too large or too small for an Int32: \"" + std::string(text) + "\"");
    }
    if (ec != std::errc() || end != body.data() + body.size()) FailFormat(text);
    return value;
}

float ParseFloat(std::string_view text) {
    std::string_view body = StripPlus(Trim(text), text);
    if (body.empty()) FailFormat(text);
    // Only decimal digits with an optional point and exponent: no hex, no inf or nan words.
    for (char c : body) {
        bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!ok) FailFormat(text);
    }
    float value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (end != body.data() + body.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) FailFormat(text);
    if (ec == std::errc::result_out_of_range) {
        // Too small for a float reads as the nearest float, a signed zero, however it is spelt;
        // too large is an error.
        if (DecimalExponent(body) < 0) return body.front() == '-' ? -0.0f : 0.0f;
        throw OverflowError("Value was either too large or too small for a Single: \"" + std::string(text) + "\"");
    }
    return value;
}

}  // namespace engine
