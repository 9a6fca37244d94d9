#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

// A capsule collider: a cylinder with round caps along one of the object's axes. Its height
// is the full length, caps included; the scale along the axis scales the height and the
// larger of the other two scales the radius.
class CapsuleCollider final : public Collider {
public:
    // The capsule's centre in the object's frame.
    Vector3 center() const { return center_; }
    void center(const Vector3& value);
    // The radius before the object's scale.
    float radius() const { return radius_; }
    void radius(float value);
    // The full length before the object's scale.
    float height() const { return height_; }
    void height(float value);
    // The axis the capsule lies along: 0 = x, 1 = y, 2 = z. Other values are refused.
    int direction() const { return direction_; }
    void direction(int value);

    Bounds bounds() const override;

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, bool forBody) const override;
    Vector3 ShapeOffset(const Vector3& scale) const override { return center_ * scale; }
    // Radius and full height at a world scale.
    float ScaledRadius(const Vector3& scale) const;
    float ScaledHeight(const Vector3& scale) const;

    Vector3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
