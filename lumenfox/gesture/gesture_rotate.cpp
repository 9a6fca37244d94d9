#include "lumenfox/gesture/gesture_rotate.hpp"

#include <cmath>

namespace Lumenfox::Gesture {

void GestureRotate::CustomUpdate(float /*a_DeltaTime*/) {
    // The fingers are kept even when a press on the interface keeps the rotation from starting.
    if (input.touchCount() == 2 && !gestureActive) {
        touchOne = input.GetTouch(0);
        touchTwo = input.GetTouch(1);
    }
    const bool due = TwoFingerStep(gestureActive, [this](const engine::Touch& a_One, const engine::Touch& a_Two) {
        startSlope = a_One.position - a_Two.position;
    });
    if (!due) return;
    touchOne = input.GetTouch(0);
    touchTwo = input.GetTouch(1);
    currentSlope = touchOne.position - touchTwo.position;
    const engine::Vector2 s = startSlope;
    const engine::Vector2 c = currentSlope;
    const float angle = std::atan2(s.x * c.y - s.y * c.x, s.y * c.y + s.x * c.x);
    startSlope = currentSlope;
    value = angle * 57.29578f;
    onReceivedGesture(*this, std::nullopt);
}

}  // namespace Lumenfox::Gesture
