/*
 * Converts between UTF-8 bytes and code points, with DecodeNext as the one place that judges
 * whether input is well formed. IsValidUtf8 and Decode give up at its first failure, while
 * Sanitize puts U+FFFD there and carries on; GetBytes and GetString are built on Sanitize. These
 * loops end because DecodeNext moves pos forward by at least one byte, even on failure.
 */
#include "lumenfox/utils/extensions.hpp"

namespace Lumenfox::Utils {

std::optional<char32_t> Extensions::DecodeNext(std::string_view text, std::size_t& pos) {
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
        // Each limit cuts off one kind of bad value: below E0 A0 and F0 90 lie overlong forms,
        // above ED 9F the surrogates, and above F4 8F values past U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or anything from F5 up cannot start a sequence and is
        // consumed alone.
        ++pos;
        return std::nullopt;
    }
    std::size_t i = pos + 1;
    for (std::size_t n = 1; n < length; ++n, ++i) {
        if (i >= text.size()) {
            // Text that ends inside a sequence, such as E2 82, fails once as a whole, giving one
            // replacement.
            pos = i;
            return std::nullopt;
        }
        const unsigned char b = byte(i);
        const unsigned char lo = n == 1 ? low : 0x80, hi = n == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            // In ED A0 80 the A0 is refused and pos stays on it; A0 and 80 then fail as leads, so
            // Sanitize writes three replacements.
            pos = i;  // the bad byte starts the next sequence
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    pos = i;
    return value;
}

void Extensions::Append(std::string& out, char32_t cp) {
    // The replacement is encoded by the three-byte branch below, as EF BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Extensions::Sanitize(std::string_view text) {
    std::string out;
    // Only a starting size: a single bad byte grows to three in the output.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (auto cp = DecodeNext(text, pos)) {
            out.append(text.substr(start, pos - start));
        } else {
            Append(out, kReplacement);
        }
    }
    return out;
}

bool Extensions::IsValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!DecodeNext(text, pos)) return false;
    }
    return true;
}

std::optional<std::u32string> Extensions::Decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so this capacity is enough.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto cp = DecodeNext(text, pos);
        if (!cp) return std::nullopt;
        out.push_back(*cp);
    }
    return out;
}

std::vector<std::uint8_t> Extensions::GetBytes(std::string_view text) {
    const std::string clean = Sanitize(text);
    // The braces hold two iterators, which selects the vector's range constructor and copies the
    // bytes.
    return {clean.begin(), clean.end()};
}

std::string Extensions::GetString(std::span<const std::uint8_t> bytes) {
    return Sanitize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace Lumenfox::Utils
