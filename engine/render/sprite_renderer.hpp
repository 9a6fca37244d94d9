#pragma once

#include <memory>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"

namespace engine {

class Texture;

// A flat picture in the scene, facing its object's forward axis, tinted by a colour.
class SpriteRenderer : public Component {
public:
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    const std::shared_ptr<Texture>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<Texture> value) { sprite_ = std::move(value); }
    bool flipX() const { return flipX_; }
    void flipX(bool value) { flipX_ = value; }

private:
    Color color_ = Color::White();
    std::shared_ptr<Texture> sprite_;
    bool flipX_ = false;
};

}  // namespace engine
