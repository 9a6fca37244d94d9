#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// How a 2D body takes part in the simulation.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// A rigid body in the x-y plane: position is its object's world x and y, rotation the angle about
// z in degrees.
class Rigidbody2D : public Component {
public:
    Vector2 position() const;
    void position(const Vector2& value);
    float rotation() const;
    void rotation(float degrees);
    void MovePosition(const Vector2& value) { position(value); }
    void MoveRotation(float degrees) { rotation(degrees); }

    Vector2 velocity() const { return velocity_; }
    void velocity(const Vector2& value) { velocity_ = value; }
    // Degrees per second.
    float angularVelocity() const { return angularVelocity_; }
    void angularVelocity(float value) { angularVelocity_ = value; }
    float gravityScale() const { return gravityScale_; }
    void gravityScale(float value) { gravityScale_ = value; }
    RigidbodyType2D bodyType() const { return bodyType_; }
    void bodyType(RigidbodyType2D value) { bodyType_ = value; }
    float mass() const { return mass_; }
    void mass(float value) { mass_ = value > 1e-6f ? value : 1e-6f; }

private:
    Vector2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    float gravityScale_ = 1.0f;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
};

}  // namespace engine
