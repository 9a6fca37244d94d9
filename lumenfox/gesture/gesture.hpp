#pragma once

#include <optional>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/math.hpp"
#include "lumenfox/gesture/e_gesture_type.hpp"
#include "lumenfox/gesture/gesture_input.hpp"
#include "lumenfox/gesture/i_gesture.hpp"
#include "lumenfox/gesture/swipe.hpp"

namespace Lumenfox::Gesture {

// Base of the recognisers: the kind, the listeners (each held once, notified in registration
// order) and whether a press on an interface element is ignored. A recogniser reads the input
// it was made with and is driven once a frame through CustomUpdate.
class Gesture {
public:
    virtual ~Gesture() = default;
    Gesture(const Gesture&) = delete;
    Gesture& operator=(const Gesture&) = delete;

    // The kind this recogniser recognises.
    EGestureType GestureType;
    // The listeners, in registration order.
    std::vector<IGesture*> IGestureSubscribers;
    // When true, a press that lands on an interface element is ignored.
    bool RayCastUI = true;

    // Adds a listener unless it is already held (or null).
    virtual void AddInterfaceObject(IGesture* a_InterfaceObject);
    // Removes a listener; one not held is ignored.
    virtual void RemoveInterfaceObject(IGesture* a_InterfaceObject);
    // One frame of recognition; a_DeltaTime is the frame time in seconds.
    virtual void CustomUpdate(float a_DeltaTime);
    // Tell every listener, in order, that the gesture started, moved on or ended.
    virtual void onGestureStarted(Gesture& a_Gesture, std::optional<Swipe> a_Data);
    virtual void onReceivedGesture(Gesture& a_Gesture, std::optional<Swipe> a_Data);
    virtual void onGestureEnded(Gesture& a_Gesture, std::optional<Swipe> a_Data);

protected:
    Gesture(EGestureType a_Type, const GestureInput& a_Input) : GestureType(a_Type), input(a_Input) {}

    // The two-finger life of pinch and rotate: begins (a_OnBegin with fingers 0 and 1, then the start
    // notification) when exactly two fingers are down and neither is on the interface, and ends
    // (the end notification) when fewer than two remain. True when the gesture is under way with
    // two or more fingers, so this frame's reading is due.
    template <class OnBegin>
    bool TwoFingerStep(bool& a_Active, OnBegin&& a_OnBegin) {
        const int touches = input.touchCount();
        if (touches == 2 && !a_Active) {
            const engine::Touch one = input.GetTouch(0);
            const engine::Touch two = input.GetTouch(1);
            if (!IsOverUI(one.position) && !IsOverUI(two.position)) {
                a_Active = true;
                a_OnBegin(one, two);
                onGestureStarted(*this, std::nullopt);
            }
        }
        if (!a_Active) return false;
        if (touches < 2) {
            a_Active = false;
            onGestureEnded(*this, std::nullopt);
            return false;
        }
        return true;
    }

    // Whether the point is on an interface element, when this recogniser cares.
    bool IsOverUI(engine::Vector2 a_ScreenPoint) const { return RayCastUI && input.IsOverInterface(a_ScreenPoint); }

    const GestureInput& input;

private:
    using Slot = void (IGesture::*)(Gesture&, std::optional<Swipe>);
    void Notify(Slot a_Slot, Gesture& a_Gesture, std::optional<Swipe> a_Data);
};

}  // namespace Lumenfox::Gesture
