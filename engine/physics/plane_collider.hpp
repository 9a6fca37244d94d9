#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

// An infinite plane through the object's position, facing along the object's up axis;
// everything below it is solid. A plane is always static, even under a Rigidbody.
class PlaneCollider final : public Collider {
public:
    Bounds bounds() const override;

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, bool forBody) const override;
    bool StaticOnly() const override { return true; }
};

}  // namespace engine
