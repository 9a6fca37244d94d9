#pragma once

#include "engine/core/input.hpp"
#include "lumenfox/gesture/gesture.hpp"

namespace Lumenfox::Gesture {

// Two fingers turning about each other: Value is the angle in degrees turned since the previous
// frame, counter-clockwise positive. It does not begin when either finger starts on the interface.
class GestureRotate : public Gesture {
public:
    explicit GestureRotate(const GestureInput& a_Input) : Gesture(EGestureType::Rotate, a_Input) {}

    void CustomUpdate(float a_DeltaTime) override;

    // Degrees turned since the previous frame.
    float Value() const { return value; }
    // Whether a rotation is under way.
    bool IsActive() const { return gestureActive; }
    // The two fingers as of the latest update.
    const engine::Touch& TouchOne() const { return touchOne; }
    const engine::Touch& TouchTwo() const { return touchTwo; }

private:
    float value = 0.0f;
    engine::Touch touchOne;
    engine::Touch touchTwo;
    engine::Vector2 startSlope{0.0f};
    engine::Vector2 currentSlope{0.0f};
    bool gestureActive = false;
};

}  // namespace Lumenfox::Gesture
