/*
 * Times a press that began off the interface and reports it on release if the pointer stayed near
 * its start.
 */
#include "lumenfox/gesture/gesture_tap.hpp"

#include <glm/geometric.hpp>

namespace Lumenfox::Gesture {

void GestureTap::CustomUpdate(float a_DeltaTime) {
    const engine::Vector2 pointer = input.PointerPosition();
    if (input.PointerDown() && !IsOverUI(pointer)) {
        touched = true;
        startPosition = pointer;
    } else if (input.PointerUp() && touched) {
        touched = false;
        count = 0.0f;
        endPosition = pointer;
        if (glm::distance(startPosition, endPosition) <= tolerance) {
            onReceivedGesture(*this, std::nullopt);
            return;
        }
    }
    // The press frame's time already counts, while a release is judged above before its own
    // frame's time is added.
    if (touched) {
        count += a_DeltaTime;
        // Held this long it is a press, not a tap.
        if (count >= holdTime) {
            touched = false;
            count = 0.0f;
        }
    }
}

}  // namespace Lumenfox::Gesture
