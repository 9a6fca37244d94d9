#pragma once

namespace Lumenfox::Gesture {

// The direction of a swipe.
enum class Swipe { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, UpLeft = 5, UpRight = 6, DownLeft = 7, DownRight = 8 };

// The direction's name, for log lines and the demo.
const char* ToString(Swipe a_Direction);

}  // namespace Lumenfox::Gesture
