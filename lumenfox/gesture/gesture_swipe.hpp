#pragma once

#include "lumenfox/gesture/gesture.hpp"

namespace Lumenfox::Gesture {

// A press and release at least minSwipeLength centimetres apart, by the first touch or the left
// mouse button, reported as Up, Down, Right or Left. Detection runs when a query asks (the
// per-frame update does nothing), and a swipe is reported once however often it is queried.
class GestureSwipe : public Gesture {
public:
    // a_Dpcm: the screen's dots per centimetre.
    GestureSwipe(const GestureInput& a_Input, float a_Dpcm) : Gesture(EGestureType::Swipe, a_Input), dpcm(a_Dpcm) {}

    // Whether the latest detection found a direction (runs no detection).
    bool IsSwiping() const { return swipeDirection != Swipe::None; }
    // Each runs the detection once, then compares the direction.
    bool IsSwipingUp() { return Is(Swipe::Up); }
    bool IsSwipingDown() { return Is(Swipe::Down); }
    bool IsSwipingLeft() { return Is(Swipe::Left); }
    bool IsSwipingRight() { return Is(Swipe::Right); }
    bool IsSwipingUpLeft() { return Is(Swipe::UpLeft); }
    bool IsSwipingUpRight() { return Is(Swipe::UpRight); }
    bool IsSwipingDownLeft() { return Is(Swipe::DownLeft); }
    bool IsSwipingDownRight() { return Is(Swipe::DownRight); }

    // The direction of the latest detection.
    Swipe SwipeDirection() const { return swipeDirection; }
    // Where the swipe began and ended (screen pixels).
    engine::Vector2 FirstPressPos() const { return firstPressPos; }
    engine::Vector2 SecondPressPos() const { return secondPressPos; }
    // When the swipe began (engine time, seconds).
    double SwipeStartTime() const { return swipeStartTime; }
    // The screen's dots per centimetre.
    float Dpcm() const { return dpcm; }

private:
    bool Is(Swipe a_Direction) {
        DetectSwipe();
        return swipeDirection == a_Direction;
    }
    void DetectSwipe();

    engine::Vector2 firstPressPos{0.0f};
    engine::Vector2 secondPressPos{0.0f};
    float minSwipeLength = 0.5f;
    float dpcm;
    double swipeStartTime = 0.0;
    bool swipeEnded = false;
    Swipe swipeDirection = Swipe::None;
};

}  // namespace Lumenfox::Gesture
