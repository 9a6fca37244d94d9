#include "engine/core/utf8.hpp"

namespace engine {

std::optional<char32_t> Utf8::Decode(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The second byte's range depends on the lead: it rules out overlongs, surrogates and values
    // above U+10FFFF before any further byte is read.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++pos;
        return std::nullopt;
    }
    std::size_t i = pos + 1;
    for (std::size_t n = 1; n < length; ++n, ++i) {
        if (i >= text.size()) {
            pos = i;
            return std::nullopt;
        }
        const unsigned char b = byte(i);
        const unsigned char lo = n == 1 ? low : 0x80, hi = n == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            pos = i;  // the bad byte starts the next sequence
            return std::nullopt;
        }
        value = (value << 6) | (b & 0x3F);
    }
    pos = i;
    return value;
}

char32_t Utf8::Next(std::string_view text, std::size_t& pos) { return Decode(text, pos).value_or(kReplacement); }

void Utf8::Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void Utf8::PopBack(std::string& text) {
    if (text.empty()) return;
    // Step back over continuation bytes to the lead byte, but never more than one code point's worth.
    std::size_t at = text.size() - 1;
    for (int steps = 0; steps < 3 && at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; ++steps) --at;
    std::size_t pos = at;
    Decode(text, pos);
    // What starts there and reaches the end is the last character (a code point, or a sequence cut
    // short, which reads as one U+FFFD); otherwise the last byte was a stray one of its own.
    text.erase(pos == text.size() ? at : text.size() - 1);
}

std::size_t Utf8::Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) Decode(text, pos);
    return count;
}

std::string_view Utf8::Prefix(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) Decode(text, pos);
    return text.substr(0, pos);
}

std::size_t Utf8::CutAt(std::string_view text, std::size_t limit) {
    if (limit >= text.size()) return text.size();
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
    return limit;
}

bool Utf8::IsValid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (!Decode(text, pos)) return false;
    }
    return true;
}

std::string Utf8::Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (Decode(text, pos))
            out.append(text.substr(start, pos - start));
        else
            Append(out, kReplacement);
    }
    return out;
}

}  // namespace engine
