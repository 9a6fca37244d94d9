#pragma once

#include "lumenfox/gesture/gesture.hpp"

namespace Lumenfox::Gesture {

// A quick press and release of the primary pointer in one place: released within tolerance
// pixels of the press and before holdTime seconds. Presses on the interface are ignored.
class GestureTap : public Gesture {
public:
    explicit GestureTap(const GestureInput& a_Input) : Gesture(EGestureType::Tap, a_Input) {}

    void CustomUpdate(float a_DeltaTime) override;

    // Where the latest press began and ended (screen pixels).
    engine::Vector2 StartPosition() const { return startPosition; }
    engine::Vector2 EndPosition() const { return endPosition; }

private:
    engine::Vector2 startPosition{0.0f};
    engine::Vector2 endPosition{0.0f};
    float tolerance = 10.0f;
    float holdTime = 0.3f;
    float count = 0.0f;
    bool touched = false;
};

}  // namespace Lumenfox::Gesture
