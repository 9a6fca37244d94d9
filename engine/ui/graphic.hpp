#pragma once

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"

namespace engine {

// Base of the interface elements that draw: a colour and whether the pointer may hit them.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool value) { raycastTarget_ = value; }

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace engine
