#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/contact_point.hpp"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What one side of a contact hears in OnCollisionEnter: the other side and how they met.
struct Collision {
    // The other collider; null once it has been destroyed.
    Collider* collider() const;
    // The other collider's body; null when the other collider is static.
    Rigidbody* rigidbody() const;
    // The other collider's object; null once the collider has been destroyed.
    GameObject* gameObject() const;
    // The other collider's transform; null once the collider has been destroyed.
    Transform* transform() const;

    // The points where the two touch, seen from this side.
    const std::vector<ContactPoint>& contacts() const { return contacts_; }
    // The number of contact points.
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    // One contact point; throws std::out_of_range for an index outside the points.
    const ContactPoint& GetContact(int index) const;
    // This side's velocity minus the other side's, just before they met.
    Vector3 relativeVelocity() const { return relativeVelocity_; }

private:
    friend class PhysicsWorld;
    Ref<Collider> collider_;
    Ref<Rigidbody> rigidbody_;
    std::vector<ContactPoint> contacts_;
    Vector3 relativeVelocity_{0.0f};
};

}  // namespace engine
