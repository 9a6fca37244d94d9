#pragma once

#include <array>
#include <cstdint>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

class GlyphCache;
class UiAtlas;

// What an element draws with: the frame's draw list, the shared atlas and glyphs, and the element
// being drawn (its screen rectangle, size in units, scale, opacity and clip). Quads are clipped on
// the CPU, so a mask costs no extra draw call; only a shape that is not a rectangle and crosses a
// mask's edge gets a clipped batch.
class UiPainter {
public:
    UiPainter(UiDrawList& list, UiAtlas& atlas, GlyphCache& glyphs) : list_(list), atlas_(atlas), glyphs_(glyphs) {}

    // The element about to draw: its rectangle in pixels, its size in units, pixels per unit, its
    // own colour, its control tint, its group opacity, and its clip when masked.
    void Begin(const Rect& screen, Vector2 size, Vector2 scale, Color own, Color tint, float alpha, const Rect* clip);

    const Rect& rect() const { return rect_; }
    Vector2 size() const { return size_; }
    Vector2 scale() const { return scale_; }
    // The element's colour with its tint and group opacity applied.
    Color color() const { return color_; }
    // A colour from inside the element (a markup colour) with the element's tint and opacities
    // applied, so that fading the element fades it too.
    Color Shade(Color inner) const;

    UiAtlas& atlas() { return atlas_; }
    GlyphCache& glyphs() { return glyphs_; }
    UiDrawList& list() { return list_; }

    // An axis-aligned quad; uv in texture coordinates of the given texture.
    void Quad(const Rect& screen, const Rect& uv, Color color, std::uint32_t texture = UiDrawList::kAtlasTexture);
    // A quad of the atlas's white block: a plain colour.
    void Solid(const Rect& screen, Color color);
    // A convex four-cornered shape of the atlas (corners in order; repeat one for a triangle).
    void Polygon(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uv, Color color);

private:
    // Appends a quad to the list (the list's own rule: a new batch for a new texture only).
    void Emit(const Rect& screen, const Rect& uv, Color color, std::uint32_t texture);

    UiDrawList& list_;
    UiAtlas& atlas_;
    GlyphCache& glyphs_;
    Rect rect_{};
    Vector2 size_{0.0f};
    Vector2 scale_{1.0f};
    Color color_{};
    Color tint_{};
    float opacity_ = 1.0f;
    Rect clip_{};
    bool clipped_ = false;
    // The last colour converted to bytes: a text's glyphs mostly share one.
    Color packedFor_{-1.0f, -1.0f, -1.0f, -1.0f};
    std::array<std::uint8_t, 4> packed_{};
};

}  // namespace engine
