#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/rect.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

class Texture;

// How an image covers its rectangle.
enum class ImageType { Simple, Filled };
// The direction in which a filled image fills: from the left, from the bottom, or clockwise
// around the centre starting at the bottom.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// An interface picture: a sprite (by name in the atlas, or a texture) or a plain colour, optionally
// filled to a fraction. A sprite name the atlas does not hold draws as a plain colour, with one
// warning.
class Image : public Graphic {
public:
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

    // Adds the picture's quads (or, for a radial fill, its wedges) to the painter's draw list.
    void Populate(UiPainter& painter) override;

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;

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
