#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/bounds.hpp"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the 3D colliders. A collider moves with the nearest Rigidbody on its object or a
// parent; without one it is static. A trigger reports overlaps instead of stopping bodies.
// Only an enabled collider on an active object takes part in the simulation.
class Collider : public Component {
public:
    ~Collider() override;

    // Whether the collider reports OnTriggerEnter/OnTriggerExit instead of colliding.
    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool value);

    // Surface friction (0: ice) and bounciness (0: no bounce, 1: a full bounce). Two touching
    // surfaces act with the product of their values, so one frictionless surface makes the pair
    // frictionless. The defaults are the physics library's own (0.5 and 0). A body of several
    // colliders takes its first collider's.
    float friction() const { return friction_; }
    void friction(float value);
    float bounciness() const { return bounciness_; }
    void bounciness(float value);

    // The body this collider moves with; null for a static collider or one that takes no part.
    Rigidbody* attachedRigidbody() const;

    // The world-space box around the collider at its object's current pose and scale.
    virtual Bounds bounds() const = 0;

protected:
    Collider() = default;

    // Derived setters call this so that the simulation rebuilds the shape before its next use.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // The collision shape in the collider's own frame at a world scale (signs kept, so that a
    // mirrored mesh stays mirrored); null when there is nothing to collide with. A collider that
    // moves with a body is asked forBody, for a shape the solver can move (a convex one).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, bool forBody) const = 0;
    // Where the shape's frame sits in the object's frame, at a world scale.
    virtual Vector3 ShapeOffset(const Vector3& /*scale*/) const { return Vector3(0.0f); }
    // A shape that can only be static (an infinite plane) never moves with a body.
    virtual bool StaticOnly() const { return false; }

    PhysicsWorld* physics_ = nullptr;
    bool isTrigger_ = false;
    float friction_ = 0.5f;
    float bounciness_ = 0.0f;
};

}  // namespace engine
