#include "engine/core/number_parse.hpp"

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
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero, as every common parser does; overflow is an error.
        bool tiny = body.find("e-") != std::string_view::npos || body.find("E-") != std::string_view::npos;
        if (tiny) return body.front() == '-' ? -0.0f : 0.0f;
        throw OverflowError("Value was either too large or too small for a Single: \"" + std::string(text) + "\"");
    }
    if (ec != std::errc() || end != body.data() + body.size()) FailFormat(text);
    return value;
}

}  // namespace engine
