#pragma once

#include <memory>
#include <string>

#include "engine/core/color.hpp"

namespace engine {

class Texture;

// How a surface looks: a colour (with opacity, blended when below 1), an optional texture.
class Material {
public:
    Material() = default;
    explicit Material(Color color) : color_(color) {}

    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    const std::shared_ptr<Texture>& mainTexture() const { return texture_; }
    void mainTexture(std::shared_ptr<Texture> value) { texture_ = std::move(value); }
    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    // Drawn with alpha blending after the opaque surfaces.
    bool transparent() const { return transparent_ || color_.a < 1.0f; }
    void transparent(bool value) { transparent_ = value; }

private:
    Color color_ = Color::White();
    std::shared_ptr<Texture> texture_;
    std::string name_;
    bool transparent_ = false;
};

}  // namespace engine
