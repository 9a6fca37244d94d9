#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_atlas.hpp"

namespace engine {

class Texture;

// How an image covers its rectangle: stretched whole, filled to a fraction, or in nine slices (the
// sprite's borders keep their size, the middle stretches).
enum class ImageType { Simple, Filled, Sliced };
// The direction in which a filled image fills: from the left, from the bottom, or clockwise
// around the centre starting at the bottom.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// The nine pieces of a sliced picture: screen and texture rectangles, row by row from the bottom
// left; pieces of no area are left out.
struct NineSlice {
    std::array<Rect, 9> screen{};
    std::array<Rect, 9> uv{};
    int count = 0;
};
// Slices a rectangle whose borders (left, bottom, right, top) are that many pixels on screen and
// cover those fractions of the picture's texture rectangle. Borders wider than the rectangle
// shrink in proportion, so that the corners never overlap.
NineSlice ComputeNineSlice(const Rect& screen, SpriteBorder borderPixels, const Rect& uv, SpriteBorder borderUv);

// An interface picture: a sprite (by name in the atlas, or a texture) or a plain colour, optionally
// filled to a fraction or sliced in nine. A sprite name the atlas does not hold draws as a plain
// colour, with one warning. A simple image can be drawn as a panel: rounded corners, a border, a
// vertical gradient and a soft drop shadow, all crisp at any size (the interface shader draws them
// from their distance fields); a panel filled along x or y draws as a panel of its filled part, so
// a bar's rounded ends stay rounded. Lengths are in reference units, scaled with the canvas.
class Image : public Graphic {
public:
    // A drop shadow: offset (x right, y down is negative y), blur width and colour.
    struct Shadow {
        Vector2 offset{0.0f, -8.0f};
        float softness = 12.0f;
        Color color = Color::Clear();
    };

    const std::string& sprite() const { return sprite_; }
    void sprite(std::string name) {
        if (name == sprite_) return;
        sprite_ = std::move(name);
        spriteGeneration_ = 0;
        warnedMissing_ = false;
    }
    ImageType type() const { return type_; }
    void type(ImageType value) { type_ = value; }
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod value) { fillMethod_ = value; }
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float value) { fillAmount_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool value) { preserveAspect_ = value; }

    // The corner radius of the panel shape (0: square corners).
    float cornerRadius() const { return cornerRadius_; }
    void cornerRadius(float value) { cornerRadius_ = value < 0.0f ? 0.0f : value; }
    // A border inside the edge (0: none).
    float borderWidth() const { return borderWidth_; }
    Color borderColor() const { return borderColor_; }
    void border(float width, Color color) {
        borderWidth_ = width < 0.0f ? 0.0f : width;
        borderColor_ = color;
    }
    // A vertical gradient from the image's colour at the top to this colour at the bottom.
    bool hasGradient() const { return gradient_; }
    Color gradientBottom() const { return gradientBottom_; }
    void gradient(Color bottom) {
        gradient_ = true;
        gradientBottom_ = bottom;
    }
    void clearGradient() { gradient_ = false; }
    // The drop shadow (a clear colour draws none).
    const Shadow& shadow() const { return shadow_; }
    void shadow(const Shadow& value) { shadow_ = value; }
    // Reference units per sprite pixel for the borders of a sliced image.
    float sliceScale() const { return sliceScale_; }
    void sliceScale(float value) { sliceScale_ = value > 0.0f ? value : 1.0f; }

    // Adds the picture's quads (or, for a radial fill, its wedges) to the painter's draw list.
    void Populate(UiPainter& painter) override;

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
    float cornerRadius_ = 0.0f;
    float borderWidth_ = 0.0f;
    Color borderColor_ = Color::Black();
    bool gradient_ = false;
    Color gradientBottom_ = Color::White();
    Shadow shadow_{};
    float sliceScale_ = 1.0f;

    bool Styled() const { return cornerRadius_ > 0.0f || borderWidth_ > 0.0f || gradient_ || shadow_.color.a > 0.0f; }
    void PopulatePanel(UiPainter& painter, const Rect& screen, const Rect* uv, int page);

    // The atlas look-up of the sprite, redone when the atlas's pictures change.
    int spriteIndex_ = -1;
    std::uint64_t spriteGeneration_ = 0;
    bool warnedMissing_ = false;
};

// An interface picture drawn from a whole texture (a downloaded image, say).
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void texture(std::shared_ptr<Texture> value) { texture_ = std::move(value); }
    // The renderer's id for the texture (any value but UiDrawList::kAtlasTexture); 0 draws a
    // plain colour. Set by whoever uploads the texture.
    std::uint32_t textureId() const { return textureId_; }
    void textureId(std::uint32_t value) { textureId_ = value; }
    // The part of the texture shown, in texture coordinates.
    Rect uvRect() const { return uvRect_; }
    void uvRect(Rect value) { uvRect_ = value; }

    // Adds one quad sampling the texture (its own batch, as it is not the atlas).
    void Populate(UiPainter& painter) override;

private:
    std::shared_ptr<Texture> texture_;
    std::uint32_t textureId_ = 0;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
