/*
 * Forwards each static 3D physics call to the physics of the current world, for callers that hold
 * no world. Each call looks that world up afresh through one helper, so nothing is cached here and
 * a change of current world takes effect with the next call. Without a world the helper logs an
 * error, and the call answers with zero gravity, no hits or no colliders, or does nothing.
 */
#include "engine/physics/physics.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

namespace {

PhysicsWorld* CurrentPhysics() {
    World* world = World::Current();
    if (!world) {
        Debug::LogError("Physics was asked for outside any world");
        return nullptr;
    }
    // Extension hands back a reference, so null from this helper has one meaning: there is no
    // current world.
    return &world->Extension<PhysicsWorld>();
}

}  // namespace

Vector3 Physics::gravity() {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->gravity() : Vector3(0.0f);
}

void Physics::gravity(const Vector3& value) {
    if (PhysicsWorld* physics = CurrentPhysics()) physics->gravity(value);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

void Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                         std::vector<RaycastHit>& hits, int layerMask) {
    // Cleared before the lookup, so that a buffer reused from an earlier cast does not keep its
    // old hits when there is no world.
    hits.clear();
    if (PhysicsWorld* physics = CurrentPhysics()) physics->RaycastAll(origin, direction, maxDistance, hits, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           int layerMask) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->Raycast(origin, direction, maxDistance, layerMask) : std::nullopt;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapPoint(const Vector3& point, int layerMask) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->OverlapPoint(point, layerMask) : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* physics = CurrentPhysics()) physics->SyncTransforms();
}

}  // namespace engine
