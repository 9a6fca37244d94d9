/*
 * Keeps a body's settings in fields and tells the physics world when one that it must react to
 * changes, while the pose lives in the transform alone. Enabling joins the world's PhysicsWorld,
 * and disabling or destruction leaves it. Setters work without a simulation too: with physics_
 * null they just store the value.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Remove(*this);
}

Vector3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::position(const Vector3& value) { transform().position(value); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::rotation(const Quaternion& value) { transform().rotation(value); }
// AddForce scales by this: a force of 10 on a mass of 2 with a step of 0.02 adds 0.1 to the
// velocity.
float Rigidbody::ForceStep() const { return world().time().fixedDeltaTime(); }

// An equal value is still passed on, unlike in the setters below that return early.
void Rigidbody::velocity(const Vector3& value) {
    velocity_ = value;
    if (physics_) physics_->VelocityChanged(*this);
}

void Rigidbody::angularVelocity(const Vector3& value) {
    angularVelocity_ = value;
    if (physics_) physics_->VelocityChanged(*this);
}

void Rigidbody::mass(float value) {
    // NaN fails the comparison and so becomes 1e-6 too, which keeps the division by mass_ in
    // AddForce finite for ordinary forces.
    const float clamped = value > 1e-6f ? value : 1e-6f;
    // Compares the clamped value, so setting 0 and then -5 notifies the simulation once at most.
    if (clamped == mass_) return;
    mass_ = clamped;
    if (physics_) physics_->Changed(*this);
}

void Rigidbody::isKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (physics_) physics_->Changed(*this);
}

void Rigidbody::freezePositionX(bool value) {
    if (freezePositionX_ == value) return;
    freezePositionX_ = value;
    if (physics_) physics_->Changed(*this);
}

void Rigidbody::OnEnable() { world().Extension<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

}  // namespace engine
