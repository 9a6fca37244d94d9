#pragma once

#include <optional>

#include "lumenfox/gesture/swipe.hpp"

namespace Lumenfox::Gesture {

class Gesture;

// A listener of recognised gestures. a_Gesture is the recogniser (read its values there); a_Data
// is the direction for swipes and empty for every other kind. A listener unregisters from the
// GestureHandler before it goes.
class IGesture {
public:
    virtual ~IGesture() = default;

    // The gesture began (drag by touch, pinch, rotate).
    virtual void OnGestureStart(Gesture& a_Gesture, std::optional<Swipe> a_Data) = 0;
    // The gesture happened or moved on.
    virtual void ReceivedGesture(Gesture& a_Gesture, std::optional<Swipe> a_Data) = 0;
    // The gesture ended (drag by touch, pinch, rotate).
    virtual void OnGestureEnded(Gesture& a_Gesture, std::optional<Swipe> a_Data) = 0;
};

}  // namespace Lumenfox::Gesture
