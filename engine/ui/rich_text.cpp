/*
 * Turns marked-up text into styled byte ranges of the source. Parse first scans for tags and pairs
 * each closing tag with the latest open one of its kind, then walks the matched tags in source
 * order, keeping a colour stack and a bold depth, and emits the text between them. Pairing has to
 * finish first, because whether an opening tag is markup depends on what comes later. ParseColor
 * decides whether a colour tag is understood at all.
 */
#include "engine/ui/rich_text.hpp"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

namespace engine {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values other than EOF, which a plain
        // char above 127 may become.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// The colour names interface markup commonly accepts.
constexpr std::array<NamedColor, 22> kNames{{
    {"aqua", 0x00ffffff}, {"black", 0x000000ff}, {"blue", 0x0000ffff}, {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff}, {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff}, {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff}, {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff}, {"navy", 0x000080ff}, {"olive", 0x808000ff}, {"orange", 0xffa500ff},
    {"purple", 0x800080ff}, {"red", 0xff0000ff}, {"silver", 0xc0c0c0ff}, {"teal", 0x008080ff},
    {"white", 0xffffffff}, {"yellow", 0xffff00ff},
}};

// Red sits in the highest byte and alpha in the lowest, the packing used by the name table and the
// hex forms.
Color FromRgba(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    // Only a matching pair of quotes is removed; the length check keeps a lone quote from counting
    // as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.empty()) return std::nullopt;
    if (value.front() != '#') {
        for (const NamedColor& named : kNames) {
            if (EqualsIgnoringCase(named.name, value)) return FromRgba(named.rgba);
        }
        return std::nullopt;
    }
    std::string_view hex = value.substr(1);
    std::uint32_t digits = 0;
    for (char c : hex) {
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        // More than eight digits push the high bits out of the unsigned value, which is harmless
        // because the length switch rejects them.
        digits = (digits << 4) | static_cast<std::uint32_t>(d);
    }
    switch (hex.size()) {
        case 3: {  // #rgb: each digit doubled
            std::uint32_t r = (digits >> 8) & 0xF, g = (digits >> 4) & 0xF, b = digits & 0xF;
            // Multiplying by 17 repeats a hex digit: #f80 becomes 255, 136, 0 with full alpha.
            return FromRgba((r * 17) << 24 | (g * 17) << 16 | (b * 17) << 8 | 0xFF);
        }
        case 6: return FromRgba(digits << 8 | 0xFF);
        case 8: return FromRgba(digits);
        default: return std::nullopt;
    }
}

// For "a<b>c</b>" the result is [0, 1) in the outer style and [4, 5) in bold. Offsets refer to the
// given text, and empty text yields no spans.
void RichText::Parse(std::string_view text, bool bold, std::vector<Span>& out) {
    out.clear();

    // First pass: the tags, and which opening tag each closing one ends. A tag is only markup
    // when it is understood and matched; anything else is shown as typed.
    enum class Kind { Color, Bold, Italic };
    struct Tag {
        std::size_t open;   // the '<'
        std::size_t close;  // the '>'
        Kind kind;
        bool closing;
        Color color;
        bool matched = false;
    };
    std::vector<Tag> tags;
    // Holds indices into tags, since pointers would break when that vector grows. One stack per
    // kind lets tags of different kinds overlap, as in <b><i></b></i>.
    std::array<std::vector<std::size_t>, 3> pending;  // unmatched opening tags by kind
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) break;
        std::size_t close = text.find('>', open + 1);
        // Without a further '>' no later tag can be complete, so the rest is text.
        if (close == std::string_view::npos) break;
        std::string_view body = text.substr(open + 1, close - open - 1);
        std::optional<Tag> tag;
        if (body.size() > 6 && EqualsIgnoringCase(body.substr(0, 6), "color=")) {
            if (auto color = ParseColor(body.substr(6))) tag = Tag{open, close, Kind::Color, false, *color};
        } else if (EqualsIgnoringCase(body, "/color")) {
            tag = Tag{open, close, Kind::Color, true, {}};
        } else if (EqualsIgnoringCase(body, "b") || EqualsIgnoringCase(body, "/b")) {
            tag = Tag{open, close, Kind::Bold, body.front() == '/', {}};
        } else if (EqualsIgnoringCase(body, "i") || EqualsIgnoringCase(body, "/i")) {
            tag = Tag{open, close, Kind::Italic, body.front() == '/', {}};
        }
        if (!tag) {
            // In "a < <b>x</b>" the first '<' pairs with the '>' of <b> and is rejected; resuming
            // one byte later still finds <b>.
            pos = open + 1;  // the '<' is text; a tag may still start after it
            continue;
        }
        auto& stack = pending[static_cast<std::size_t>(tag->kind)];
        if (!tag->closing) {
            // The index is taken before the tag is appended, so it is the position the tag is
            // about to get.
            stack.push_back(tags.size());
            tags.push_back(*tag);
        } else if (!stack.empty()) {
            // Taking the latest opening tag makes nested tags of one kind pair from the inside
            // out. A closing tag with nothing pending is not recorded and stays text.
            tags[stack.back()].matched = true;
            stack.pop_back();
            tag->matched = true;
            tags.push_back(*tag);
        }
        pos = close + 1;
    }

    // Second pass: spans between the matched tags.
    std::vector<Color> colors;
    int boldDepth = 0;
    std::size_t spanStart = 0;
    auto flush = [&](std::size_t end) {
        // Adjacent tags leave nothing between them, so no empty span is emitted.
        if (end <= spanStart) return;
        Span span{spanStart, end, !colors.empty(), colors.empty() ? Color{} : colors.back(), bold || boldDepth > 0};
        // Neighbouring runs in one style read as one span.
        if (!out.empty() && out.back().end == spanStart && out.back().hasColor == span.hasColor &&
            out.back().color == span.color && out.back().bold == span.bold)
            out.back().end = end;
        else
            out.push_back(span);
    };
    for (const Tag& tag : tags) {
        if (!tag.matched) continue;
        // The run before the tag is emitted while the old style still applies; only then does the
        // tag change it. Popping a colour is sound because a matched closing tag always follows
        // its opening one.
        flush(tag.open);
        spanStart = tag.close + 1;
        switch (tag.kind) {
            case Kind::Color:
                if (tag.closing)
                    colors.pop_back();
                else
                    colors.push_back(tag.color);
                break;
            case Kind::Bold: boldDepth += tag.closing ? -1 : 1; break;
            case Kind::Italic: break;  // accepted, drawn upright
        }
    }
    // Emits what follows the last matched tag, or the whole text when there is none.
    flush(text.size());
}

}  // namespace engine
