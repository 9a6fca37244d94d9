#pragma once

#include <memory>
#include <string>

#include "engine/ui/graphic.hpp"

namespace engine {

class Texture;

// How an image covers its rectangle.
enum class ImageType { Simple, Filled };
// The direction in which a filled image fills.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// An interface picture: a sprite (by name in the atlas, or a texture) or a plain colour, optionally
// filled to a fraction.
class Image : public Graphic {
public:
    const std::string& sprite() const { return sprite_; }
    void sprite(std::string name) { sprite_ = std::move(name); }
    ImageType type() const { return type_; }
    void type(ImageType value) { type_ = value; }
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod value) { fillMethod_ = value; }
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float value) { fillAmount_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool value) { preserveAspect_ = value; }

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

// An interface picture drawn from a whole texture (a downloaded image, say).
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void texture(std::shared_ptr<Texture> value) { texture_ = std::move(value); }

private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
