#pragma once

namespace Lumenfox::Gesture {

// The kinds of gesture a listener can register for.
enum class EGestureType { None = 0, Tap = 1, TapAndHold = 2, Swipe = 3, Drag = 4, Rotate = 5, Pinch = 6 };

// The kind's name, for log lines and the demo.
const char* ToString(EGestureType a_Type);

}  // namespace Lumenfox::Gesture
