#include "lumenfox/math/parabola/physics_ext.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/sphere_collider.hpp"

namespace Lumenfox::Physics {

namespace {

// The radius of the query sphere around a box: wide enough to meet anything that could touch it.
float QueryRadius(const engine::Vector3& size) { return std::sqrt(2.0f) * glm::length(size * 0.5f); }

}  // namespace

engine::Vector3 PhysicsExt::GetBoundingBox(const engine::Collider* collider) {
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(collider)) return box->size();
    if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(collider)) return engine::Vector3(2.0f * sphere->radius());
    if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(collider)) {
        engine::Vector3 size(2.0f * capsule->radius());
        size[capsule->direction()] = capsule->height();
        return size;
    }
    if (auto* mesh = dynamic_cast<const engine::MeshCollider*>(collider)) return mesh->meshBounds().size();
    return engine::Vector3(1.0f);
}

bool PhysicsExt::CheckBounds(const engine::Vector3& position, const engine::Collider* collider, int layerMask) {
    const engine::Bounds box{position, GetBoundingBox(collider) * 0.5f};
    for (engine::Collider* other : engine::Physics::OverlapSphere(position, QueryRadius(box.size()), layerMask)) {
        if (other->bounds().Intersects(box)) return false;
    }
    return true;
}

bool PhysicsExt::CheckBounds2D(const engine::Vector2& position, const engine::Vector2& boundsSize, int layerMask) {
    engine::Physics2D* physics = engine::Physics2D::Current();
    if (!physics) return true;
    const engine::Vector3 size(boundsSize, 0.0f);
    const engine::Bounds box{engine::Vector3(position, 0.0f), size * 0.5f};
    for (engine::Collider2D* other : physics->OverlapCircle(position, QueryRadius(size), layerMask)) {
        // 2D colliders live in x-y whatever their object's depth: compare the boxes there.
        engine::Bounds flat = other->bounds();
        flat.center.z = 0.0f;
        flat.extents.z = 0.0f;
        if (flat.Intersects(box)) return false;
    }
    return true;
}

namespace {

// The sequence itself holds the transform only through a checked reference: the caller's object
// may be destroyed while it runs.
engine::Coroutine Parabola(engine::Ref<engine::Transform> target, engine::Vector3 destination, float maxHeight,
                           float time) {
    engine::Transform* first = target.Get();
    if (!first) co_return;
    const engine::Vector3 start = first->position();
    const engine::Vector3 up(0.0f, 1.0f, 0.0f);
    float progress = 0.0f;
    for (;;) {
        engine::Transform* moved = target.Get();
        if (!moved) co_return;
        if (progress > 1.0f) {
            moved->position(destination);
            co_return;
        }
        progress += moved->world().time().deltaTime() / time;
        // Clamped for the lift too: past the end the sine turns negative, and a negative height
        // would then lift the last step off the straight line.
        const float along = std::clamp(progress, 0.0f, 1.0f);
        const engine::Vector3 base = start + (destination - start) * along;
        moved->position(base + up * std::max(std::sin(along * 3.1415927f) * maxHeight, 0.0f));
        co_await engine::NextFrame{};
    }
}

}  // namespace

engine::Coroutine PhysicsExt::DoParabola(engine::Transform& projectile, engine::Vector3 destination, float maxHeight,
                                         float time) {
    return Parabola(engine::Ref<engine::Transform>(&projectile), destination, maxHeight, time);
}

}  // namespace Lumenfox::Physics
