/*
 * Places and fades the shadow by casting a ray down from the followed object and skipping triggers
 * and the object's own colliders. Awake reads the material's opacity, which Update then scales by
 * height. CreateShadow builds the visible disc and leaves adding this component to its caller.
 */
#include "game/player/move_blob_shadow.hpp"

#include <algorithm>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/particle_textures.hpp"
#include "engine/render/renderer.hpp"
#include "game/world/palette.hpp"

namespace Zephyrcraft {

namespace {

// Farther below than this there is no surface to speak of.
constexpr float kReach = 500.0f;

// Walks up through the parents, so a collider on a child of the followed object counts as its own
// and cannot catch the shadow.
bool Within(const engine::Collider& collider, const engine::GameObject& root) {
    for (const engine::Transform* t = &collider.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

}  // namespace

void MoveBlobShadow::Awake() {
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) alpha_ = renderer->material().color().a;
}

void MoveBlobShadow::Update() {
    engine::GameObject* followed = player.Get();
    if (!followed) return;
    const engine::Vector3 at = followed->transform().position();
    // A character at rest (the menu, a landed run) casts the same shadow as last frame.
    if (cast_ && at == castFrom_) return;
    // Without this flag an object standing at the origin, where castFrom_ starts too, would not
    // get its first ray.
    cast_ = true;
    castFrom_ = at;
    const engine::Vector3 up(0.0f, 1.0f, 0.0f);
    engine::Physics::RaycastAll(at, -up, kReach, hits_);
    // The first hit that passes the checks ends the search, so this relies on RaycastAll listing
    // the nearest hits first.
    for (const engine::RaycastHit& hit : hits_) {
        const engine::Collider* collider = hit.collider();
        if (!collider || collider->isTrigger() || Within(*collider, *followed)) continue;
        const engine::Vector3 normal = glm::normalize(hit.normal);
        transform().position(hit.point + normal * kLift);
        transform().rotation(glm::rotation(up, normal));
        if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
            engine::Color color = renderer->material().color();
            // Scaled from the opacity read in Awake, not from the current one, or the fade would
            // compound from frame to frame. At 6 units up the factor is 1 - 6 / 24 = 0.75.
            color.a = alpha_ * std::clamp(1.0f - hit.distance / kFadeHeight, 0.0f, 1.0f);
            renderer->material().color(color);
        }
        return;
    }
    transform().position({at.x, transform().position().y, at.z});
}

engine::GameObject& MoveBlobShadow::CreateShadow(engine::World& world, float diameter, float y) {
    engine::GameObject& shadow = world.CreateGameObject("BlobShadow");
    shadow.transform().position({0.0f, y, 0.0f});
    // The engine's plane is 10 units a side.
    shadow.transform().localScale({diameter / 10.0f, 1.0f, diameter / 10.0f});
    auto& renderer = shadow.AddComponent<engine::MeshRenderer>();
    renderer.shape(engine::MeshShape::Plane);
    engine::Material& material = renderer.material();
    material.name("Blob shadow");
    material.color(Palette::Shadow);
    material.mainTexture(engine::ParticleTextures::SoftRound());
    material.lit(false);
    material.transparent(true);
    return shadow;
}

}  // namespace Zephyrcraft
