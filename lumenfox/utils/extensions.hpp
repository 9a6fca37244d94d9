#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/utf8.hpp"

namespace Lumenfox::Utils {

// UTF-8 conversions over the engine's one decoder (engine/core/utf8): strict, and where text
// must be produced anyway each maximal ill-formed subsequence reads as one U+FFFD, so the result
// is always well-formed UTF-8.
class Extensions {
public:
    static constexpr char32_t kReplacement = engine::Utf8::kReplacement;

    // The UTF-8 bytes of the text; ill-formed sequences become U+FFFD.
    static std::vector<std::uint8_t> GetBytes(std::string_view text);
    // The bytes decoded as UTF-8; ill-formed sequences become U+FFFD.
    static std::string GetString(std::span<const std::uint8_t> bytes);

    // Whether the bytes are well-formed UTF-8.
    static bool IsValidUtf8(std::string_view text);
    // The code points of well-formed UTF-8, or nothing when the text is ill-formed.
    static std::optional<std::u32string> Decode(std::string_view text);
    // The code point at text[pos], moving pos past it; an ill-formed subsequence yields nothing
    // and moves pos past it. pos must be inside the text.
    static std::optional<char32_t> DecodeNext(std::string_view text, std::size_t& pos);
    // Appends the UTF-8 form of a code point (U+FFFD for a value that is not a scalar value).
    static void Append(std::string& out, char32_t codePoint);
    // The text made well-formed: ill-formed sequences become U+FFFD.
    static std::string Sanitize(std::string_view text);
};

}  // namespace Lumenfox::Utils
