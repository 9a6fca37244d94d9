#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 helpers for texts, typed input, the log and the wire. The one decoder: strict (no overlong
// forms, no surrogates, nothing above U+10FFFF), and where text must be produced anyway each
// maximal ill-formed subsequence reads as one U+FFFD (the WHATWG decoder's rule): a sequence cut
// short is one U+FFFD, the byte that broke it starts the next one. Malformed input never stops a
// walk.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // The code point at text[pos], moving pos past it; an ill-formed subsequence yields nothing
    // and moves pos past it. pos must be inside the text.
    static std::optional<char32_t> Decode(std::string_view text, std::size_t& pos);
    // The same, with U+FFFD for an ill-formed subsequence.
    static char32_t Next(std::string_view text, std::size_t& pos);
    // Appends a code point (U+FFFD for values that are not scalar values).
    static void Append(std::string& out, char32_t codePoint);
    // Removes the last code point (or the last ill-formed subsequence), as Backspace does; nothing
    // when empty.
    static void PopBack(std::string& text);
    // The number of code points, each ill-formed subsequence counting as one.
    static std::size_t Length(std::string_view text);
    // The first count code points of the text.
    static std::string_view Prefix(std::string_view text, std::size_t count);
    // Where to cut the text at most limit bytes in: limit itself, or back from it to the start of a
    // character (past continuation bytes), so that a cut never splits a code point.
    static std::size_t CutAt(std::string_view text, std::size_t limit);
    // Whether the text is well-formed UTF-8.
    static bool IsValid(std::string_view text);
    // The text made well-formed: each ill-formed subsequence becomes U+FFFD.
    static std::string Sanitize(std::string_view text);
};

}  // namespace engine
