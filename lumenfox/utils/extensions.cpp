#include "lumenfox/utils/extensions.hpp"

#include "engine/core/utf8.hpp"

namespace Lumenfox::Utils {

std::optional<char32_t> Extensions::DecodeNext(std::string_view text, std::size_t& pos) {
    return engine::Utf8::Decode(text, pos);
}

void Extensions::Append(std::string& out, char32_t cp) { engine::Utf8::Append(out, cp); }

std::string Extensions::Sanitize(std::string_view text) { return engine::Utf8::Sanitize(text); }

bool Extensions::IsValidUtf8(std::string_view text) { return engine::Utf8::IsValid(text); }

std::optional<std::u32string> Extensions::Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto cp = engine::Utf8::Decode(text, pos);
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
