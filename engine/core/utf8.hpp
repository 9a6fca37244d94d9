#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 helpers for texts and typed input. Malformed input never stops a walk: each bad byte
// reads as one U+FFFD.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Decodes the code point at text[pos] and moves pos past it; pos must be inside the text.
    static char32_t Next(std::string_view text, std::size_t& pos);
    // Appends a code point (U+FFFD for values that are not scalar values).
    static void Append(std::string& out, char32_t codePoint);
    // Removes the last code point, as Backspace does; nothing when empty.
    static void PopBack(std::string& text);
    // The number of code points.
    static std::size_t Length(std::string_view text);
    // The first count code points of the text.
    static std::string_view Prefix(std::string_view text, std::size_t count);
};

}  // namespace engine
