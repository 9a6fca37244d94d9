#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/bounds.hpp"

class b2Shape;

namespace engine {

class Physics2D;
class Rigidbody2D;

// Base of the 2D colliders, which live in the x-y plane of their object. A collider moves with
// the nearest Rigidbody2D on its object or a parent; without one it is static. Only an enabled
// collider on an active object takes part.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    // Whether the collider only senses overlaps instead of colliding.
    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool value);
    // The shape's centre in the object's frame (x-y), before the object's scale.
    Vector2 offset() const { return offset_; }
    void offset(const Vector2& value);

    // The body this collider moves with; null for a static collider or one that takes no part.
    Rigidbody2D* attachedRigidbody() const;

    // The world-space box around the collider (no depth).
    virtual Bounds bounds() const = 0;

protected:
    Collider2D() = default;

    // Derived setters call this so that the simulation rebuilds the shape before its next use.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;

    // The shape at a world scale, placed in its body's frame where the collider's object frame
    // sits at position, turned by angle radians.
    virtual std::unique_ptr<b2Shape> CreateShape(const Vector2& scale, const Vector2& position, float angle) const = 0;

    Physics2D* physics_ = nullptr;
    Vector2 offset_{0.0f};
    bool isTrigger_ = false;
};

}  // namespace engine
