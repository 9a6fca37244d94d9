#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class GlyphCache;
class RectTransform;

// Sizes its element to its content each frame, before the element is placed: to what its layout
// group's children need (padding included), or, without a group, to its text's extent (a text
// fitted in width should not wrap: set its horizontal overflow to Overflow).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit() const { return horizontal_; }
    void horizontalFit(FitMode value) { horizontal_ = value; }
    FitMode verticalFit() const { return vertical_; }
    void verticalFit(FitMode value) { vertical_ = value; }

    // The content's size, -1 on an axis it cannot measure (no group and no text).
    Vector2 PreferredSize(RectTransform& self) const;
    // Applies the fit to the element's size.
    void Fit(RectTransform& self) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace engine
