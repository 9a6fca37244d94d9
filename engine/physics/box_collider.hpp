#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

// A box collider: a box of a size around a centre, both in the object's own frame.
class BoxCollider final : public Collider {
public:
    // The box's centre in the object's frame.
    Vector3 center() const { return center_; }
    void center(const Vector3& value);
    // The box's full size along the object's axes, before the object's scale.
    Vector3 size() const { return size_; }
    void size(const Vector3& value);

    Bounds bounds() const override;

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, bool forBody) const override;
    Vector3 ShapeOffset(const Vector3& scale) const override { return center_ * scale; }

    Vector3 center_{0.0f};
    Vector3 size_{1.0f};
};

}  // namespace engine
