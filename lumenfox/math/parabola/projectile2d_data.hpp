#pragma once

#include "engine/core/math.hpp"

namespace Lumenfox::Math::Parabola {

// Where and how a 2D projectile flies.
struct Projectile2DData {
    // The destination (x-y; z is kept from the object).
    engine::Vector3 _targetPos{0.0f};
    // Horizontal speed in units per second.
    float _speed = 10.0f;
    // Height of the apex above the straight line from start to target.
    float _arcHeight = 1.0f;
};

}  // namespace Lumenfox::Math::Parabola
