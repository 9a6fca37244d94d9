/*
 * Passes a collider's enabling, disabling and edits on to Physics2D, which does the simulation
 * work; setters only mark the shape for a later rebuild.
 */
#include "engine/physics/collider2d.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"

namespace engine {

Collider2D::~Collider2D() {
    // Remove clears physics_, so a collider already taken out by OnDisable skips this.
    if (physics_) physics_->Remove(*this);
}

void Collider2D::isTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider2D::offset(const Vector2& value) {
    offset_ = value;
    ShapeChanged();
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return physics_ ? physics_->AttachedBody(*this) : nullptr; }

void Collider2D::ShapeChanged() {
    if (physics_) physics_->Changed(*this);
}

void Collider2D::OnEnable() { world().Extension<Physics2D>().Add(*this); }

void Collider2D::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

}  // namespace engine
