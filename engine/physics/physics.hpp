#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

class Collider;

// The 3D physics of the current world (World::Current()), for callers that hold no world.
// Without a current world each call logs an error and answers with an empty result.
class Physics {
public:
    Physics() = delete;

    // The gravity of the current world's physics; (0, -9.81, 0) unless a scene sets another.
    static Vector3 gravity();
    static void gravity(const Vector3& value);

    // Every collider the ray meets, nearest first (see PhysicsWorld::RaycastAll).
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              int layerMask = LayerMask::Everything);
    // The same into hits, reusing its room (see PhysicsWorld::RaycastAll).
    static void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                           std::vector<RaycastHit>& hits, int layerMask = LayerMask::Everything);
    // The nearest collider the ray meets, if any.
    static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             int layerMask = LayerMask::Everything);
    // The colliders that overlap a sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = LayerMask::Everything);
    // The solid colliders whose volume holds a point (see PhysicsWorld::OverlapPoint).
    static std::vector<Collider*> OverlapPoint(const Vector3& point, int layerMask = LayerMask::Everything);
    // Brings the current world's simulation up to date with the scene.
    static void SyncTransforms();
};

}  // namespace engine
