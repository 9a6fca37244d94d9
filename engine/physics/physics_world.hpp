#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_extension.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

class Collider;
class Rigidbody;

// A world's 3D physics: the simulation of its Rigidbody and Collider components, stepped once
// per fixed step, and the queries against it. Made on first use through world.Extension.
//
// Each fixed step (FramePhase::Physics) brings the simulation up to date with the scene, steps
// it by the fixed step and writes the pose of each dynamic body back to its transform; the
// contacts found are reported after it (FramePhase::Contacts): first the trigger overlaps that
// ended, then those that began and the collisions that began, each group in the order of the
// pair's older collider, then its newer one (creation order); the older collider's side hears
// first. A side is the collider's object and, when different, its body's object; every active
// and enabled component there hears the hook. A pair of static colliders never meets, and a
// collision needs a dynamic body on one side. A collision carries the sides' velocity from before
// the solver ran, the impact's, not the rebound's.
//
// When a collider stops taking part (disabled, deactivated or destroyed) its trigger overlaps
// end at once: the other side hears OnTriggerExit with the leaving collider, still alive at
// that moment. The leaving side hears nothing, as its object may be in the middle of teardown.
class PhysicsWorld final : public WorldExtension {
public:
    // The longest ray a query casts; longer distances are cut to it.
    static constexpr float kMaxRayDistance = 1.0e6f;

    // Hooks the simulation into the world's fixed step.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The downward acceleration a world starts with.
    static constexpr float kDefaultGravityY = -9.81f;
    // The acceleration of every body that uses gravity; (0, kDefaultGravityY, 0) unless set.
    Vector3 gravity() const { return gravity_; }
    void gravity(const Vector3& value) { gravity_ = value; }

    // Every collider the ray meets within maxDistance on the layers of layerMask, nearest
    // first, one hit per collider; triggers count. A collider holding the origin is not met.
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       int layerMask = LayerMask::Everything);
    // The same into hits (emptied first), reusing its room and the world's own: a ray cast every
    // frame takes nothing from the heap once warm.
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, std::vector<RaycastHit>& hits,
                    int layerMask = LayerMask::Everything);
    // The nearest hit of RaycastAll, if any.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      int layerMask = LayerMask::Everything);
    // The colliders on the layers of layerMask that overlap a sphere, in creation order.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = LayerMask::Everything);
    // The solid colliders (triggers left out) on the layers of layerMask whose volume holds a
    // point, in creation order: a point inside a box, a ball or under a plane, and one enclosed
    // by a triangle mesh (an odd number of its faces crossed on the way out), not only one on a
    // surface. A mesh that is not closed encloses nothing it does not surround. Convex shapes and
    // planes are tested with a tiny probe.
    std::vector<Collider*> OverlapPoint(const Vector3& point, int layerMask = LayerMask::Everything);

    // Brings the simulation up to date with the scene: colliders and bodies added, changed,
    // moved by code or removed. Each fixed step and each query does this first.
    void SyncTransforms();

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    // Components join when enabled on an active object and leave when that ends.
    void Add(Collider& collider);
    void Remove(Collider& collider, bool notify);
    void Changed(Collider& collider);
    Rigidbody* AttachedBody(const Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Changed(Rigidbody& body);
    void VelocityChanged(Rigidbody& body);

    // The two halves of a fixed step.
    void Step();
    void DispatchContacts();

    World& world_;
    Vector3 gravity_{0.0f, kDefaultGravityY, 0.0f};
    std::unique_ptr<Impl> impl_;
    World::SystemId stepSystem_ = 0;
    World::SystemId contactSystem_ = 0;
};

}  // namespace engine
