/*
 * Writes an element's shapes into the draw list as vertices, indices and batches. Begin sets the
 * colour, clip and turn that later calls share, so it must come before an element draws. Quad,
 * AtlasQuadSlow, Solid and RoundedRect all end in Emit, which trims the quad, chooses a batch and
 * turns the corners; Polygon handles its own clipping and turning. Shapes are appended in call
 * order, and a batch is extended only while texture, page and clip stay the same.
 */
#include "engine/ui/ui_painter.hpp"

#include <algorithm>

#include "engine/ui/ui_atlas.hpp"

namespace engine {

namespace {
// Below half a step of an 8-bit channel a quad is invisible.
constexpr float kInvisible = 0.5f / 255.0f;

// Adding a half rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t Channel(float c) {
    float clamped = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

// t is not clamped: RoundedRect passes values outside 0 to 1 to extend its gradient.
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void UiPainter::Begin(const Rect& screen, Vector2 size, Vector2 scale, Color own, Color tint, float alpha,
                      const Rect* clip, const UiRotation& rotation) {
    rect_ = screen;
    size_ = size;
    scale_ = scale;
    tint_ = tint;
    // The element's own alpha is part of opacity_, so Shade fades inner colours by it too: 0.8 *
    // 0.5 * 0.5 gives 0.2.
    opacity_ = own.a * tint.a * alpha;
    color_ = {own.r * tint.r, own.g * tint.g, own.b * tint.b, opacity_};
    clipped_ = clip != nullptr;
    // Copied, so the caller's rectangle need not outlive this call. Without a clip the old value
    // stays, and clipped_ keeps it from being used.
    if (clip) clip_ = *clip;
    rotation_ = rotation;
    turned_ = rotation.turned();
}

// packed_ and packedFor_ must change together, because AtlasQuad compares the one and writes the
// other without calling Pack. The returned reference is to the cache, which the next new colour
// overwrites.
const std::array<std::uint8_t, 4>& UiPainter::Pack(const Color& color) {
    if (!(color == packedFor_)) {
        packed_ = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
        packedFor_ = color;
    }
    return packed_;
}

void UiPainter::Quad(const Rect& screen, const Rect& uv, Color color, std::uint32_t texture) {
    Emit(screen, uv, color, color, texture, 0, nullptr);
}

void UiPainter::AtlasQuadSlow(const Rect& screen, const Rect& uv, Color color, int page) {
    Emit(screen, uv, color, color, UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(page), nullptr);
}

void UiPainter::Solid(const Rect& screen, Color color) {
    // Any page's white block will do: take the one the current run samples.
    int page = 0;
    // Staying on the page of the last batch avoids a new batch just for a plain colour.
    if (!list_.batches.empty() && list_.batches.back().texture == UiDrawList::kAtlasTexture)
        page = static_cast<int>(list_.batches.back().page);
    Emit(screen, atlas_.WhiteUv(page), color, color, UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(page), nullptr);
}

void UiPainter::RoundedRect(const Rect& shape, float radius, Color bottom, Color top, float softness, const Rect* uv,
                            int page) {
    if (shape.width <= 0.0f || shape.height <= 0.0f) return;
    UiShape s;
    s.half = {shape.width * 0.5f, shape.height * 0.5f};
    s.center = {shape.x + s.half.x, shape.y + s.half.y};
    // A radius beyond half the shorter side is cut down: a 100 by 20 shape asked for 30 gets 10.
    // The size check above keeps the upper bound positive.
    s.radius = std::clamp(radius, 0.0f, std::min(s.half.x, s.half.y));
    s.softness = softness;
    if (uv) {
        // The picture's quad is not grown, so uv maps exactly onto the shape.
        Emit(shape, *uv, bottom, top, UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(page), &s);
        return;
    }
    // Room for the edge's ramp outside the shape.
    const float grow = std::max(softness, 1.0f);
    const Rect quad{shape.x - grow, shape.y - grow, shape.width + 2.0f * grow, shape.height + 2.0f * grow};
    int white = 0;
    if (!list_.batches.empty() && list_.batches.back().texture == UiDrawList::kAtlasTexture)
        white = static_cast<int>(list_.batches.back().page);
    // The gradient spans the shape; the grown rim takes its end colours.
    const float t = grow / quad.height;
    // Extends the gradient so that the plain ends fall on the shape's own edges. For a height of 8
    // grown by 1, t is 0.1 and the quad runs from -0.125 to 1.125, one pixel of eight beyond each
    // end.
    const Color b = Lerp(bottom, top, -t / (1.0f - 2.0f * t));
    const Color tp = Lerp(bottom, top, 1.0f + t / (1.0f - 2.0f * t));
    Emit(quad, atlas_.WhiteUv(white), b, tp, UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(white), &s);
}

void UiPainter::Emit(const Rect& screen, const Rect& uv, const Color& bottomColor, const Color& topColor,
                     std::uint32_t texture, std::uint32_t page, const UiShape* shape) {
    // Both ends must be invisible to skip the quad, since a gradient may fade out at only one of
    // them.
    if ((bottomColor.a < kInvisible && topColor.a < kInvisible) || screen.width <= 0.0f || screen.height <= 0.0f) return;
    Rect s = screen, t = uv;
    Color bottom = bottomColor, top = topColor;
    // Stays empty for an unturned quad, which is trimmed here instead and can so share a batch
    // with unclipped ones.
    Rect batchClip{};
    if (clipped_) {
        const float x0 = std::max(screen.x, clip_.x), y0 = std::max(screen.y, clip_.y);
        const float x1 = std::min(screen.xMax(), clip_.xMax()), y1 = std::min(screen.yMax(), clip_.yMax());
        if (turned_) {
            // The turned quad may reach anywhere around its pivot: the scissor clips it.
            batchClip = clip_;
        } else {
            if (x1 <= x0 || y1 <= y0) return;
            // The texture coordinates and the gradient shrink with the quad.
            const float fx0 = (x0 - screen.x) / screen.width, fx1 = (x1 - screen.x) / screen.width;
            const float fy0 = (y0 - screen.y) / screen.height, fy1 = (y1 - screen.y) / screen.height;
            // A quad from x = 0 to 100 with a clip starting at 25 has fx0 = 0.25 and fx1 = 1: its
            // texture starts a quarter in and keeps 0.75 of the width.
            t = {uv.x + uv.width * fx0, uv.y + uv.height * fy0, uv.width * (fx1 - fx0), uv.height * (fy1 - fy0)};
            s = {x0, y0, x1 - x0, y1 - y0};
            if (!(bottom == top)) {
                // Both ends are worked out before either is stored, as each needs the original
                // pair.
                const Color b = Lerp(bottom, top, fy0), tp = Lerp(bottom, top, fy1);
                bottom = b;
                top = tp;
            }
        }
    }
    // Chosen only after the early returns, so a rejected quad never opens a batch.
    UiBatch& batch = BatchFor(texture, page, batchClip);
    // A copy, not a reference: packing the top colour would overwrite these bytes.
    const std::array<std::uint8_t, 4> lo = Pack(bottom);
    const std::array<std::uint8_t, 4> hi = bottom == top ? lo : Pack(top);

    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    const auto [r0, g0, b0, a0] = lo;
    const auto [r1, g1, b1, a1] = hi;
    UiVertex* v = list_.vertices.Grow(4);
    v[0] = {s.x, s.y, t.x, t.y, r0, g0, b0, a0};
    v[1] = {s.xMax(), s.y, t.xMax(), t.y, r0, g0, b0, a0};
    v[2] = {s.xMax(), s.yMax(), t.xMax(), t.yMax(), r1, g1, b1, a1};
    v[3] = {s.x, s.yMax(), t.x, t.yMax(), r1, g1, b1, a1};
    if (shape) {
        const std::uint16_t hw = UiVertex::Unsigned(shape->half.x), hh = UiVertex::Unsigned(shape->half.y);
        const std::uint16_t radius = UiVertex::Unsigned(shape->radius), soft = UiVertex::Unsigned(shape->softness);
        // Offsets are taken before the turn and from the full shape's centre, so neither a turn
        // nor a trimmed quad shifts the rounded corners within the shape.
        for (int i = 0; i < 4; ++i) {
            v[i].shapeX = UiVertex::Signed(v[i].x - shape->center.x);
            v[i].shapeY = UiVertex::Signed(v[i].y - shape->center.y);
            v[i].halfWidth = hw, v[i].halfHeight = hh, v[i].radius = radius, v[i].softness = soft;
        }
    }
    if (turned_) Turn(base);
    AppendIndices(batch, base);
}

void UiPainter::Polygon(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uv, Color color, int page) {
    if (color.a < kInvisible) return;
    std::array<Vector2, 4> placed = corners;
    if (turned_) {
        for (Vector2& c : placed) c = rotation_.Apply(c);
    }
    // The bounds are taken after the turn, because the clip is in screen space.
    Vector2 lo = placed[0], hi = placed[0];
    for (const Vector2& c : placed) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    Rect clip{};
    if (clipped_) {
        if (hi.x <= clip_.x || lo.x >= clip_.xMax() || hi.y <= clip_.y || lo.y >= clip_.yMax()) return;
        bool inside = lo.x >= clip_.x && hi.x <= clip_.xMax() && lo.y >= clip_.y && hi.y <= clip_.yMax();
        // Only a polygon whose bounds cross the clip's edge carries it; one wholly inside keeps
        // the empty clip and can join a plain batch.
        if (!inside) clip = clip_;
    }
    // The same run rule as the draw list's own quads: a new batch only for a new texture or clip.
    UiBatch& batch = BatchFor(UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(page), clip);
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    // Converted directly and not through Pack, so the cached colour survives for the quads that
    // follow.
    const std::uint8_t r = Channel(color.r), g = Channel(color.g), b = Channel(color.b), a = Channel(color.a);
    for (std::size_t i = 0; i < 4; ++i) list_.vertices.push_back({placed[i].x, placed[i].y, uv[i].x, uv[i].y, r, g, b, a});
    AppendIndices(batch, base);
}

}  // namespace engine
