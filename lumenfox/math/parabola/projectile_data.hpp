#pragma once

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "lumenfox/math/parabola/target_data.hpp"

namespace Lumenfox::Math::Parabola {

// How a projectile is aimed and launched.
struct ProjectileData {
    // Which solver aims.
    enum class EAimMode {
        // Fixed launch speed under a given gravity.
        Normal = 0,
        // Fixed horizontal speed and apex; the gravity follows from them.
        Lateral = 1,
    };

    // Launch speed in Normal mode; horizontal speed in Lateral mode.
    float _projSpeed = 1.0f;
    // Gravity magnitude of Normal mode.
    float _gravity = 0.0f;
    // Lateral mode: apex height above the higher of launch point and impact point.
    float _arcPeak = 0.0f;
    // The launch point: the motion starts at its position.
    engine::Ref<engine::Transform> _projectile;
    // Which solver aims.
    EAimMode _aimMode = EAimMode::Lateral;
    // The target.
    TargetData _targetData;
};

}  // namespace Lumenfox::Math::Parabola
