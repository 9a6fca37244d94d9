#include "lumenfox/csv/csv_text.hpp"

#include <cstddef>
#include <cstring>

namespace Lumenfox::Csv {

namespace {

// Every pair cc replaced by c, in place; returns the new size. The output never overtakes the input.
std::size_t ReplacePairsInPlace(char* text, std::size_t size, char c) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < size; ++i) {
        text[out++] = text[i];
        if (text[i] == c && i + 1 < size && text[i + 1] == c) ++i;
    }
    return out;
}

std::string ReplacePairs(std::string_view text, char c) {
    std::string out(text);
    out.resize(ReplacePairsInPlace(out.data(), out.size(), c));
    return out;
}

// Byte length of the white-space character that starts at text[i] (UTF-8), 0 when there is none.
std::size_t WhiteSpaceLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = at(i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c == 0xC2 && i + 1 < text.size()) {
        return at(i + 1) == 0x85 || at(i + 1) == 0xA0 ? 2 : 0;  // U+0085, U+00A0
    }
    if (i + 2 >= text.size()) return 0;
    const unsigned char d = at(i + 1);
    const unsigned char e = at(i + 2);
    if (c == 0xE1) return d == 0x9A && e == 0x80 ? 3 : 0;  // U+1680
    if (c == 0xE2 && d == 0x80) {
        // U+2000..U+200A, U+2028, U+2029, U+202F
        return (e >= 0x80 && e <= 0x8A) || e == 0xA8 || e == 0xA9 || e == 0xAF ? 3 : 0;
    }
    if (c == 0xE2 && d == 0x81) return e == 0x9F ? 3 : 0;  // U+205F
    if (c == 0xE3) return d == 0x80 && e == 0x80 ? 3 : 0;  // U+3000
    return 0;
}

// The first line start (0 or just after a '\n') at or after `from`, or text.size().
std::size_t NextLineStart(std::string_view text, std::size_t from) {
    if (from == 0 || from >= text.size() || text[from - 1] == '\n') return from;
    const void* feed = std::memchr(text.data() + from, '\n', text.size() - from);
    return feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1 : text.size();
}

}  // namespace

std::string ReplaceDoubledQuotes(std::string_view text) { return ReplacePairs(text, '"'); }

std::size_t ReplaceDoubledQuotesInPlace(char* text, std::size_t size) { return ReplacePairsInPlace(text, size, '"'); }

std::string CollapseDoubleLineBreaks(std::string_view text) { return ReplacePairs(text, '\n'); }

std::string RemoveBlankLines(std::string_view text) {
    const std::size_t n = text.size();
    std::string out;
    out.reserve(n);
    std::size_t kept = 0;  // text[kept, p) is still to be copied
    std::size_t p = 0;     // always a line start, where ^ holds
    while (p < n) {
        // \s+ takes the longest run of white space, across line feeds too.
        std::size_t run = p;
        std::size_t lastFeed = std::string_view::npos;
        while (run < n) {
            const std::size_t w = WhiteSpaceLength(text, run);
            if (w == 0) break;
            if (text[run] == '\n' && run > p) lastFeed = run;
            run += w;
        }
        // $ holds at the end of the text; before a non-space character it cannot, so the engine
        // gives back characters until the run ends just before its last '\n' (keeping one or more).
        std::size_t end = std::string_view::npos;
        if (run == n && run > p) {
            end = n;
        } else if (lastFeed != std::string_view::npos) {
            end = lastFeed;
            while (end < n && (text[end] == '\r' || text[end] == '\n')) ++end;  // [\r\n]*
        }
        if (end == std::string_view::npos) {
            p = NextLineStart(text, p + 1);
            continue;
        }
        out.append(text.substr(kept, p - kept));
        kept = end;
        p = NextLineStart(text, end);
    }
    out.append(text.substr(kept));
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

}  // namespace Lumenfox::Csv
