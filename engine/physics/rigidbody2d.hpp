#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Physics2D;

// How a 2D body takes part in the simulation.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// A rigid body in the x-y plane: position is its object's world x and y, rotation the angle about
// z in degrees. Dynamic and kinematic bodies move by their velocity (only dynamic ones by
// gravity and contacts) and write their pose back after each fixed step.
class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    // The object's world x and y; setting it moves the simulated body before the next step.
    Vector2 position() const;
    void position(const Vector2& value);
    // The object's angle about z in degrees; setting it turns the simulated body.
    float rotation() const;
    void rotation(float degrees);
    // Moves the body to a position (here: at once).
    void MovePosition(const Vector2& value) { position(value); }
    // Turns the body to an angle in degrees (here: at once).
    void MoveRotation(float degrees) { rotation(degrees); }

    // Units per second; a static body keeps it without moving.
    Vector2 velocity() const { return velocity_; }
    void velocity(const Vector2& value);
    // Degrees per second.
    float angularVelocity() const { return angularVelocity_; }
    void angularVelocity(float value);
    // The share of the world's gravity that acts on the body.
    float gravityScale() const { return gravityScale_; }
    void gravityScale(float value) { gravityScale_ = value; }
    // Dynamic, kinematic or static.
    RigidbodyType2D bodyType() const { return bodyType_; }
    void bodyType(RigidbodyType2D value);
    // Mass in kilograms; values below 1e-6 are raised to it.
    float mass() const { return mass_; }
    void mass(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;

    Vector2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    float gravityScale_ = 1.0f;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    Physics2D* physics_ = nullptr;
};

}  // namespace engine
