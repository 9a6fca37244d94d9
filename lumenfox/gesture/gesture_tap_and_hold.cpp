/*
 * Adds up the time since a press and reports once it is long enough, dropping the hold on release
 * or movement.
 */
#include "lumenfox/gesture/gesture_tap_and_hold.hpp"

#include <glm/geometric.hpp>

namespace Lumenfox::Gesture {

void GestureTapAndHold::Reset() {
    touched = false;
    count = 0.0f;
}

void GestureTapAndHold::CustomUpdate(float a_DeltaTime) {
    const engine::Vector2 pointer = input.PointerPosition();
    if (input.PointerDown()) {
        touched = true;
        startPosition = pointer;
    } else if (input.PointerUp()) {
        if (touched) Reset();
        return;
    }
    if (!touched) return;
    // Measured from the press, not from the previous frame, so a slow drift cancels too.
    if (glm::distance(pointer, startPosition) > tolerance) {
        Reset();
        return;
    }
    count += a_DeltaTime;
    if (count >= holdTime) {
        // Reset comes first: listeners read a HeldTime of 0, and only a new press can report
        // again.
        Reset();
        onReceivedGesture(*this, std::nullopt);
    }
}

}  // namespace Lumenfox::Gesture
