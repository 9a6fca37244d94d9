#pragma once

#include "engine/core/math.hpp"

namespace Lumenfox::Gesture {

// The screen directions a swipe is compared with (y up). The diagonals are not normalised.
struct CardinalDirection {
    static inline const engine::Vector2 Up{0.0f, 1.0f};
    static inline const engine::Vector2 Down{0.0f, -1.0f};
    static inline const engine::Vector2 Right{1.0f, 0.0f};
    static inline const engine::Vector2 Left{-1.0f, 0.0f};
    static inline const engine::Vector2 UpRight{1.0f, 1.0f};
    static inline const engine::Vector2 UpLeft{-1.0f, 1.0f};
    static inline const engine::Vector2 DownRight{1.0f, -1.0f};
    static inline const engine::Vector2 DownLeft{-1.0f, -1.0f};
};

}  // namespace Lumenfox::Gesture
