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

// A rounded rectangle as the interface shader draws it: its centre and half size in screen pixels
// (before the element's rotation), its corner radius and the width of its soft edge (0 for a
// crisp one-pixel edge).
struct UiShape {
    Vector2 center{0.0f};
    Vector2 half{0.0f};
    float radius = 0.0f;
    float softness = 0.0f;
};

// An element's turn on screen: the angle's cosine and sine and the point it turns about.
struct UiRotation {
    Vector2 pivot{0.0f};
    float cos = 1.0f;
    float sin = 0.0f;

    bool turned() const { return sin != 0.0f || cos != 1.0f; }
    // A point of the element's unturned rectangle where it is drawn.
    Vector2 Apply(Vector2 p) const {
        const Vector2 d = p - pivot;
        return {pivot.x + d.x * cos - d.y * sin, pivot.y + d.x * sin + d.y * cos};
    }
    // A screen point in the element's unturned frame (for hit tests).
    Vector2 Undo(Vector2 p) const {
        const Vector2 d = p - pivot;
        return {pivot.x + d.x * cos + d.y * sin, pivot.y - d.x * sin + d.y * cos};
    }
};

// What an element draws with: the frame's draw list, the shared atlas and glyphs, and the element
// being drawn (its screen rectangle, size in units, scale, opacity, clip and turn). Quads are
// given in the element's unturned frame and turned about its pivot as they are written. Quads
// are clipped on the CPU, so a mask costs no extra draw call; only a turned element, or a shape
// that is not a rectangle, crossing a mask's edge gets a clipped batch.
class UiPainter {
public:
    UiPainter(UiDrawList& list, UiAtlas& atlas, GlyphCache& glyphs) : list_(list), atlas_(atlas), glyphs_(glyphs) {}

    // The element about to draw: its rectangle in pixels, its size in units, pixels per unit, its
    // own colour, its control tint, its group opacity, its clip when masked and its turn.
    void Begin(const Rect& screen, Vector2 size, Vector2 scale, Color own, Color tint, float alpha, const Rect* clip,
               const UiRotation& rotation = {});

    const Rect& rect() const { return rect_; }
    Vector2 size() const { return size_; }
    Vector2 scale() const { return scale_; }
    const UiRotation& rotation() const { return rotation_; }
    // The element's colour with its tint and group opacity applied.
    Color color() const { return color_; }
    // A colour from inside the element (a markup colour) with the element's tint and opacities
    // applied, so that fading the element fades it too.
    Color Shade(const Color& inner) const {
        return {inner.r * tint_.r, inner.g * tint_.g, inner.b * tint_.b, inner.a * opacity_};
    }

    UiAtlas& atlas() { return atlas_; }
    GlyphCache& glyphs() { return glyphs_; }
    UiDrawList& list() { return list_; }

    // An axis-aligned quad; uv in texture coordinates of the given texture (the atlas's first page
    // unless named).
    void Quad(const Rect& screen, const Rect& uv, Color color, std::uint32_t texture = UiDrawList::kAtlasTexture);
    // A quad of one atlas page. Inline for the common case (a glyph of the text being drawn:
    // unclipped, unturned, the colour of the quad before), which is most of a frame's quads.
    void AtlasQuad(const Rect& screen, const Rect& uv, Color color, int page) {
        if (!clipped_ && color == packedFor_ && !list_.batches.empty() && screen.width > 0.0f &&
            screen.height > 0.0f && packed_[3] != 0) {
            UiBatch& batch = list_.batches.back();
            if (batch.texture == UiDrawList::kAtlasTexture && batch.page == static_cast<std::uint32_t>(page) &&
                batch.clip.width == 0.0f && batch.clip.height == 0.0f) {
                Append(batch, screen, uv);
                return;
            }
        }
        AtlasQuadSlow(screen, uv, color, page);
    }
    // A plain colour (the white block of the page being drawn, so that it joins the batch).
    void Solid(const Rect& screen, Color color);
    // A rounded rectangle filled with a vertical gradient (bottom to top), its quad grown by the
    // soft edge; with uv, a picture of that atlas page clipped to the rounded shape instead.
    void RoundedRect(const Rect& shape, float radius, Color bottom, Color top, float softness = 0.0f,
                     const Rect* uv = nullptr, int page = 0);
    // A convex four-cornered shape of the atlas (corners in order; repeat one for a triangle).
    void Polygon(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uv, Color color, int page = 0);

private:
    void AtlasQuadSlow(const Rect& screen, const Rect& uv, Color color, int page);
    // Appends a plain quad in the packed colour to the batch (straight into room the list grows:
    // this runs for every glyph).
    void Append(UiBatch& batch, const Rect& s, const Rect& t) {
        const auto [r, g, b, a] = packed_;
        const auto base = static_cast<std::uint32_t>(list_.vertices.size());
        UiVertex* v = list_.vertices.Grow(4);
        v[0] = {s.x, s.y, t.x, t.y, r, g, b, a};
        v[1] = {s.x + s.width, s.y, t.x + t.width, t.y, r, g, b, a};
        v[2] = {s.x + s.width, s.y + s.height, t.x + t.width, t.y + t.height, r, g, b, a};
        v[3] = {s.x, s.y + s.height, t.x, t.y + t.height, r, g, b, a};
        if (turned_) Turn(base);
        AppendIndices(batch, base);
    }
    void AppendIndices(UiBatch& batch, std::uint32_t base) {
        std::uint32_t* i = list_.indices.Grow(6);
        i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base, i[4] = base + 2, i[5] = base + 3;
        batch.indexCount += 6;
    }
    // Turns the four vertices from base about the element's pivot.
    void Turn(std::uint32_t base) {
        UiVertex* v = &list_.vertices[base];
        for (int i = 0; i < 4; ++i) {
            const Vector2 at = rotation_.Apply({v[i].x, v[i].y});
            v[i].x = at.x;
            v[i].y = at.y;
        }
    }
    // Appends a quad to the list: clipped, turned, and in a new batch only for a new texture,
    // page or clip.
    void Emit(const Rect& screen, const Rect& uv, const Color& bottom, const Color& top, std::uint32_t texture,
              std::uint32_t page, const UiShape* shape);
    // The batch a run of this texture, page and clip goes into.
    UiBatch& BatchFor(std::uint32_t texture, std::uint32_t page, const Rect& clip) {
        auto& batches = list_.batches;
        if (batches.empty() || batches.back().texture != texture || batches.back().page != page ||
            !(batches.back().clip == clip))
            batches.push_back({texture, static_cast<std::uint32_t>(list_.indices.size()), 0, clip, page});
        return batches.back();
    }
    const std::array<std::uint8_t, 4>& Pack(const Color& color);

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
    UiRotation rotation_{};
    bool turned_ = false;
    // The last colour converted to bytes: a text's glyphs mostly share one.
    Color packedFor_{-1.0f, -1.0f, -1.0f, -1.0f};
    std::array<std::uint8_t, 4> packed_{};
    std::array<std::uint8_t, 4> second_{};
};

}  // namespace engine
