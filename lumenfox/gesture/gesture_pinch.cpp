/*
 * Turns the distance between two fingers into a scale by storing it when the pinch begins and
 * dividing later distances by it.
 */
#include "lumenfox/gesture/gesture_pinch.hpp"

#include <glm/geometric.hpp>

namespace Lumenfox::Gesture {

void GesturePinch::CustomUpdate(float /*a_DeltaTime*/) {
    const bool due = TwoFingerStep(gestureActive, [this](const engine::Touch& a_One, const engine::Touch& a_Two) {
        startDifference = glm::distance(a_One.position, a_Two.position);
    });
    if (!due) return;
    const float difference = glm::distance(input.GetTouch(0).position, input.GetTouch(1).position);
    // A pinch that began with both fingers on one point keeps the previous value; 100 pixels grown
    // to 150 gives 1.5.
    if (startDifference != 0.0f) pinchValue = difference / startDifference;
    onReceivedGesture(*this, std::nullopt);
}

}  // namespace Lumenfox::Gesture
