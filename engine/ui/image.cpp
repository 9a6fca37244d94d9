#include "engine/ui/image.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/debug.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_painter.hpp"

namespace engine {

namespace {

// Point of the rectangle at normalised coordinates (-1..1 across each axis).
Vector2 At(const Rect& r, Vector2 n) { return {r.x + (n.x + 1.0f) * 0.5f * r.width, r.y + (n.y + 1.0f) * 0.5f * r.height}; }

// Where the ray from the centre at a clockwise angle from straight down leaves the unit square.
Vector2 Edge(float radians) {
    Vector2 d(-std::sin(radians), -std::cos(radians));
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

// Fills clockwise from the bottom: up to four wedges, one per quarter turn.
void RadialFill(UiPainter& painter, const Rect& screen, const Rect& uv, float amount, Color color) {
    constexpr float kQuarter = 1.57079632679f;
    static constexpr std::array<Vector2, 4> kMids{{{0, -1}, {-1, 0}, {0, 1}, {1, 0}}};
    static constexpr std::array<Vector2, 4> kCorners{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    const float end = amount * 4.0f * kQuarter;
    for (int q = 0; q < 4; ++q) {
        const float start = static_cast<float>(q) * kQuarter;
        if (end <= start) break;
        const Vector2 mid = kMids[static_cast<std::size_t>(q)];
        const Vector2 corner = kCorners[static_cast<std::size_t>(q)];
        std::array<Vector2, 4> n;
        if (end >= start + kQuarter) {
            n = {Vector2(0.0f), kMids[static_cast<std::size_t>((q + 1) % 4)], corner, mid};
        } else {
            Vector2 p = Edge(end);
            n = end - start <= kQuarter * 0.5f ? std::array<Vector2, 4>{Vector2(0.0f), p, mid, mid}
                                               : std::array<Vector2, 4>{Vector2(0.0f), p, corner, mid};
        }
        std::array<Vector2, 4> corners, uvs;
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = At(screen, n[i]);
            uvs[i] = At(uv, n[i]);
        }
        painter.Polygon(corners, uvs, color);
    }
}

}  // namespace

void Image::Populate(UiPainter& painter) {
    UiAtlas& atlas = painter.atlas();
    Rect uv = atlas.WhiteUv();
    Rect screen = painter.rect();
    if (!sprite_.empty()) {
        if (spriteGeneration_ != atlas.spriteGeneration()) {
            spriteIndex_ = atlas.FindSprite(sprite_);
            spriteGeneration_ = atlas.spriteGeneration();
            if (spriteIndex_ < 0 && !warnedMissing_) {
                Debug::LogWarning("Sprite '" + sprite_ + "' is not in the interface atlas; drawing a plain colour", this);
                warnedMissing_ = true;
            }
        }
        if (spriteIndex_ >= 0) {
            Rect region = atlas.SpriteRegion(spriteIndex_);
            uv = atlas.ToUv(region);
            if (preserveAspect_ && region.height > 0.0f && screen.height > 0.0f) {
                // The largest rectangle of the sprite's shape that fits, centred.
                const float aspect = region.width / region.height;
                if (screen.width / screen.height > aspect) {
                    float width = screen.height * aspect;
                    screen = {screen.x + (screen.width - width) * 0.5f, screen.y, width, screen.height};
                } else {
                    float height = screen.width / aspect;
                    screen = {screen.x, screen.y + (screen.height - height) * 0.5f, screen.width, height};
                }
            }
        }
    }
    const Color color = painter.color();
    if (type_ != ImageType::Filled || fillAmount_ >= 1.0f) {
        painter.Quad(screen, uv, color);
        return;
    }
    if (fillAmount_ <= 0.0f) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            painter.Quad({screen.x, screen.y, screen.width * fillAmount_, screen.height},
                         {uv.x, uv.y, uv.width * fillAmount_, uv.height}, color);
            break;
        case FillMethod::Vertical:
            painter.Quad({screen.x, screen.y, screen.width, screen.height * fillAmount_},
                         {uv.x, uv.y, uv.width, uv.height * fillAmount_}, color);
            break;
        case FillMethod::Radial360: RadialFill(painter, screen, uv, fillAmount_, color); break;
    }
}

void RawImage::Populate(UiPainter& painter) {
    if (textureId_ == UiDrawList::kAtlasTexture) {
        painter.Solid(painter.rect(), painter.color());
        return;
    }
    painter.Quad(painter.rect(), uvRect_, painter.color(), textureId_);
}

}  // namespace engine
