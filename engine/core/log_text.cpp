/*
 * Escapes outside text for a single log line and shortens long text with a note of what was
 * dropped.
 */
#include "engine/core/log_text.hpp"

#include "engine/core/utf8.hpp"

namespace engine {

std::string EscapeLogText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so UTF-8 bytes from 0x80 up pass through instead of comparing as negative.
        // Byte 0x1b becomes \x1b.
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
    // Cut before escaping, so no escape is split and the count is in source bytes: 3000 ASCII
    // bytes at limit 2048 leave out 952.
    const std::size_t cut = Utf8::CutAt(text, limit);
    return EscapeLogText(text.substr(0, cut)) + " [" + std::to_string(text.size() - cut) + " more bytes left out]";
}

}  // namespace engine
