#pragma once

#include "engine/core/math.hpp"

namespace engine {

// One point where two colliders touch, as one of them sees it.
struct ContactPoint {
    // Where the surfaces meet, in world space.
    Vector3 point{0.0f};
    // Unit normal pointing from the other collider towards this one.
    Vector3 normal{0.0f};
    // Distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
};

}  // namespace engine
