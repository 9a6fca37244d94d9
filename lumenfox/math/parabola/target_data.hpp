#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace Lumenfox::Math::Parabola {

// What a projectile aims at.
struct TargetData {
    // The target's transform (null once the target is gone).
    engine::Ref<engine::Transform> _transform;
    // The target's constant velocity, for leading a moving target.
    engine::Vector3 _velocity{0.0f};
};

}  // namespace Lumenfox::Math::Parabola
