#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The engine's vector types: y is up, z is forward, rotations are unit quaternions.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// A rotation from Euler angles in degrees, applied z first, then x, then y.
Quaternion EulerToQuaternion(const Vector3& degrees);

// The Euler angles in degrees of a rotation, each in [0, 360), as EulerToQuaternion takes them.
Vector3 QuaternionToEuler(const Quaternion& rotation);

}  // namespace engine
