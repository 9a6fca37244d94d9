#include "engine/physics/box_collider.hpp"

#include <btBulletCollisionCommon.h>

#include "engine/core/transform.hpp"

namespace engine {

namespace {
// Below this a shape degenerates (zero inertia, undefined normals).
constexpr float kMinimumExtent = 1e-4f;
}  // namespace

void BoxCollider::center(const Vector3& value) {
    center_ = value;
    ShapeChanged();
}

void BoxCollider::size(const Vector3& value) {
    size_ = value;
    ShapeChanged();
}

Bounds BoxCollider::bounds() const {
    const Matrix4& m = transform().localToWorldMatrix();
    const Vector3 half = glm::abs(size_) * 0.5f;
    // The extents of a transformed box: each local axis contributes its absolute world span.
    const Vector3 extents = glm::abs(Vector3(m[0])) * half.x + glm::abs(Vector3(m[1])) * half.y +
                            glm::abs(Vector3(m[2])) * half.z;
    return {Vector3(m * Vector4(center_, 1.0f)), extents};
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale, bool /*forBody*/) const {
    const Vector3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vector3(kMinimumExtent));
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

}  // namespace engine
