#include "engine/ui/ui_painter.hpp"

#include <algorithm>

#include "engine/ui/ui_atlas.hpp"

namespace engine {

namespace {
// Below half a step of an 8-bit channel a quad is invisible.
constexpr float kInvisible = 0.5f / 255.0f;

std::uint8_t Channel(float c) {
    float clamped = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
}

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
    opacity_ = own.a * tint.a * alpha;
    color_ = {own.r * tint.r, own.g * tint.g, own.b * tint.b, opacity_};
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
    rotation_ = rotation;
    turned_ = rotation.turned();
}

Color UiPainter::Shade(Color inner) const {
    return {inner.r * tint_.r, inner.g * tint_.g, inner.b * tint_.b, inner.a * opacity_};
}

const std::array<std::uint8_t, 4>& UiPainter::Pack(Color color) {
    if (!(color == packedFor_)) {
        packed_ = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
        packedFor_ = color;
    }
    return packed_;
}

UiBatch& UiPainter::BatchFor(std::uint32_t texture, std::uint32_t page, const Rect& clip) {
    auto& batches = list_.batches;
    if (batches.empty() || batches.back().texture != texture || batches.back().page != page ||
        !(batches.back().clip == clip))
        batches.push_back({texture, static_cast<std::uint32_t>(list_.indices.size()), 0, clip, page});
    return batches.back();
}

void UiPainter::Quad(const Rect& screen, const Rect& uv, Color color, std::uint32_t texture) {
    Emit(screen, uv, color, color, texture, 0, nullptr);
}

void UiPainter::AtlasQuad(const Rect& screen, const Rect& uv, Color color, int page) {
    Emit(screen, uv, color, color, UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(page), nullptr);
}

void UiPainter::Solid(const Rect& screen, Color color) {
    // Any page's white block will do: take the one the current run samples.
    int page = 0;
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
    s.radius = std::clamp(radius, 0.0f, std::min(s.half.x, s.half.y));
    s.softness = softness;
    if (uv) {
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
    const Color b = Lerp(bottom, top, -t / (1.0f - 2.0f * t));
    const Color tp = Lerp(bottom, top, 1.0f + t / (1.0f - 2.0f * t));
    Emit(quad, atlas_.WhiteUv(white), b, tp, UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(white), &s);
}

void UiPainter::Emit(const Rect& screen, const Rect& uv, Color bottom, Color top, std::uint32_t texture,
                     std::uint32_t page, const UiShape* shape) {
    if ((bottom.a < kInvisible && top.a < kInvisible) || screen.width <= 0.0f || screen.height <= 0.0f) return;
    Rect s = screen, t = uv;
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
            t = {uv.x + uv.width * fx0, uv.y + uv.height * fy0, uv.width * (fx1 - fx0), uv.height * (fy1 - fy0)};
            s = {x0, y0, x1 - x0, y1 - y0};
            if (!(bottom == top)) {
                const Color b = Lerp(bottom, top, fy0), tp = Lerp(bottom, top, fy1);
                bottom = b;
                top = tp;
            }
        }
    }
    UiBatch& batch = BatchFor(texture, page, batchClip);
    const std::array<std::uint8_t, 4> lo = Pack(bottom);
    const std::array<std::uint8_t, 4> hi = bottom == top ? lo : Pack(top);

    // One size check per quad instead of one per vertex and index: this runs for every glyph.
    const std::size_t vertexAt = list_.vertices.size();
    list_.vertices.resize(vertexAt + 4);
    UiVertex* v = &list_.vertices[vertexAt];
    const std::array<Vector2, 4> corners{{{s.x, s.y}, {s.xMax(), s.y}, {s.xMax(), s.yMax()}, {s.x, s.yMax()}}};
    const std::array<Vector2, 4> uvs{{{t.x, t.y}, {t.xMax(), t.y}, {t.xMax(), t.yMax()}, {t.x, t.yMax()}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& c = i < 2 ? lo : hi;
        UiVertex& out = v[i];
        const Vector2 at = turned_ ? rotation_.Apply(corners[i]) : corners[i];
        out.x = at.x;
        out.y = at.y;
        out.u = uvs[i].x;
        out.v = uvs[i].y;
        out.r = c[0], out.g = c[1], out.b = c[2], out.a = c[3];
        if (shape) {
            out.shapeX = corners[i].x - shape->center.x;
            out.shapeY = corners[i].y - shape->center.y;
            out.halfWidth = shape->half.x;
            out.halfHeight = shape->half.y;
            out.radius = shape->radius;
            out.softness = shape->softness;
        } else {
            out.shapeX = out.shapeY = out.halfWidth = out.halfHeight = out.radius = out.softness = 0.0f;
        }
    }
    const auto base = static_cast<std::uint32_t>(vertexAt);
    const std::size_t indexAt = list_.indices.size();
    list_.indices.resize(indexAt + 6);
    std::uint32_t* i = &list_.indices[indexAt];
    i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base, i[4] = base + 2, i[5] = base + 3;
    batch.indexCount += 6;
}

void UiPainter::Polygon(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uv, Color color, int page) {
    if (color.a < kInvisible) return;
    std::array<Vector2, 4> placed = corners;
    if (turned_) {
        for (Vector2& c : placed) c = rotation_.Apply(c);
    }
    Vector2 lo = placed[0], hi = placed[0];
    for (const Vector2& c : placed) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    Rect clip{};
    if (clipped_) {
        if (hi.x <= clip_.x || lo.x >= clip_.xMax() || hi.y <= clip_.y || lo.y >= clip_.yMax()) return;
        bool inside = lo.x >= clip_.x && hi.x <= clip_.xMax() && lo.y >= clip_.y && hi.y <= clip_.yMax();
        if (!inside) clip = clip_;
    }
    // The same run rule as the draw list's own quads: a new batch only for a new texture or clip.
    UiBatch& batch = BatchFor(UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(page), clip);
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    const std::uint8_t r = Channel(color.r), g = Channel(color.g), b = Channel(color.b), a = Channel(color.a);
    for (std::size_t i = 0; i < 4; ++i) list_.vertices.push_back({placed[i].x, placed[i].y, uv[i].x, uv[i].y, r, g, b, a});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
    batch.indexCount += 6;
}

}  // namespace engine
