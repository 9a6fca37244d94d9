#include "lumenfox/math/parabola/facing.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace Lumenfox::Math::Parabola {

void FaceAlong(engine::Transform& transform, const engine::Vector3& direction) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    const engine::Vector3 forward = direction / length;
    // Straight up or down there is no horizon to keep: take +z as the up hint instead.
    const engine::Vector3 up = std::abs(forward.y) > 0.9999f ? engine::Vector3(0, 0, 1) : engine::Vector3(0, 1, 0);
    transform.rotation(glm::quatLookAtLH(forward, up));
}

}  // namespace Lumenfox::Math::Parabola
