#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class PhysicsWorld;

// How a body is kept from passing through thin or fast-approached colliders.
enum class CollisionDetectionMode { Discrete, Continuous };

// A 3D rigid body. Its position and rotation are its object's world pose; the physics module
// simulates bodies that are not kinematic and writes their pose back after each fixed step.
// Setting the pose (here or on the transform) moves the simulated body before the next step.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // The object's world position; setting it moves the simulated body before the next step.
    Vector3 position() const;
    void position(const Vector3& value);
    // The object's world rotation; setting it turns the simulated body before the next step.
    Quaternion rotation() const;
    void rotation(const Quaternion& value);
    // Moves a kinematic body to a pose during the next physics step (here: at once).
    void MovePosition(const Vector3& value) { position(value); }
    // Turns a kinematic body to a rotation during the next physics step (here: at once).
    void MoveRotation(const Quaternion& value) { rotation(value); }

    // A kinematic body keeps the velocity it is given without moving by it, and takes it up
    // when it becomes dynamic again.
    Vector3 velocity() const { return velocity_; }
    void velocity(const Vector3& value);
    // Radians per second about each axis.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void angularVelocity(const Vector3& value);
    // Mass in kilograms; values below 1e-6 are raised to it.
    float mass() const { return mass_; }
    void mass(float value);
    // Linear drag: the share of velocity lost per second is about drag (0 or less: none).
    float drag() const { return drag_; }
    void drag(float value) { drag_ = value; }
    // A kinematic body is moved only by code (its pose), never by gravity or contacts.
    bool isKinematic() const { return isKinematic_; }
    void isKinematic(bool value);
    // Whether the world's gravity accelerates this body.
    bool useGravity() const { return useGravity_; }
    void useGravity(bool value) { useGravity_ = value; }
    // Freezes the body's movement along world x: neither gravity nor contacts move it that way
    // (a velocity set by code still does), so a body sliding in the plane x = 0 stays in it.
    bool freezePositionX() const { return freezePositionX_; }
    void freezePositionX(bool value);
    // Kept for callers that set it: every dynamic body with a single convex shape is guarded
    // against passing through colliders at speed, whatever the mode.
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void collisionDetectionMode(CollisionDetectionMode value) { detection_ = value; }

    // Changes the velocity by a force acting for one fixed step.
    void AddForce(const Vector3& force) { velocity(velocity_ + force / mass_ * ForceStep()); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // The time over which a force acts: the fixed step.
    float ForceStep() const;

    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool freezePositionX_ = false;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
