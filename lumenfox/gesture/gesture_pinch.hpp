#pragma once

#include "lumenfox/gesture/gesture.hpp"

namespace Lumenfox::Gesture {

// Two fingers moving apart or together: PinchValue is their distance over the distance when the
// pinch began. It does not begin when either finger starts on the interface.
class GesturePinch : public Gesture {
public:
    explicit GesturePinch(const GestureInput& a_Input) : Gesture(EGestureType::Pinch, a_Input) {}

    void CustomUpdate(float a_DeltaTime) override;

    // The scale since the pinch began (1 when the fingers are as far apart as then).
    float PinchValue() const { return pinchValue; }
    // Whether a pinch is under way.
    bool IsActive() const { return gestureActive; }

private:
    float pinchValue = 0.0f;
    bool gestureActive = false;
    float startDifference = 0.0f;
};

}  // namespace Lumenfox::Gesture
