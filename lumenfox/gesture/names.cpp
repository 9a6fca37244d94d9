/*
 * Maps the gesture kinds and swipe directions to fixed names through one switch per enum,
 * returning string literals that the caller neither frees nor changes.
 */
#include "lumenfox/gesture/e_gesture_type.hpp"
#include "lumenfox/gesture/swipe.hpp"

namespace Lumenfox::Gesture {

const char* ToString(EGestureType a_Type) {
    switch (a_Type) {
        case EGestureType::None: return "None";
        case EGestureType::Tap: return "Tap";
        case EGestureType::TapAndHold: return "TapAndHold";
        case EGestureType::Swipe: return "Swipe";
        case EGestureType::Drag: return "Drag";
        case EGestureType::Rotate: return "Rotate";
        case EGestureType::Pinch: return "Pinch";
    }
    // Reached only by a number cast to the enum that matches no enumerator. With no default case,
    // compilers can warn when a new enumerator lacks a name.
    return "?";
}

const char* ToString(Swipe a_Direction) {
    switch (a_Direction) {
        case Swipe::None: return "None";
        case Swipe::Up: return "Up";
        case Swipe::Down: return "Down";
        case Swipe::Left: return "Left";
        case Swipe::Right: return "Right";
        case Swipe::UpLeft: return "UpLeft";
        case Swipe::UpRight: return "UpRight";
        case Swipe::DownLeft: return "DownLeft";
        case Swipe::DownRight: return "DownRight";
    }
    // The same fallback for directions, so the result is never null.
    return "?";
}

}  // namespace Lumenfox::Gesture
