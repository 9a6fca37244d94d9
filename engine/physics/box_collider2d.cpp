/*
 * Derives a rectangle's world bounds and its Box2D polygon from one size and offset.
 */
#include "engine/physics/box_collider2d.hpp"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/transform.hpp"

namespace engine {

namespace {
// Below this a box degenerates.
constexpr float kMinimumExtent = 1e-3f;
}  // namespace

void BoxCollider2D::size(const Vector2& value) {
    size_ = value;
    ShapeChanged();
}

Bounds BoxCollider2D::bounds() const {
    const Matrix4& m = transform().localToWorldMatrix();
    const Vector2 half = glm::abs(size_) * 0.5f;
    // Each local axis adds its absolute world span: a 2 by 1 box turned 45 degrees reaches 0.71 +
    // 0.35 = 1.06 in x and y.
    const Vector3 extents = glm::abs(Vector3(m[0])) * half.x + glm::abs(Vector3(m[1])) * half.y;
    return {Vector3(m * Vector4(offset(), 0.0f, 1.0f)), Vector3(extents.x, extents.y, 0.0f)};
}

std::unique_ptr<b2Shape> BoxCollider2D::CreateShape(const Vector2& scale, const Vector2& position, float angle) const {
    const Vector2 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vector2(kMinimumExtent));
    const b2Rot turn(angle);
    // The offset is scaled before it is turned: offset (1, 0) at scale (2, 1) and 90 degrees lands
    // at position + (0, 2).
    const b2Vec2 center = b2Vec2(position.x, position.y) + b2Mul(turn, b2Vec2(offset().x * scale.x, offset().y * scale.y));
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(half.x, half.y, center, angle);
    return box;
}

}  // namespace engine
