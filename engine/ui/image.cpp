/*
 * Turns an image's settings into draw calls on the painter. Image::Populate first settles the
 * screen rectangle and the atlas region to sample, then picks one way to draw: nine slices, a
 * styled panel, a single rectangle or a partial fill. The sprite look-up is kept in the component
 * and tied to the atlas's generation, so drawing can change the component's state. RawImage
 * bypasses that look-up and draws one rectangle with its own texture id.
 */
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
    // Angle 0 gives (0, -1), the bottom, and a quarter turn gives (-1, 0), the left. Dividing by
    // the larger component pushes the point out from the circle to the square, so 45 degrees lands
    // on the corner (-1, -1).
    Vector2 d(-std::sin(radians), -std::cos(radians));
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

// Fills clockwise from the bottom: up to four wedges, one per quarter turn.
void RadialFill(UiPainter& painter, const Rect& screen, const Rect& uv, float amount, Color color, int page) {
    constexpr float kQuarter = 1.57079632679f;
    // Quarter q runs from kMids[q] past kCorners[q] to kMids[q + 1], so both tables must keep the
    // same clockwise order.
    static constexpr std::array<Vector2, 4> kMids{{{0, -1}, {-1, 0}, {0, 1}, {1, 0}}};
    static constexpr std::array<Vector2, 4> kCorners{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    // An amount of 0.4 ends 1.6 quarters round: one full quarter, then a partial one that has
    // passed its corner.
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
            // Up to the corner the wedge is a triangle, with mid repeated to make four points.
            // Beyond it the corner has to be a point of its own, or the edge from p to mid would
            // cut it off.
            n = end - start <= kQuarter * 0.5f ? std::array<Vector2, 4>{Vector2(0.0f), p, mid, mid}
                                               : std::array<Vector2, 4>{Vector2(0.0f), p, corner, mid};
        }
        std::array<Vector2, 4> corners, uvs;
        // The same normalised points are mapped into both rectangles, so the fill uncovers the
        // picture without distorting it.
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = At(screen, n[i]);
            uvs[i] = At(uv, n[i]);
        }
        painter.Polygon(corners, uvs, color, page);
    }
}

// Cuts [a, b] at the two border widths, shrunk in proportion when they do not fit.
std::array<float, 4> Cuts(float start, float length, float low, float high) {
    const float total = low + high;
    // Borders of 30 and 10 in a length of 20 are both halved to 15 and 5, so the two inner cuts
    // meet at 15 instead of crossing.
    if (total > length && total > 0.0f) {
        low *= length / total;
        high *= length / total;
    }
    return {start, start + low, start + length - high, start + length};
}

}  // namespace

NineSlice ComputeNineSlice(const Rect& screen, SpriteBorder px, const Rect& uv, SpriteBorder border) {
    NineSlice out;
    const auto xs = Cuts(screen.x, screen.width, std::max(px.left, 0.0f), std::max(px.right, 0.0f));
    const auto ys = Cuts(screen.y, screen.height, std::max(px.bottom, 0.0f), std::max(px.top, 0.0f));
    // The texture cuts are not shrunk with the screen cuts: a squeezed border still shows its
    // whole part of the picture, only smaller.
    const std::array<float, 4> us{uv.x, uv.x + border.left, uv.xMax() - border.right, uv.xMax()};
    const std::array<float, 4> vs{uv.y, uv.y + border.bottom, uv.yMax() - border.top, uv.yMax()};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const float w = xs[column + 1] - xs[column], h = ys[row + 1] - ys[row];
            // Empty pieces are skipped and the others packed, so only the first count entries are
            // filled and an index does not identify a position. Without left and right borders,
            // for instance, only the middle column remains.
            if (w <= 0.0f || h <= 0.0f) continue;
            const auto i = static_cast<std::size_t>(out.count++);
            out.screen[i] = {xs[column], ys[row], w, h};
            out.uv[i] = {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
        }
    }
    return out;
}

void Image::PopulatePanel(UiPainter& painter, const Rect& screen, const Rect* uv, int page) {
    // A mirrored element can have a negative scale, but radii and widths must stay positive. The
    // smaller axis sets the unit, so that an uneven scale keeps corners round.
    const Vector2 scale = glm::abs(painter.scale());
    const float unit = std::min(scale.x, scale.y);
    const float radius = cornerRadius_ * unit;
    // The order is shadow, border, then interior, each added over the one before.
    if (shadow_.color.a > 0.0f) {
        const Color shade = painter.Shade(shadow_.color);
        const Rect cast{screen.x + shadow_.offset.x * scale.x, screen.y + shadow_.offset.y * scale.y, screen.width,
                        screen.height};
        painter.RoundedRect(cast, radius, shade, shade, shadow_.softness * unit);
    }
    Rect inner = screen;
    float innerRadius = radius;
    // Held to half the shorter side, so the inner rectangle never gets a negative size: a 100 by
    // 20 panel has a border of at most 10.
    const float border = std::min(borderWidth_ * unit, std::min(screen.width, screen.height) * 0.5f);
    if (border > 0.0f) {
        const Color edge = painter.Shade(borderColor_);
        // The border is a full shape in the edge colour that the interior then covers, leaving a
        // ring.
        painter.RoundedRect(screen, radius, edge, edge);
        inner = {screen.x + border, screen.y + border, screen.width - 2.0f * border, screen.height - 2.0f * border};
        // Taking the border off the radius keeps both curves concentric: radius 12 with border 4
        // leaves 8.
        innerRadius = std::max(radius - border, 0.0f);
    }
    const Color top = painter.color();
    const Color bottom = gradient_ ? painter.Shade(gradientBottom_) : top;
    if (uv) {
        // The picture keeps its whole texture rectangle inside the border.
        painter.RoundedRect(inner, innerRadius, bottom, top, 0.0f, uv, page);
    } else {
        painter.RoundedRect(inner, innerRadius, bottom, top);
    }
}

