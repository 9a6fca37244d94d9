/*
 * Derives a capsule's world bounds and its Bullet shape from the same scaled radius and height, so
 * both follow one scaling rule; the setters report changes through ShapeChanged.
 */
#include "engine/physics/capsule_collider.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"

namespace engine {

namespace {
// Below this a shape degenerates (zero inertia, undefined normals).
constexpr float kMinimumExtent = 1e-4f;
}  // namespace

void CapsuleCollider::center(const Vector3& value) {
    center_ = value;
    ShapeChanged();
}

void CapsuleCollider::radius(float value) {
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::height(float value) {
    height_ = value;
    ShapeChanged();
}

void CapsuleCollider::direction(int value) {
    // direction_ indexes the scale and axis vectors, so a value out of range is refused and the
    // previous axis stays.
    if (value < 0 || value > 2) {
        Debug::LogError("A capsule's direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(value), this);
        return;
    }
    direction_ = value;
    ShapeChanged();
}

// With direction 1, radius 0.5 and scale (2, 3, 1), the larger cross scale is 2 and the result
// 1.0.
float CapsuleCollider::ScaledRadius(const Vector3& scale) const {
    const Vector3 a = glm::abs(scale);
    const float across = direction_ == 0 ? std::max(a.y, a.z) : direction_ == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    return std::abs(radius_) * across;
}

float CapsuleCollider::ScaledHeight(const Vector3& scale) const { return std::abs(height_ * scale[direction_]); }

Bounds CapsuleCollider::bounds() const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const float r = ScaledRadius(scale);
    // Half the straight part. A capsule no longer than its two caps gives 0, and the bounds are
    // those of a sphere.
    const float halfSegment = std::max(ScaledHeight(scale) * 0.5f - r, 0.0f);
    Vector3 axis(0.0f);
    axis[direction_] = 1.0f;
    const Vector3 worldAxis = t.rotation() * axis;
    return {t.TransformPoint(center_), glm::abs(worldAxis) * halfSegment + Vector3(r)};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale, bool /*forBody*/) const {
    // Clamped before the segment is computed, so the caps taken off match the radius used: a
    // scaled height of 6 and radius of 1 leave 4.
    const float r = std::max(ScaledRadius(scale), kMinimumExtent);
    // The shape's height is the straight part between the caps.
    const float segment = std::max(ScaledHeight(scale) - 2.0f * r, 0.0f);
    switch (direction_) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, segment);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, segment);
        default: return std::make_unique<btCapsuleShape>(r, segment);
    }
}

}  // namespace engine
