/*
 * Lays out a string when needed and draws its glyphs as atlas quads. Populate takes the scale from
 * the painter, asks Layout for glyph positions in reference units and converts them to screen
 * pixels. Layout rebuilds only when the text or a setting differs from the last build, so repeated
 * draws and measurements can share one result.
 */
#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/glyph_cache.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_painter.hpp"

namespace engine {

const TextLayout& Text::Layout(Vector2 size, float pixelsPerUnit, GlyphCache& glyphs) {
    TextLayout::Settings settings;
    settings.fontSize = static_cast<float>(fontSize_);
    settings.bold = bold_;
    settings.richText = supportRichText_;
    settings.alignment = alignment_;
    settings.wrap = wrap_;
    settings.lineSpacing = lineSpacing_;
    settings.size = size;
    // The bake depends on the size in pixels, so a canvas scale change can force a new layout:
    // size 40 at 1.5 pixels per unit asks for 60.
    settings.bakeIndex = GlyphCache::BakeIndexFor(static_cast<float>(fontSize_) * pixelsPerUnit);
    settings.font = font_.get();
    settings.outline = outlineWidth_;
    // The text is not part of the settings, so its setter raises dirty_; the other layout setters
    // need no flag because the comparison catches their changes.
    if (dirty_ || !(settings == laidOut_)) {
        layout_.Build(text_, settings, glyphs);
        laidOut_ = settings;
        dirty_ = false;
    }
    return layout_;
}

void Text::Populate(UiPainter& painter) {
    const Vector2 scale = glm::abs(painter.scale());
    // The larger axis picks the glyph resolution, so scale (1.5, 2) uses 2. The value is kept for
    // Measure, which has no painter.
    lastPixelsPerUnit_ = std::max(scale.x, scale.y);
    const TextLayout& layout = Layout(painter.size(), lastPixelsPerUnit_, painter.glyphs());
    const Rect& rect = painter.rect();
    const Color base = painter.color();
    UiAtlas& atlas = painter.atlas();
    auto draw = [&](const std::vector<TextLayout::Glyph>& glyphs, Vector2 offset, const Color* single) {
        for (const TextLayout::Glyph& glyph : glyphs) {
            Rect screen{rect.x + (glyph.local.x + offset.x) * scale.x, rect.y + (glyph.local.y + offset.y) * scale.y,
                        glyph.local.width * scale.x, glyph.local.height * scale.y};
            // A single colour overrides rich-text colours, which keeps the shadow and outline
            // uniform.
            const Color color = single ? *single : glyph.hasColor ? painter.Shade(glyph.color) : base;
            painter.AtlasQuad(screen, atlas.ToUv(glyph.atlas, glyph.page), color, glyph.page);
        }
    };
    // Back to front: the shadow (of the outline when there is one), the outline, the glyphs.
    const bool outlined = !layout.outlineGlyphs().empty();
    if (shadowColor_.a > 0.0f) {
        const Color shade = painter.Shade(shadowColor_);
        draw(outlined ? layout.outlineGlyphs() : layout.glyphs(), shadowOffset_, &shade);
    }
    if (outlined) {
        const Color edge = painter.Shade(outlineColor_);
        draw(layout.outlineGlyphs(), Vector2(0.0f), &edge);
    }
    draw(layout.glyphs(), Vector2(0.0f), nullptr);
    if (caretVisible_) {
        Vector2 foot = layout.caretPosition();
        // At least one pixel wide, so the caret survives small scales: 3 units at 0.2 would be 0.6
        // pixels. It is centred on the caret position.
        float width = std::max(1.0f, caretWidth_ * scale.x);
        Rect caret{rect.x + foot.x * scale.x - width * 0.5f, rect.y + foot.y * scale.y, width,
                   layout.caretHeight() * scale.y};
        painter.Solid(caret, painter.Shade(caretColor_));
    }
}

}  // namespace engine
