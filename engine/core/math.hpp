#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The engine's vector types: y is up, z is forward, rotations are unit quaternions.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// a + b held at the ends of the 32-bit range, the one way to add to a saved counter: the saved
// counters (coins, unlocks, levels) stop at the limit instead of wrapping round to a negative number.
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    std::int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

// A rotation from Euler angles in degrees, applied z first, then x, then y.
Quaternion EulerToQuaternion(const Vector3& degrees);

// The Euler angles in degrees of a rotation, each in [0, 360), as EulerToQuaternion takes them.
Vector3 QuaternionToEuler(const Quaternion& rotation);

}  // namespace engine
