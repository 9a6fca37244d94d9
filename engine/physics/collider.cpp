/*
 * Links a collider to the physics world: enabling adds it, disabling removes it, and changes are
 * reported only while physics_ is set.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

Collider::~Collider() {
    // Only reached without OnDisable when the world is torn down oddly; leave without hooks.
    if (physics_) physics_->Remove(*this, false);
}

void Collider::isTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::friction(float value) {
    // Clamped before the comparison, so setting -1 over 0 counts as no change and causes no
    // rebuild.
    value = value > 0.0f ? value : 0.0f;
    if (friction_ == value) return;
    friction_ = value;
    ShapeChanged();
}

void Collider::bounciness(float value) {
    value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    if (bounciness_ == value) return;
    bounciness_ = value;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return physics_ ? physics_->AttachedBody(*this) : nullptr; }

// Without a physics world there is nothing to rebuild; the new values simply stay in the fields.
void Collider::ShapeChanged() {
    if (physics_) physics_->Changed(*this);
}

void Collider::OnEnable() { world().Extension<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Remove(*this, true);
}

}  // namespace engine
