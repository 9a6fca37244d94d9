/*
 * Creates a flat, unlit, transparent disc and moves it under a followed object each frame. The
 * height given at creation is kept, because the update replaces just x and z.
 */
#include "game/player/move_blob_shadow.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/particle_textures.hpp"
#include "engine/render/renderer.hpp"
#include "game/world/palette.hpp"

namespace Zephyrcraft {

void MoveBlobShadow::Update() {
    engine::GameObject* followed = player.Get();
    // With nothing to follow, the shadow stays where it was.
    if (!followed) return;
    const engine::Vector3 at = followed->transform().position();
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
