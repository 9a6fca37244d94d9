#include "lumenfox/gesture/gesture_rotate.hpp"

#include <cmath>

namespace Lumenfox::Gesture {

void GestureRotate::CustomUpdate(float /*a_DeltaTime*/) {
    const int touches = input.touchCount();
    if (touches == 2 && !gestureActive) {
        touchOne = input.GetTouch(0);
        touchTwo = input.GetTouch(1);
        if (!IsOverUI(touchOne.position) && !IsOverUI(touchTwo.position)) {
            gestureActive = true;
            startSlope = touchOne.position - touchTwo.position;
            onGestureStarted(*this, std::nullopt);
        }
    }
    if (!gestureActive) return;
    if (touches < 2) {
        gestureActive = false;
        onGestureEnded(*this, std::nullopt);
        return;
    }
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
