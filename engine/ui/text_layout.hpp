#pragma once

#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/ui/horizontal_wrap_mode.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/text_anchor.hpp"

namespace engine {

class Font;
class GlyphCache;

// Places the glyphs of a text in a rectangle: faces and colours from the markup, greedy word wrap at
// spaces (a word longer than the line overflows it), explicit line breaks, kerning, and alignment of
// each line and of the block. Everything is in the text's own units (reference pixels) from the
// rectangle's lower-left corner, so a layout stays valid while its element moves or scales.
class TextLayout {
public:
    // What a layout depends on; equal settings give an equal layout.
    struct Settings {
        float fontSize = 40.0f;
        bool bold = false;
        bool richText = true;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        float lineSpacing = 1.0f;
        Vector2 size{0.0f};
        // Which bake size the glyphs come from (GlyphCache::BakeIndexFor the drawn pixel size).
        int bakeIndex = 0;
        // The faces, when not the cache's defaults: font for plain runs (and bold ones when no
        // boldFont is given), boldFont for bold runs.
        const Font* font = nullptr;
        const Font* boldFont = nullptr;
        // The width of an outline around every glyph, in units; 0 for none.
        float outline = 0.0f;

        friend bool operator==(const Settings&, const Settings&) = default;
    };

    // One drawn glyph: its quad in units, its atlas region in pixels and, when the markup gave
    // one, its own colour (otherwise it takes the text's colour).
    struct Glyph {
        Rect local{};
        Rect atlas{};
        Color color{};
        bool hasColor = false;
        int page = 0;
    };

    // Lays the text out; glyphs come from (and are baked into) the cache.
    void Build(std::string_view text, const Settings& settings, GlyphCache& glyphs);

    // The drawn glyphs in text order.
    const std::vector<Glyph>& glyphs() const { return glyphs_; }
    // With an outline: the grown glyph behind each drawn glyph, in the same order (empty without).
    const std::vector<Glyph>& outlineGlyphs() const { return outlineGlyphs_; }
    // The number of lines.
    int lineCount() const { return lineCount_; }
    // The widest line and the block's height, in units.
    Vector2 extent() const { return extent_; }
    // Where a caret after the last character sits: its foot and its height, in units.
    Vector2 caretPosition() const { return caret_; }
    float caretHeight() const { return caretHeight_; }

private:
    struct Char {
        char32_t codePoint;
        int glyph;
        float advance;
        int span;
    };
    struct Line {
        std::size_t begin;
        std::size_t end;
        float width;
    };

    float WidthOf(std::size_t begin, std::size_t end) const;
    const Font* FaceFor(const Settings& settings, bool bold, GlyphCache& glyphs) const;

    std::vector<RichText::Span> spans_;
    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::vector<Glyph> glyphs_;
    std::vector<Glyph> outlineGlyphs_;
    int lineCount_ = 0;
    Vector2 extent_{0.0f};
    Vector2 caret_{0.0f};
    float caretHeight_ = 0.0f;
};

}  // namespace engine
