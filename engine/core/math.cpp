#include "engine/core/math.hpp"

#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace engine {

namespace {
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod can give back 360 after the addition for tiny negatives; and -0 should read as 0.
    if (wrapped >= 360.0f || wrapped == 0.0f) wrapped = 0.0f;
    return wrapped;
}
}  // namespace

Quaternion EulerToQuaternion(const Vector3& degrees) {
    Vector3 r = glm::radians(degrees);
    return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

Vector3 QuaternionToEuler(const Quaternion& rotation) {
    // R = Ry * Rx * Rz; r(row, col) reads the column-major matrix.
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto r = [&m](int row, int col) { return m[col][row]; };
    float sinX = std::clamp(-r(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f, z = 0.0f;
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; report it all as yaw.
        y = std::atan2(-r(2, 0), r(0, 0));
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
