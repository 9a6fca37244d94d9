#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// JSON text that could not be read: what was wrong and where.
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nesting deeper than this is refused when reading: peers send flat data, and the readers above
// walk values recursively.
inline constexpr int kMaxJsonDepth = 256;

// Reads JSON text into any nlohmann-json kind; throws JsonParseError with the position on bad
// input (truncated, ill-formed, nested too deep).
template <class BasicJson = nlohmann::json>
BasicJson ParseJson(std::string_view text) {
    try {
        return BasicJson::parse(text, [](int depth, typename BasicJson::parse_event_t, BasicJson&) {
            if (depth > kMaxJsonDepth) throw JsonParseError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            return true;
        });
    } catch (const typename BasicJson::exception& e) {
        throw JsonParseError(std::string("Invalid JSON: ") + e.what());
    }
}

// Compact JSON text (no white space). Ill-formed UTF-8 in strings becomes U+FFFD. With escapeHtml
// the characters < > & ' are written as \u escapes, so the text can sit inside an HTML page; they
// can only occur inside strings, so replacing them in the written text is exact.
template <class BasicJson>
std::string WriteJson(const BasicJson& value, bool escapeHtml) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!escapeHtml || text.find_first_of("<>&'") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
            case '<': out += "\\u003c"; break;
            case '>': out += "\\u003e"; break;
            case '&': out += "\\u0026"; break;
            case '\'': out += "\\u0027"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace engine
