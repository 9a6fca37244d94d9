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

Rigidbody* Collider::attachedRigidbody() const { return physics_ ? physics_->AttachedBody(*this) : nullptr; }

void Collider::ShapeChanged() {
    if (physics_) physics_->Changed(*this);
}

void Collider::OnEnable() { world().Extension<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Remove(*this, true);
}

}  // namespace engine
