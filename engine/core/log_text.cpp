#include "engine/core/log_text.hpp"

namespace engine {

std::string EscapeLogText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string LogExcerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return EscapeLogText(text);
    std::size_t cut = limit;
    // Back to the start of a UTF-8 character (continuation bytes are 10xxxxxx).
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return EscapeLogText(text.substr(0, cut)) + " [" + std::to_string(text.size() - cut) + " more bytes left out]";
}

}  // namespace engine
