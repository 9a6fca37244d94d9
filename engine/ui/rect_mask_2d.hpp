#pragma once

#include "engine/core/component.hpp"

namespace engine {

// Clips the element's descendants to its rectangle (a scroll view's viewport, a list that may not
// spill over); pixels outside are neither drawn nor hit.
class RectMask2D : public Component {
protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine
