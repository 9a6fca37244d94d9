/*
 * Supplies the two things a plane needs from its collider base: world bounds, worked out from the
 * transform on each call, and a fixed Bullet shape.
 */
#include "engine/physics/plane_collider.hpp"

#include <cmath>
#include <limits>

#include <btBulletCollisionCommon.h>

#include "engine/core/transform.hpp"

namespace engine {

Bounds PlaneCollider::bounds() const {
    const Transform& t = transform();
    const Vector3 normal = t.up();
    // Infinite along every axis the plane is not perpendicular to.
    Vector3 extents(0.0f);
    // With up at (0, 1, 0) the extents are (infinity, 0, infinity); a plane tilted off every axis
    // gets infinity in all three. The absolute value treats a downward normal alike.
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(normal[axis]) < 1.0f - 1e-6f) extents[axis] = std::numeric_limits<float>::infinity();
    }
    return {t.position(), extents};
}

// Scale is ignored because a plane through the local origin looks the same at any scale.
std::unique_ptr<btCollisionShape> PlaneCollider::CreateShape(const Vector3& /*scale*/, bool /*forBody*/) const {
    return std::make_unique<btStaticPlaneShape>(btVector3(0.0f, 1.0f, 0.0f), 0.0f);
}

}  // namespace engine
