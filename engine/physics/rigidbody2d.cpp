/*
 * Maps a planar body onto a 3D transform: reads drop what lies outside the x-y plane, and writes
 * preserve it. Velocity, type and mass are stored here and announced to Physics2D only while
 * physics_ is set, so they can be set before the body is enabled.
 */
#include "engine/physics/rigidbody2d.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
    if (physics_) physics_->Remove(*this);
}

Vector2 Rigidbody2D::position() const { return Vector2(transform().position()); }

void Rigidbody2D::position(const Vector2& value) {
    Vector3 p = transform().position();
    // Keeps the object's depth: moving an object at (1, 2, 5) to (3, 4) puts it at (3, 4, 5).
    transform().position({value.x, value.y, p.z});
}

float Rigidbody2D::rotation() const { return transform().eulerAngles().z; }

void Rigidbody2D::rotation(float degrees) {
    Vector3 e = transform().eulerAngles();
    // The x and y angles are read back and passed through, so a tilt out of the plane is not reset
    // by turning the body.
    transform().eulerAngles({e.x, e.y, degrees});
}

void Rigidbody2D::velocity(const Vector2& value) {
    velocity_ = value;
    if (physics_) physics_->VelocityChanged(*this);
}

void Rigidbody2D::angularVelocity(float value) {
    angularVelocity_ = value;
    if (physics_) physics_->VelocityChanged(*this);
}

void Rigidbody2D::bodyType(RigidbodyType2D value) {
    // Setting the current type again returns before Changed, so it costs the simulation nothing.
    if (bodyType_ == value) return;
    bodyType_ = value;
    if (physics_) physics_->Changed(*this);
}

void Rigidbody2D::mass(float value) {
    // The floor keeps the mass above zero; NaN fails the comparison and ends at the floor as well.
    const float clamped = value > 1e-6f ? value : 1e-6f;
    if (clamped == mass_) return;
    mass_ = clamped;
    if (physics_) physics_->Changed(*this);
}

void Rigidbody2D::OnEnable() { world().Extension<Physics2D>().Add(*this); }

void Rigidbody2D::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

}  // namespace engine
