#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

// A sphere collider. The object's largest scale component scales its radius.
class SphereCollider final : public Collider {
public:
    // The sphere's centre in the object's frame.
    Vector3 center() const { return center_; }
    void center(const Vector3& value);
    // The radius before the object's scale.
    float radius() const { return radius_; }
    void radius(float value);

    Bounds bounds() const override;

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, bool forBody) const override;
    Vector3 ShapeOffset(const Vector3& scale) const override { return center_ * scale; }

    Vector3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
