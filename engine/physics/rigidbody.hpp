#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// How a body is kept from passing through thin or fast-approached colliders.
enum class CollisionDetectionMode { Discrete, Continuous };

// A 3D rigid body. Its position and rotation are its object's world pose; the physics module
// simulates bodies that are not kinematic.
class Rigidbody : public Component {
public:
    Vector3 position() const;
    void position(const Vector3& value);
    Quaternion rotation() const;
    void rotation(const Quaternion& value);
    // Moves a kinematic body to a pose during the next physics step (here: at once).
    void MovePosition(const Vector3& value) { position(value); }
    void MoveRotation(const Quaternion& value) { rotation(value); }

    Vector3 velocity() const { return velocity_; }
    void velocity(const Vector3& value) { velocity_ = value; }
    // Radians per second about each axis.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void angularVelocity(const Vector3& value) { angularVelocity_ = value; }
    float mass() const { return mass_; }
    void mass(float value) { mass_ = value > 1e-6f ? value : 1e-6f; }
    float drag() const { return drag_; }
    void drag(float value) { drag_ = value; }
    bool isKinematic() const { return isKinematic_; }
    void isKinematic(bool value) { isKinematic_ = value; }
    bool useGravity() const { return useGravity_; }
    void useGravity(bool value) { useGravity_ = value; }
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void collisionDetectionMode(CollisionDetectionMode value) { detection_ = value; }

    void AddForce(const Vector3& force) { velocity_ += force / mass_ * ForceStep(); }

private:
    // The time over which a force acts: the fixed step.
    float ForceStep() const;

    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
};

}  // namespace engine
