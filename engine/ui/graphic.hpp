#pragma once

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"

namespace engine {

class UiPainter;

// Base of the interface elements that draw: a colour and whether the pointer may hit them.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool value) { raycastTarget_ = value; }

    // A colour multiplier owned by the controls (pressed, disabled tints; a toggle's mark), kept
    // apart from color() so that a control's state and a tween of the colour never overwrite each other.
    Color controlTint() const { return controlTint_; }
    void controlTint(Color value) { controlTint_ = value; }

    // Adds this element's quads for the rectangle and colour the painter holds; the interface
    // system calls it while it builds the frame's draw list.
    virtual void Populate(UiPainter& painter);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Color color_ = Color::White();
    Color controlTint_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace engine
