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
}  // namespace

void UiPainter::Begin(const Rect& screen, Vector2 size, Vector2 scale, Color own, Color tint, float alpha,
                      const Rect* clip) {
    rect_ = screen;
    size_ = size;
    scale_ = scale;
    tint_ = tint;
    opacity_ = own.a * tint.a * alpha;
    color_ = {own.r * tint.r, own.g * tint.g, own.b * tint.b, opacity_};
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

Color UiPainter::Shade(Color inner) const {
    return {inner.r * tint_.r, inner.g * tint_.g, inner.b * tint_.b, inner.a * opacity_};
}

void UiPainter::Quad(const Rect& screen, const Rect& uv, Color color, std::uint32_t texture) {
    if (color.a < kInvisible || screen.width <= 0.0f || screen.height <= 0.0f) return;
    if (!clipped_) {
        Emit(screen, uv, color, texture);
        return;
    }
    const float x0 = std::max(screen.x, clip_.x), y0 = std::max(screen.y, clip_.y);
    const float x1 = std::min(screen.xMax(), clip_.xMax()), y1 = std::min(screen.yMax(), clip_.yMax());
    if (x1 <= x0 || y1 <= y0) return;
    // The texture coordinates shrink with the quad.
    const float u0 = uv.x + uv.width * (x0 - screen.x) / screen.width;
    const float u1 = uv.x + uv.width * (x1 - screen.x) / screen.width;
    const float v0 = uv.y + uv.height * (y0 - screen.y) / screen.height;
    const float v1 = uv.y + uv.height * (y1 - screen.y) / screen.height;
    Emit({x0, y0, x1 - x0, y1 - y0}, {u0, v0, u1 - u0, v1 - v0}, color, texture);
}

void UiPainter::Emit(const Rect& s, const Rect& uv, Color color, std::uint32_t texture) {
    auto& batches = list_.batches;
    if (batches.empty() || batches.back().texture != texture || !(batches.back().clip == Rect{}))
        batches.push_back({texture, static_cast<std::uint32_t>(list_.indices.size()), 0, Rect{}});
    if (!(color == packedFor_)) {
        packed_ = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
        packedFor_ = color;
    }
    const auto [r, g, b, a] = packed_;
    // One size check per quad instead of one per vertex and index: this runs for every glyph.
    const std::size_t vertexAt = list_.vertices.size();
    list_.vertices.resize(vertexAt + 4);
    UiVertex* v = &list_.vertices[vertexAt];
    v[0] = {s.x, s.y, uv.x, uv.y, r, g, b, a};
    v[1] = {s.xMax(), s.y, uv.xMax(), uv.y, r, g, b, a};
    v[2] = {s.xMax(), s.yMax(), uv.xMax(), uv.yMax(), r, g, b, a};
    v[3] = {s.x, s.yMax(), uv.x, uv.yMax(), r, g, b, a};
    const auto base = static_cast<std::uint32_t>(vertexAt);
    const std::size_t indexAt = list_.indices.size();
    list_.indices.resize(indexAt + 6);
    std::uint32_t* i = &list_.indices[indexAt];
    i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base, i[4] = base + 2, i[5] = base + 3;
    batches.back().indexCount += 6;
}

void UiPainter::Solid(const Rect& screen, Color color) { Quad(screen, atlas_.WhiteUv(), color); }

void UiPainter::Polygon(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uv, Color color) {
    if (color.a < kInvisible) return;
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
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
    auto& batches = list_.batches;
    if (batches.empty() || batches.back().texture != UiDrawList::kAtlasTexture || !(batches.back().clip == clip)) {
        batches.push_back({UiDrawList::kAtlasTexture, static_cast<std::uint32_t>(list_.indices.size()), 0, clip});
    }
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    const std::uint8_t r = Channel(color.r), g = Channel(color.g), b = Channel(color.b), a = Channel(color.a);
    for (std::size_t i = 0; i < 4; ++i) list_.vertices.push_back({corners[i].x, corners[i].y, uv[i].x, uv[i].y, r, g, b, a});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
    batches.back().indexCount += 6;
}

}  // namespace engine
