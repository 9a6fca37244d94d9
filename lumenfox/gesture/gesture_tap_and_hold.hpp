#pragma once

#include "lumenfox/gesture/gesture.hpp"

namespace Lumenfox::Gesture {

// The primary pointer held still (within tolerance pixels) for holdTime seconds: reported once
// per hold. Moving further cancels the hold; the interface is not tested for this kind.
class GestureTapAndHold : public Gesture {
public:
    explicit GestureTapAndHold(const GestureInput& a_Input) : Gesture(EGestureType::TapAndHold, a_Input) {}

    void CustomUpdate(float a_DeltaTime) override;

    // Where the hold began (screen pixels).
    engine::Vector2 StartPosition() const { return startPosition; }
    // Seconds held so far.
    float HeldTime() const { return count; }

private:
    void Reset();

    engine::Vector2 startPosition{0.0f};
    float tolerance = 5.0f;
    float holdTime = 3.0f;
    float count = 0.0f;
    bool touched = false;
};

}  // namespace Lumenfox::Gesture
