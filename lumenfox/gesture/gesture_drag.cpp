/*
 * Turns a single finger or the primary pointer into movement per frame, with useTouch choosing the
 * source. Both paths subtract the position kept in touchStart and then advance it, so listeners
 * get steps, not the distance from the press.
 */
#include "lumenfox/gesture/gesture_drag.hpp"

namespace Lumenfox::Gesture {

namespace {
engine::Vector3 At(engine::Vector2 point) { return {point.x, point.y, 0.0f}; }
}  // namespace

void GestureDrag::CustomUpdate(float /*a_DeltaTime*/) {
    if (useTouch) {
        UpdateTouch();
    } else {
        UpdatePointer();
    }
}

void GestureDrag::UpdateTouch() {
    const int touches = input.touchCount();
    if (!touchActive) {
        if (touches != 1) return;
        const engine::Touch touch = input.GetTouch(0);
        // Began is required, so a finger left over from a two-finger touch does not start a drag.
        if (touch.phase != engine::TouchPhase::Began || IsOverUI(touch.position)) return;
        touchStart = At(touch.position);
        touchActive = true;
        onGestureStarted(*this, std::nullopt);
    } else if (touches == 1) {
        // Finger x of 100, 110, 125 gives steps of 10 and 15.
        const engine::Vector3 position = At(input.GetTouch(0).position);
        dragValue = position - touchStart;
        touchStart = position;
        onReceivedGesture(*this, std::nullopt);
    } else {
        touchActive = false;
        onGestureEnded(*this, std::nullopt);
    }
}

void GestureDrag::UpdatePointer() {
    const engine::Vector3 pointer = At(input.PointerPosition());
    if (input.PointerDown() && !IsOverUI(input.PointerPosition())) {
        touchStart = pointer;
        dragValue = engine::Vector3(0.0f);
        touchActive = true;
    }
    if (touchActive) {
        dragValue = pointer - touchStart;
        onReceivedGesture(*this, std::nullopt);
        touchStart = pointer;
    }
    // Runs after the report, so the release frame still delivers its last movement before the
    // value returns to zero.
    if (input.PointerUp()) {
        dragValue = engine::Vector3(0.0f);
        touchActive = false;
    }
}

}  // namespace Lumenfox::Gesture
