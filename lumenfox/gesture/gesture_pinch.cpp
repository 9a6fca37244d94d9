#include "lumenfox/gesture/gesture_pinch.hpp"

#include <glm/geometric.hpp>

namespace Lumenfox::Gesture {

void GesturePinch::CustomUpdate(float /*a_DeltaTime*/) {
    const int touches = input.touchCount();
    if (touches == 2 && !gestureActive) {
        const engine::Vector2 a = input.GetTouch(0).position;
        const engine::Vector2 b = input.GetTouch(1).position;
        if (!IsOverUI(a) && !IsOverUI(b)) {
            gestureActive = true;
            startDifference = glm::distance(a, b);
            onGestureStarted(*this, std::nullopt);
        }
    }
    if (!gestureActive) return;
    if (touches < 2) {
        gestureActive = false;
        onGestureEnded(*this, std::nullopt);
        return;
    }
    const float difference = glm::distance(input.GetTouch(0).position, input.GetTouch(1).position);
    if (startDifference != 0.0f) pinchValue = difference / startDifference;
    onReceivedGesture(*this, std::nullopt);
}

}  // namespace Lumenfox::Gesture