void Image::Populate(UiPainter& painter) {
    UiAtlas& atlas = painter.atlas();
    Rect uv = atlas.WhiteUv();
    int page = 0;
    bool pictured = false;
    SpriteBorder slices{};
    Rect region{};
    Rect screen = painter.rect();
    if (!sprite_.empty()) {
        // An index belongs to one generation of the atlas. A failed search is remembered too, so a
        // missing name is not searched for again until the generation differs.
        if (spriteGeneration_ != atlas.spriteGeneration()) {
            spriteIndex_ = atlas.FindSprite(sprite_);
            spriteGeneration_ = atlas.spriteGeneration();
            // The flag outlasts generation changes and is cleared only when the name changes.
            if (spriteIndex_ < 0 && !warnedMissing_) {
                Debug::LogWarning("Sprite '" + sprite_ + "' is not in the interface atlas; drawing a plain colour", this);
                warnedMissing_ = true;
            }
        }
        if (spriteIndex_ >= 0) {
            region = atlas.SpriteRegion(spriteIndex_);
            page = atlas.SpritePage(spriteIndex_);
            slices = atlas.SpriteBorders(spriteIndex_);
            uv = atlas.ToUv(region, page);
            pictured = true;
            if (preserveAspect_ && region.height > 0.0f && screen.height > 0.0f) {
                // The largest rectangle of the sprite's shape that fits, centred.
                const float aspect = region.width / region.height;
                // A sprite twice as wide as high in 300 by 100 becomes 200 by 100, moved in by 50
                // on the left.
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
    // A sliced image without a sprite or without borders falls through and is drawn like a simple
    // one.
    if (type_ == ImageType::Sliced && pictured && !slices.empty()) {
        const Vector2 scale = glm::abs(painter.scale()) * sliceScale_;
        const SpriteBorder px{slices.left * scale.x, slices.bottom * scale.y, slices.right * scale.x, slices.top * scale.y};
        // Converts border pixels to texture units: if a region 64 wide spans 0.125, a border of 8
        // covers 8 * 0.125 / 64 = 0.015625.
        const float su = uv.width / region.width, sv = uv.height / region.height;
        const SpriteBorder fractions{slices.left * su, slices.bottom * sv, slices.right * su, slices.top * sv};
        const NineSlice nine = ComputeNineSlice(screen, px, uv, fractions);
        for (int i = 0; i < nine.count; ++i)
            painter.AtlasQuad(nine.screen[static_cast<std::size_t>(i)], nine.uv[static_cast<std::size_t>(i)], color, page);
        return;
    }
    // A completely filled image takes the simple path, so a styled one regains its full panel
    // here.
    if (type_ != ImageType::Filled || fillAmount_ >= 1.0f) {
        if (Styled()) {
            PopulatePanel(painter, screen, pictured ? &uv : nullptr, page);
            return;
        }
        if (pictured)
            painter.AtlasQuad(screen, uv, color, page);
        else
            painter.Solid(screen, color);
        return;
    }
    // An empty fill adds nothing at all, not even the shadow or border.
    if (fillAmount_ <= 0.0f) return;
    if (Styled() && !pictured && fillMethod_ != FillMethod::Radial360) {
        // A styled bar fills as a panel of its filled part, so its rounded ends stay rounded.
        Rect part = screen;
        if (fillMethod_ == FillMethod::Horizontal)
            part.width *= fillAmount_;
        else
            part.height *= fillAmount_;
        PopulatePanel(painter, part, nullptr, page);
        return;
    }
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            // Rectangle and texture are cut by the same fraction, so the picture is revealed
            // rather than squeezed: at 0.5 the left half shows the left half.
            painter.AtlasQuad({screen.x, screen.y, screen.width * fillAmount_, screen.height},
                              {uv.x, uv.y, uv.width * fillAmount_, uv.height}, color, page);
            break;
        case FillMethod::Vertical:
            painter.AtlasQuad({screen.x, screen.y, screen.width, screen.height * fillAmount_},
                              {uv.x, uv.y, uv.width, uv.height * fillAmount_}, color, page);
            break;
        case FillMethod::Radial360: RadialFill(painter, screen, uv, fillAmount_, color, page); break;
    }
}

void RawImage::Populate(UiPainter& painter) {
    // This id marks the atlas, so there is no separate texture to sample and the rectangle is
    // drawn in plain colour.
    if (textureId_ == UiDrawList::kAtlasTexture) {
        painter.Solid(painter.rect(), painter.color());
        return;
    }
    painter.Quad(painter.rect(), uvRect_, painter.color(), textureId_);
}

}  // namespace engine
