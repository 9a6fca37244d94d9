#pragma once

#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/horizontal_wrap_mode.hpp"
#include "engine/ui/text_anchor.hpp"
#include "engine/ui/text_layout.hpp"

namespace engine {

// An interface text: the string, its size, alignment, colour and face; rich-text colour tags of
// the form <color=#rrggbb>...</color> (and <b>) when supportRichText is on; an outline and a drop
// shadow when asked. The font size, outline width and shadow offset are in reference pixels,
// scaled with the canvas. Lines wrap at spaces unless the wrap mode says otherwise; lines that do
// not fit the height still draw.
class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void text(std::string value) {
        if (value == text_) return;
        text_ = std::move(value);
        dirty_ = true;
    }
    int fontSize() const { return fontSize_; }
    void fontSize(int value) { fontSize_ = value; }
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor value) { alignment_ = value; }
    bool supportRichText() const { return supportRichText_; }
    void supportRichText(bool value) { supportRichText_ = value; }
    bool bold() const { return bold_; }
    void bold(bool value) { bold_ = value; }
    HorizontalWrapMode horizontalOverflow() const { return wrap_; }
    void horizontalOverflow(HorizontalWrapMode value) { wrap_ = value; }
    // Distance between baselines as a multiple of the face's line height.
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float value) { lineSpacing_ = value; }

    // The face of this text (null: the interface's default faces, bold by the bold flag). A
    // chosen face draws bold runs too.
    const std::shared_ptr<const Font>& font() const { return font_; }
    void font(std::shared_ptr<const Font> value) { font_ = std::move(value); }
    // An outline around every glyph, drawn behind it; a width of 0 draws none.
    float outlineWidth() const { return outlineWidth_; }
    void outlineWidth(float value) { outlineWidth_ = value < 0.0f ? 0.0f : value; }
    Color outlineColor() const { return outlineColor_; }
    void outlineColor(Color value) { outlineColor_ = value; }
    // Sets both.
    void outline(float width, Color color) {
        outlineWidth(width);
        outlineColor_ = color;
    }
    // A drop shadow of the text (with its outline) at that offset (x right, y up); a clear colour
    // draws none.
    Vector2 shadowOffset() const { return shadowOffset_; }
    Color shadowColor() const { return shadowColor_; }
    void shadow(Vector2 offset, Color color) {
        shadowOffset_ = offset;
        shadowColor_ = color;
    }

    // The caret an input field draws after the text while it edits it.
    void ShowCaret(bool visible, Color color = Color::Black(), float width = 3.0f) {
        caretVisible_ = visible;
        caretColor_ = color;
        caretWidth_ = width;
    }
    bool caretVisible() const { return caretVisible_; }

    // The layout drawn last (glyphs, lines, extent), in reference units.
    const TextLayout& layout() const { return layout_; }
    // Lays the text out for a rectangle of that size in units, drawn at that many pixels per unit.
    const TextLayout& Layout(Vector2 size, float pixelsPerUnit, GlyphCache& glyphs);

    // The extent of the text laid out in a rectangle of that size (the widest line and the block's
    // height, in units), as drawn at the latest drawn scale.
    Vector2 Measure(Vector2 size, GlyphCache& glyphs) { return Layout(size, lastPixelsPerUnit_, glyphs).extent(); }

    // Adds a quad per glyph (and the caret) to the painter's draw list.
    void Populate(UiPainter& painter) override;

private:
    std::string text_;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool supportRichText_ = true;
    bool bold_ = false;
    HorizontalWrapMode wrap_ = HorizontalWrapMode::Wrap;
    float lineSpacing_ = 1.0f;
    std::shared_ptr<const Font> font_;
    float outlineWidth_ = 0.0f;
    Color outlineColor_ = Color::Black();
    Vector2 shadowOffset_{0.0f};
    Color shadowColor_ = Color::Clear();

    bool caretVisible_ = false;
    Color caretColor_ = Color::Black();
    float caretWidth_ = 3.0f;

    // The layout is kept until the text or a setting changes.
    TextLayout layout_;
    TextLayout::Settings laidOut_{};
    bool dirty_ = true;
    float lastPixelsPerUnit_ = 1.0f;
};

}  // namespace engine
