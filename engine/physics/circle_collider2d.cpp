/*
 * Derives a circle's world bounds and its Box2D shape, both through one radius rule.
 */
#include "engine/physics/circle_collider2d.hpp"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/transform.hpp"

namespace engine {

namespace {
// Below this a circle degenerates.
constexpr float kMinimumRadius = 1e-3f;

// Signs are dropped, so mirroring has no effect: radius 0.5 at scale (2, -3) gives 1.5.
float ScaledRadius(float radius, const Vector2& scale) {
    return std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y));
}
}  // namespace

void CircleCollider2D::radius(float value) {
    radius_ = value;
    ShapeChanged();
}

Bounds CircleCollider2D::bounds() const {
    const Transform& t = transform();
    const float r = ScaledRadius(radius_, Vector2(t.lossyScale()));
    return {t.TransformPoint(Vector3(offset(), 0.0f)), Vector3(r, r, 0.0f)};
}

std::unique_ptr<b2Shape> CircleCollider2D::CreateShape(const Vector2& scale, const Vector2& position, float angle) const {
    // The offset is scaled first and turned second, so it follows the object's own axes.
    const b2Vec2 center = b2Vec2(position.x, position.y) + b2Mul(b2Rot(angle), b2Vec2(offset().x * scale.x, offset().y * scale.y));
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p = center;
    // Clamped after scaling, so even a zero scale yields a usable circle.
    circle->m_radius = std::max(ScaledRadius(radius_, scale), kMinimumRadius);
    return circle;
}

}  // namespace engine
