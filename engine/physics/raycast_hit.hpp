#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Where a ray met a collider.
struct RaycastHit {
    // The point of impact in world space.
    Vector3 point{0.0f};
    // Unit surface normal at the point, facing the ray's origin.
    Vector3 normal{0.0f};
    // Distance from the ray's origin to the point.
    float distance = 0.0f;

    // The collider that was hit; null once it has been destroyed.
    Collider* collider() const;
    // The body the collider moves with; null for a static collider.
    Rigidbody* rigidbody() const;
    // The transform of the collider's object; null once the collider has been destroyed.
    Transform* transform() const;

private:
    friend class PhysicsWorld;
    Ref<Collider> collider_;
};

}  // namespace engine
