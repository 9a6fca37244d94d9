/*
 * Turns a centre and radius into world bounds and a Bullet sphere. Both setters store the value
 * and call ShapeChanged, and both results use the largest scale component, so the sphere stays
 * round under uneven scale.
 */
#include "engine/physics/sphere_collider.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/transform.hpp"

namespace engine {

namespace {
// Below this a shape degenerates (zero inertia, undefined normals).
constexpr float kMinimumExtent = 1e-4f;

// Signs are dropped first, so a mirrored scale of (1, -3, 2) gives 3, and a radius of 0.5 becomes
// 1.5.
float LargestComponent(const Vector3& v) {
    const Vector3 a = glm::abs(v);
    return std::max({a.x, a.y, a.z});
}
}  // namespace

void SphereCollider::center(const Vector3& value) {
    center_ = value;
    ShapeChanged();
}

void SphereCollider::radius(float value) {
    radius_ = value;
    ShapeChanged();
}

Bounds SphereCollider::bounds() const {
    const Transform& t = transform();
    const float r = std::abs(radius_) * LargestComponent(t.lossyScale());
    return {t.TransformPoint(center_), Vector3(r)};
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale, bool /*forBody*/) const {
    // The shape is built around its own origin; the centre reaches the simulation through
    // ShapeOffset. A zero radius or scale still gives a sphere of 1e-4.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * LargestComponent(scale), kMinimumExtent));
}

}  // namespace engine
