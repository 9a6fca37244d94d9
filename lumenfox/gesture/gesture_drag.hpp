#pragma once

#include "lumenfox/gesture/gesture.hpp"

namespace Lumenfox::Gesture {

// A moving press: each frame DragValue is the movement since the previous frame. By touch (on a
// handheld device) a drag is one finger, with start and end notifications; by pointer it is the
// held left button, reported every frame while held, without start or end notifications.
class GestureDrag : public Gesture {
public:
    // a_UseTouch: follow the single finger instead of the primary pointer.
    GestureDrag(const GestureInput& a_Input, bool a_UseTouch)
        : Gesture(EGestureType::Drag, a_Input), useTouch(a_UseTouch) {}

    void CustomUpdate(float a_DeltaTime) override;

    // The movement since the previous frame (screen pixels).
    engine::Vector3 DragValue() const { return dragValue; }
    // Whether a drag is under way.
    bool IsActive() const { return touchActive; }
    // Where the finger or pointer was at the latest update.
    engine::Vector3 TouchStart() const { return touchStart; }

private:
    void UpdateTouch();
    void UpdatePointer();

    engine::Vector3 dragValue{0.0f};
    engine::Vector3 touchStart{0.0f};
    bool useTouch;
    bool touchActive = false;
};

}  // namespace Lumenfox::Gesture
