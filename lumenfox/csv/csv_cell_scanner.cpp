#include "lumenfox/csv/csv_cell_scanner.hpp"

#include <array>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__) && !defined(LUMENFOX_CSV_SCALAR)  // define it to test the portable path
#include <emmintrin.h>
#endif

namespace Lumenfox::Csv {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The characters an unquoted run stops at or notes: ',', '\r', '\n' and '"'.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> table{};
    for (char c : {',', '\r', '\n', '"'}) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// Bit i set when s[start + i] is special, for the 64 bytes from start or up to limit; when limit
// comes first, the bit for limit is set as well, so that the end reads as a special.
inline std::uint64_t SpecialMask(const char* s, std::size_t start, std::size_t limit) {
    const std::size_t n = limit - start;
    std::uint64_t mask = 0;
    std::size_t i = 0;
#if defined(__SSE2__) && !defined(LUMENFOX_CSV_SCALAR)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    for (; i < 64 && i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + start + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, quote)));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << i;
    }
#endif
    for (; i < 64 && i < n; ++i) {
        if (kSpecial[static_cast<unsigned char>(s[start + i])]) mask |= std::uint64_t{1} << i;
    }
    if (n < 64) mask |= std::uint64_t{1} << n;
    return mask;
}

// Finds the next special character from a position. Cell ends are found from a bit mask of 64
// bytes at a time rather than byte by byte, which keeps the step from one cell to the next short.
class SpecialFinder {
public:
    SpecialFinder(const char* s, std::size_t begin, std::size_t limit)
        : s_(s), limit_(limit), start_(begin), mask_(SpecialMask(s, begin, limit)) {}

    // The first special character at or after p (begin <= p <= limit), or limit.
    std::size_t Next(std::size_t p) {
        for (;;) {
            const std::size_t offset = p - start_;
            if (offset < 64) {
                const std::uint64_t rest = mask_ >> offset;
                if (rest != 0) return p + static_cast<std::size_t>(__builtin_ctzll(rest));
                p = start_ + 64;  // a whole block without one
            }
            if (p >= limit_) return limit_;
            start_ = p;
            mask_ = SpecialMask(s_, p, limit_);
        }
    }

private:
    const char* s_;
    std::size_t limit_;
    std::size_t start_;
    std::uint64_t mask_;
};

// The quoted alternative "(?<x>([^"]|"")+)" at s[p] == '"', in a piece that ends at `end`. The
// loop's tokens are single non-quote characters and doubled quotes, so the greedy run is fixed: it
// stops at a lone quote (which then closes the cell) or at the end of the piece. At the end the
// engine gives back tokens one by one; only a doubled-quote token, once given back, offers a
// closing quote, so the match closes at the first quote of the last "" token that has at least one
// token before it. Sets the captured text [open, close), whether it holds a quote, and `next` (just
// past the closing quote) when the alternative fits.
bool MatchQuoted(const char* s, std::size_t end, std::size_t p, std::size_t& close, bool& hasQuote,
                 std::size_t& next) {
    const std::size_t open = p + 1;
    std::size_t i = open;
    std::size_t firstPair = kNone;
    std::size_t lastPair = kNone;
    for (;;) {
        const void* quote = i < end ? std::memchr(s + i, '"', end - i) : nullptr;
        if (quote == nullptr) {
            i = end;
            break;
        }
        i = static_cast<std::size_t>(static_cast<const char*>(quote) - s);
        if (i + 1 < end && s[i + 1] == '"') {
            if (firstPair == kNone) firstPair = i;
            if (i > open) lastPair = i;  // at least one token before it, as "+" needs
            i += 2;
            continue;
        }
        break;  // a lone quote at i
    }
    if (i < end) {
        if (i == open) return false;  // "+" needs one token before the closing quote
        close = i;
        hasQuote = firstPair != kNone;
        next = i + 1;
        return true;
    }
    if (lastPair == kNone) return false;
    close = lastPair;
    hasQuote = firstPair < lastPair;
    next = lastPair + 1;
    return true;
}

// Appends the cell s[first, first + size) of the piece that starts at `begin`.
inline void Emit(std::vector<CsvCell>& out, std::size_t begin, std::size_t first, std::size_t size, bool hasQuote) {
    if (first - begin > UINT32_MAX || size > 0x7FFFFFFF) {
        throw std::length_error("CSV line too long: cells are read from lines under 4 GiB");
    }
    CsvCell cell;
    cell.offset = static_cast<std::uint32_t>(first - begin);
    cell.size = static_cast<std::uint32_t>(size);
    cell.hasQuote = hasQuote ? 1 : 0;
    out.push_back(cell);
}

// Scans s[begin, end). In line mode `end` is the end of the whole text and a '\n' ends the piece
// (its index is returned); otherwise s[begin, end) is the piece and a '\n' in it acts as '\r'.
template <bool kLineMode>
std::size_t Scan(const char* s, std::size_t begin, std::size_t end, std::vector<CsvCell>& out) {
    std::size_t pieceEnd = kLineMode ? kNone : end;  // found on demand in line mode
    SpecialFinder finder(s, begin, end);
    std::size_t p = begin;
    while (p < end) {
        const char c = s[p];
        if (kLineMode && c == '\n') return p;
        // Empty cell: the lookahead fits before ',' (which ",?" then consumes) and before '\r' or
        // '\n' (an empty match, after which the scan moves on one character). Either way p + 1.
        if (c == ',' || c == '\r' || c == '\n') {
            Emit(out, begin, p, 0, false);
            ++p;
            continue;
        }
        if (c == '"') {
            if (kLineMode && pieceEnd == kNone) {
                const void* feed = std::memchr(s + p, '\n', end - p);
                pieceEnd = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - s) : end;
            }
            std::size_t close = 0;
            std::size_t next = 0;
            bool hasQuote = false;
            if (MatchQuoted(s, pieceEnd, p, close, hasQuote, next)) {
                Emit(out, begin, p + 1, close - p - 1, hasQuote);
                p = next;
                if (p < end && s[p] == ',') ++p;
                continue;
            }
        }
        // Unquoted run [^,\r\n]+; it takes a quote that did not open a quoted cell as well.
        const std::size_t first = p;
        bool hasQuote = false;
        for (;;) {
            p = finder.Next(p);
            if (p == end || s[p] != '"') break;
            hasQuote = true;
            ++p;
        }
        Emit(out, begin, first, p - first, hasQuote);
        if (p < end && s[p] == ',') ++p;
    }
    return end;
}

}  // namespace

void ScanCells(std::string_view piece, std::vector<CsvCell>& out) {
    Scan<false>(piece.data(), 0, piece.size(), out);
}

std::size_t ScanLine(std::string_view text, std::size_t begin, std::vector<CsvCell>& out) {
    return Scan<true>(text.data(), begin, text.size(), out);
}

}  // namespace Lumenfox::Csv
