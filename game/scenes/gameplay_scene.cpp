#include "game/scenes/gameplay_scene.hpp"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/render/particle_textures.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/plane_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/camera_follow.hpp"
#include "game/player/character_animator.hpp"
#include "game/player/character_rig.hpp"
#include "game/player/dust_wake.hpp"
#include "game/player/move_blob_shadow.hpp"
#include "game/player/player_child_object.hpp"
#include "game/player/player_controller.hpp"
#include "game/player/speed_lines.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/coin_controller.hpp"
#include "game/progression/offline_bonus_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/progression/environment_manager.hpp"
#include "game/progression/gear_controller.hpp"
#include "game/progression/gear_mile_stone.hpp"
#include "game/progression/jetpack_controller.hpp"
#include "game/progression/jetpack_milestone.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "game/progression/sound_controller.hpp"
#include "game/progression/swag_box.hpp"
#include "game/scenes/game_canvas.hpp"
#include "game/scenes/scene_data.hpp"
#include "game/world/outfit_meshes.hpp"
#include "game/world/outfit_textures.hpp"
#include "game/world/palette.hpp"
#include "game/world/props.hpp"
#include "game/world/ramp.hpp"
#include "lumenfox/tweening/particle_effect_controller.hpp"
#include "lumenfox/tweening/particle_effect_max_particle_handler.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/cloud/cloud_handler.hpp"

namespace Zephyrcraft {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::World;
using MeshPtr = std::shared_ptr<const engine::Mesh>;

// A cheap repeatable scatter: the same world on every start.
float Hash(int i) {
    const float x = std::sin(static_cast<float>(i) * 12.9898f) * 43758.5453f;
    return x - std::floor(x);
}

float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::shared_ptr<engine::Material> NewMaterial(const char* name, float rim = 0.2f) {
    auto material = std::make_shared<engine::Material>();
    material->name(name);
    material->rimStrength(rim);
    return material;
}

engine::MeshRenderer& Draw(GameObject& object, const MeshPtr& mesh, const std::shared_ptr<engine::Material>& material) {
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.mesh(mesh);
    renderer.sharedMaterial(material);
    return renderer;
}

GameObject& Place(World& world, const std::string& name, GameObject* parent, Vector3 at, float yaw = 0.0f,
                  Vector3 scale = Vector3(1.0f)) {
    GameObject& object = world.CreateGameObject(name, parent);
    object.transform().localPosition(at);
    object.transform().localEulerAngles({0.0f, yaw, 0.0f});
    object.transform().localScale(scale);
    return object;
}

// The scene's shared materials: one white lit material for the props (their meshes carry the
// colours), unlit clouds, glowing gold.
struct Looks {
    std::shared_ptr<engine::Material> props = NewMaterial("Props");
    std::shared_ptr<engine::Material> clouds = [] {
        auto m = NewMaterial("Clouds", 0.0f);
        m->lit(false);
        return m;
    }();
    std::shared_ptr<engine::Material> daisies = [] {
        auto m = NewMaterial("Daisies", 0.0f);
        m->mainTexture(Props::Daisies());
        m->alphaCutoff(0.5f);
        return m;
    }();
    std::shared_ptr<engine::Material> gold = [] {
        auto m = NewMaterial("Gold", 0.5f);
        m->emission(Palette::CoinGlow);
        m->rimColor(Palette::RampStripe);
        return m;
    }();
};

// ---- The world ----------------------------------------------------------------------------

// The day's sky with the haze pushed back: the run starts 80 m up, and the world below must read.
engine::Environment GameSky() {
    engine::Environment sky = Props::Sky();
    sky.fogStart = 140.0f;
    sky.fogEnd = 520.0f;
    return sky;
}

void BuildSkyAndSun(World& world) {
    world.Extension<engine::RenderSettings>().environment(GameSky());
    GameObject& sun = world.CreateGameObject("Sun");
    sun.transform().eulerAngles({48.0f, 25.0f, 0.0f});
    auto& light = sun.AddComponent<engine::Light>();
    light.color(Palette::SunLight);
    light.intensity(0.75f);
    light.ambient(Palette::AmbientSky);
    light.groundAmbient(Palette::AmbientGround);
}

// The ramp from the hop point down to its lip, with its collider and the "Finish" trigger over
// its last part, where the character leaves it.
void BuildRamp(World& world, const GameplaySceneData& data) {
    GameObject& ramp = Place(world, "Ramp", nullptr, data.rampPosition, 0.0f, data.rampSize);
    auto& renderer = Draw(ramp, RampProfile::Shared(), NewMaterial("Ramp", 0.25f));
    // The slope faces away from the sun, and the slide looks straight down it: a warm glow keeps
    // it the ramp's orange in its own shade rather than a dull brown.
    renderer.material().emission({0.15f, 0.06f, 0.0f, 1.0f});
    // Lane lines along the top (the ramp's v runs across its width there).
    auto lanes = std::make_shared<engine::Texture>(1, 32, Palette::RampOrange);
    for (int v : {3, 4, 27, 28}) lanes->SetPixel(0, v, Palette::RampStripe);
    renderer.material().mainTexture(lanes);
    const engine::Mesh& mesh = *RampProfile::Shared();
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    vertices.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) vertices.push_back(v.position);
    for (std::uint32_t i : mesh.indices) triangles.push_back(static_cast<int>(i));
    // Frictionless and without bounce: the slide's speed comes from the drop alone, and the bend
    // turns the slider up the lip without throwing it off.
    auto& collider = ramp.AddComponent<engine::MeshCollider>();
    collider.SetMesh(std::move(vertices), std::move(triangles));
    collider.friction(0.0f);
    collider.bounciness(0.0f);

    // Over the lip and the bend's rise, in world units (the ramp object is scaled), ending at the
    // tip: the sensor leaves it only when the character passes the ramp's front edge.
    const Vector3 size = data.rampSize, at = data.rampPosition;
    const float lipZ = at.z + 0.5f * size.z, lipY = at.y + RampProfile::kLipY * size.y;
    constexpr float kFinishLength = 10.0f, kFinishHeight = 12.0f;
    GameObject& finish = world.CreateGameObject("Finish");
    finish.tag("Finish");
    finish.transform().position({at.x, lipY + 1.0f, lipZ - 0.5f * kFinishLength});
    auto& trigger = finish.AddComponent<engine::BoxCollider>();
    trigger.size({size.x, kFinishHeight, kFinishLength});
    trigger.isTrigger(true);
}

// The ground: tiled grass in chunks (so that culling drops what is out of view) over the whole
// run, and one collider tagged "Ground", its top at groundTop.
void BuildGround(World& world, const GameplaySceneData& data, float length) {
    constexpr float kChunk = 1000.0f, kTile = 8.0f;
    GameObject& ground = world.CreateGameObject("Ground");
    ground.tag("Ground");
    ground.transform().position({0.0f, data.groundTop, data.groundStartZ});
    // A plane: solid below its top everywhere, so no landing at any speed falls through it, and a
    // ray meets it exactly (a box tens of kilometres long loses rays to rounding).
    ground.AddComponent<engine::PlaneCollider>();
    auto grass = NewMaterial("Ground", 0.0f);
    grass->mainTexture(Props::GrassTiles());
    // The built-in plane is 10 x 10: a chunk is scaled to the width and kChunk.
    grass->textureScale({data.groundWidth / kTile, kChunk / kTile});
    const auto plane = engine::Mesh::Shared(engine::MeshShape::Plane);
    const int chunks = static_cast<int>(std::ceil(length / kChunk));
    // The track: a light lane along x = 0, so that the way ahead reads from the ramp's top.
    auto lane = NewMaterial("Track", 0.0f);
    lane->color({0.98f, 0.87f, 0.64f, 1.0f});
    for (int i = 0; i < chunks; ++i) {
        const float z = (static_cast<float>(i) + 0.5f) * kChunk;
        GameObject& chunk = Place(world, "Grass", &ground, {0.0f, 0.0f, z}, 0.0f, {data.groundWidth / 10.0f, 1.0f, kChunk / 10.0f});
        chunk.tag("Ground");
        Draw(chunk, plane, grass);
        Draw(Place(world, "Track", &ground, {0.0f, 0.015f, z}, 0.0f, {0.8f, 1.0f, kChunk / 10.0f}), plane, lane);
    }
}

// A prop of a segment: its place in the first lap is kept as the island's default, in the
// segment's own frame (turned half round, so that a later lap moves it forward).
void SegmentProp(World& world, GameObject& segment, const std::string& name, const MeshPtr& mesh,
                 const std::shared_ptr<engine::Material>& material, Vector3 at, float yaw, Vector3 scale) {
    const Vector3 local{-at.x, at.y, -at.z};
    GameObject& object = Place(world, name, &segment, local, yaw, scale);
    object.AddComponent<Island>().defaultPosition = local;
    Draw(object, mesh, material);
}

// The environment loop: each segment a direct child of the manager, off until it is loaded,
// holding its scenery, its floating islands and the track's markers.
EnvironmentManager& BuildEnvironment(World& world, const GameplaySceneData& data, const Looks& looks) {
    GameObject& root = world.CreateGameObject("Environment");
    auto& manager = root.AddComponent<EnvironmentManager>();
    manager.instantiateDistance = data.instantiateDistance;
    const float top = data.groundTop;
    float start = 0.0f;
    int seed = 0;
    for (std::size_t s = 0; s < data.segments.size(); ++s) {
        const SegmentData& seg = data.segments[s];
        GameObject& segment = world.CreateGameObject(seg.name, &root);
        segment.transform().localEulerAngles({0.0f, 180.0f, 0.0f});
        segment.SetActive(false);
        manager.allBgReferance.emplace_back(&segment);
        auto along = [&](float u) { return start + u * seg.length; };
        auto side = [&](int i, float nearest, float spread) {
            return (i % 2 == 0 ? -1.0f : 1.0f) * (nearest + spread * Hash(seed + i * 7 + 1));
        };
        for (int i = 0; i < seg.trees + seg.firs; ++i, ++seed) {
            const bool fir = i >= seg.trees;
            SegmentProp(world, segment, fir ? "Fir" : "Tree", fir ? Props::Fir() : Props::Tree(), looks.props,
                        {side(i, 11.0f, 90.0f), top, along(Hash(seed + 300))}, 360.0f * Hash(seed + 7),
                        Vector3(0.9f + 0.8f * Hash(seed + 900)));
        }
        for (int i = 0; i < seg.rocks; ++i, ++seed)
            SegmentProp(world, segment, "Rock", Props::Rock(), looks.props, {side(i, 6.0f, 60.0f), top + 0.2f, along(Hash(seed + 40))},
                        90.0f * Hash(seed + 11), Vector3(0.6f + 1.4f * Hash(seed + 3)));
        for (int i = 0; i < seg.daisies; ++i, ++seed)
            SegmentProp(world, segment, "Daisies", engine::Mesh::Shared(engine::MeshShape::Plane), looks.daisies,
                        {side(i, 4.0f, 30.0f), top + 0.02f, along(Hash(seed + 70))}, 360.0f * Hash(seed + 22), {0.6f, 1.0f, 0.6f});
        for (int i = 0; i < seg.clouds; ++i, ++seed)
            SegmentProp(world, segment, "Cloud", Props::Cloud(), looks.clouds,
                        {side(i, 20.0f, 120.0f), 45.0f + 30.0f * Hash(seed + 60), along(Hash(seed + 80))}, 40.0f * Hash(seed),
                        Vector3(1.4f + 1.2f * Hash(seed + 81)));
        // Big and near the track's line, so that a flight high above the haze still passes some.
        for (int i = 0; i < seg.highClouds; ++i, ++seed)
            SegmentProp(world, segment, "High Cloud", Props::Cloud(), looks.clouds,
                        {side(i, 12.0f, 70.0f), top + 90.0f + 390.0f * Hash(seed + 61), along(Hash(seed + 82))},
                        40.0f * Hash(seed), Vector3(4.0f + 4.0f * Hash(seed + 83)));
        // A stripe across the track every markerSpacing, a flag either side of every other one.
        const int first = static_cast<int>(std::ceil(start / data.markerSpacing));
        for (int m = first; static_cast<float>(m) * data.markerSpacing < start + seg.length; ++m) {
            const float z = static_cast<float>(m) * data.markerSpacing;
            if (z <= 0.0f) continue;
            SegmentProp(world, segment, "Marker", Props::Stripe(), looks.props, {0.0f, top + 0.03f, z}, 0.0f, Vector3(1.0f));
            if (m % 2 == 0) {
                SegmentProp(world, segment, "Flag", Props::Flag(), looks.props, {-3.8f, top, z}, 0.0f, Vector3(1.0f));
                SegmentProp(world, segment, "Flag", Props::Flag(), looks.props, {3.8f, top, z}, 180.0f, Vector3(1.0f));
            }
        }
        for (const IslandData& island : data.islands)
            if (island.segment == static_cast<int>(s))
                SegmentProp(world, segment, "Island", Props::Island(), looks.props, island.position, 60.0f * Hash(seed++),
                            Vector3(island.scale));
        start += seg.length;
    }
    return manager;
}

// What stands round the ramp, always there: the start of every run and the menu's view.
void BuildStartArea(World& world, const GameplaySceneData& data, const Looks& looks) {
    GameObject& area = world.CreateGameObject("Start Area");
    const float top = data.groundTop;
    for (int i = 0; i < 70; ++i) {
        const float sideX = (i % 2 == 0 ? -1.0f : 1.0f) * (8.0f + 70.0f * Hash(i + 4000));
        const float z = data.groundStartZ + 40.0f + (-data.groundStartZ - 40.0f) * Hash(i + 4100);
        const bool fir = Hash(i + 4200) < 0.45f;
        Draw(Place(world, fir ? "Fir" : "Tree", &area, {sideX, top, z}, 360.0f * Hash(i + 4300), Vector3(1.0f + 0.7f * Hash(i + 4400))),
             fir ? Props::Fir() : Props::Tree(), looks.props);
        if (i % 3 == 0)
            Draw(Place(world, "Rock", &area, {sideX * 0.8f, top + 0.2f, z + 4.0f}, 80.0f * Hash(i), Vector3(0.8f + Hash(i + 3))),
                 Props::Rock(), looks.props);
    }
    for (int i = 0; i < 4; ++i)
        Draw(Place(world, "Island", &area, {(i % 2 == 0 ? -1.0f : 1.0f) * (38.0f + 14.0f * Hash(i + 77)), 40.0f + 16.0f * Hash(i + 78),
                                            -60.0f + 70.0f * static_cast<float>(i)},
                   50.0f * static_cast<float>(i), Vector3(1.2f + 0.4f * Hash(i + 79))),
             Props::Island(), looks.props);
}

// ---- Markers ------------------------------------------------------------------------------

MeshPtr Share(engine::Mesh mesh) { return std::make_shared<const engine::Mesh>(std::move(mesh)); }

engine::Matrix4 At(Vector3 p, Vector3 s = Vector3(1.0f)) { return glm::scale(glm::translate(engine::Matrix4(1.0f), p), s); }

std::vector<engine::Vector2> StarOutline(float outer, float inner, int points) {
    std::vector<engine::Vector2> outline;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(points) + 1.5707963f;
        const float r = i % 2 == 0 ? outer : inner;
        outline.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return outline;
}

// The best distance: a gold star on a tall pole, its origin at the star (placed at y 5.5).
MeshPtr BestScoreMesh(float poleLength) {
    const engine::Mesh pole = engine::MeshBuilder::Cylinder(0.16f, poleLength, 12);
    const engine::Mesh star = engine::MeshBuilder::Extrude(StarOutline(1.8f, 0.8f, 5), 0.45f);
    const engine::Mesh pennant = engine::MeshBuilder::Extrude({{0.0f, 0.0f}, {2.6f, -0.5f}, {0.0f, -1.0f}}, 0.06f);
    return Share(engine::MeshBuilder::Merge({
        {&pole, At({0.0f, -0.5f * poleLength + 1.0f, 0.0f}), Palette::White},
        {&star, At({0.0f, 1.6f, 0.0f}), Palette::Coin},
        {&pennant, At({0.16f, -0.3f, 0.0f}), Palette::Pink},
    }));
}

// The next gear: a gold cog on a post beside the track.
MeshPtr GearMarkerMesh() {
    const engine::Mesh post = engine::MeshBuilder::Cylinder(0.14f, 5.0f, 10);
    const engine::Mesh ring = engine::MeshBuilder::Torus(1.0f, 0.32f, 28, 10);
    const engine::Mesh tooth = engine::MeshBuilder::RoundedBox({0.5f, 0.5f, 0.45f}, 0.08f, 1);
    const engine::Mesh hub = engine::MeshBuilder::Cylinder(0.42f, 0.5f, 16);
    const engine::Matrix4 upright = glm::rotate(engine::Matrix4(1.0f), glm::radians(90.0f), Vector3(1, 0, 0));
    std::vector<engine::MeshBuilder::Part> parts = {
        {&post, At({0.0f, 2.5f, 0.0f}), Palette::White},
        {&ring, At({0.0f, 6.4f, 0.0f}) * upright, Palette::Coin},
        {&hub, At({0.0f, 6.4f, 0.0f}) * upright, Palette::Violet},
    };
    for (int i = 0; i < 8; ++i) {
        const float a = 0.785398f * static_cast<float>(i);
        parts.push_back({&tooth, At({1.35f * std::cos(a), 6.4f + 1.35f * std::sin(a), 0.0f}), Palette::Coin});
    }
    return Share(engine::MeshBuilder::Merge(parts));
}

MeshPtr PostMesh() {
    const engine::Mesh post = engine::MeshBuilder::Cylinder(0.14f, 5.0f, 10);
    const engine::Mesh plate = engine::MeshBuilder::Cylinder(1.1f, 0.25f, 20);
    return Share(engine::MeshBuilder::Merge({{&post, At({0.0f, 2.5f, 0.0f}), Palette::White},
                                             {&plate, At({0.0f, 5.0f, 0.0f}), Palette::Pink}}));
}

// Small enough that the gear above it reads over the follow camera's shoulder.
MeshPtr RevealBoxMesh() {
    const engine::Mesh box = engine::MeshBuilder::RoundedBox({1.6f, 1.2f, 1.6f}, 0.14f, 2);
    const engine::Mesh band = engine::MeshBuilder::Box({0.32f, 1.24f, 1.64f});
    const engine::Mesh band2 = engine::MeshBuilder::Box({1.64f, 1.24f, 0.32f});
    return Share(engine::MeshBuilder::Merge({{&box, At({0.0f, 0.6f, 0.0f}), Palette::Pink},
                                             {&band, At({0.0f, 0.6f, 0.0f}), Palette::Coin},
                                             {&band2, At({0.0f, 0.6f, 0.0f}), Palette::Coin}}));
}

// ---- The character ------------------------------------------------------------------------

// A garment or jetpack model: its own material (the controllers swap its texture).
engine::MeshRenderer& Outfit(World& world, const char* name, GameObject& parent, const MeshPtr& mesh, float repeats,
                             Vector3 at = Vector3(0.0f), Vector3 scale = Vector3(1.0f)) {
    GameObject& object = Place(world, name, &parent, at, 0.0f, scale);
    auto material = NewMaterial(name, 0.3f);
    material->textureScale({repeats, 1.0f});
    return Draw(object, mesh, material);
}

struct OutfitPrints {
    std::vector<std::shared_ptr<engine::Texture>> tShirts, hoodies, sweaters, jetpacks;
};

OutfitPrints MakePrints(World& world, const GameplaySceneData& data) {
    OutfitPrints prints;
    engine::UiAtlas& atlas = world.Extension<engine::UiSystem>().atlas();
    int gear = 0;
    auto garments = [&](const std::vector<GarmentScheme>& schemes, OutfitTextures::Shape shape,
                        std::vector<std::shared_ptr<engine::Texture>>& out) {
        for (const GarmentScheme& scheme : schemes) {
            out.push_back(OutfitTextures::Garment(scheme));
            const auto picture = OutfitTextures::Picture(*out.back(), shape);
            atlas.AddSprite("gear_" + std::to_string(gear++), OutfitTextures::kPictureSize, OutfitTextures::kPictureSize, picture);
        }
    };
    garments(data.tShirts, OutfitTextures::Shape::TShirt, prints.tShirts);
    garments(data.hoodies, OutfitTextures::Shape::Hoodie, prints.hoodies);
    garments(data.sweaters, OutfitTextures::Shape::Sweater, prints.sweaters);
    for (std::size_t j = 0; j < data.jetpacks.size(); ++j) {
        prints.jetpacks.push_back(OutfitTextures::Jetpack(data.jetpacks[j]));
        const auto picture = OutfitTextures::Picture(*prints.jetpacks.back(), OutfitTextures::Shape::Jetpack);
        atlas.AddSprite("jetpack_" + std::to_string(j), OutfitTextures::kPictureSize, OutfitTextures::kPictureSize, picture);
    }
    return prints;
}

engine::ParticleSystem& Sparkles(GameObject& object, Color color, int most) {
    auto& p = object.AddComponent<engine::ParticleSystem>();
    p.emissionRate(30.0f);
    p.shape().kind = engine::ParticleShapeKind::Sphere;
    p.shape().radius = 0.6f;
    p.main().startColor = color;
    p.main().startSpeed = {1.5f, 4.0f};
    p.main().startLifetime = {0.6f, 1.2f};
    p.main().startSize = {0.25f, 0.55f};
    p.main().maxParticles = most;
    p.texture(engine::ParticleTextures::Star());
    p.colorOverLifetime() = {{0.0f, Color::White()}, {0.7f, Color::White()}, {1.0f, {1.0f, 1.0f, 1.0f, 0.0f}}};
    return p;
}

// The most vivid of a jetpack's body and accent colours (the flame's when both are pale or grey).
Color Vivid(const JetpackScheme& scheme) {
    auto chroma = [](const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    const Color& best = chroma(scheme.accent) >= chroma(scheme.body) ? scheme.accent : scheme.body;
    return chroma(best) >= 0.3f ? best : scheme.flame;
}

constexpr float kCharacterRadius = 0.5f;
constexpr int kFlameParticles = 160;

struct Character {
    PlayerController* player = nullptr;
    engine::MeshRenderer *tShirt = nullptr, *hoodie = nullptr, *sweater = nullptr, *jetpack = nullptr;
};

// The character: a ball of 0.5 round its origin (kinematic while it waits), so that its origin
// rides 0.5 above the ground as the ground snap and the slide-out put it, and turning it along its
// flight never moves what touches the ground; the model stands with its feet at the ball's bottom.
Character BuildCharacter(World& world, const GameplaySceneData& data) {
    Character built;
    auto& audio = world.Extension<engine::AudioSystem>();
    GameObject& object = world.CreateGameObject("Player");
    object.SetActive(false);
    object.tag("Player");
    object.transform().position(data.characterPosition);
    auto& ball = object.AddComponent<engine::SphereCollider>();
    ball.radius(kCharacterRadius);
    ball.friction(0.0f);
    ball.bounciness(0.0f);
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.isKinematic(true);
    // The run lies in the plane x = 0: no contact with the ramp's facets may push it aside (the
    // slide's twentyfold speed-up would multiply the least sideways drift).
    body.freezePositionX(true);
    object.AddComponent<engine::AudioSource>();

    GameObject& model = world.CreateGameObject("Model", &object);
    model.transform().localPosition({0.0f, -kCharacterRadius, 0.0f});
    CharacterRig::Build(model);
    auto& animator = model.AddComponent<CharacterAnimator>();
    GameObject* torso = model.transform().Find("Torso") ? &model.transform().Find("Torso")->gameObject() : &model;
    built.tShirt = &Outfit(world, "TShirt", *torso, OutfitMeshes::TShirt(), 3.0f);
    built.hoodie = &Outfit(world, "Hoodie", *torso, OutfitMeshes::Hoodie(), 3.0f);
    built.sweater = &Outfit(world, "Sweater", *torso, OutfitMeshes::Sweater(), 3.0f);
    built.jetpack = &Outfit(world, "Jetpack", *torso, OutfitMeshes::Jetpack(), 1.0f);

    // The ramp-end sensor: a trigger round the origin that leaves the "Finish" volume when the
    // character flies off the ramp's front edge.
    GameObject& sensor = Place(world, "Sensor", &object, Vector3(0.0f));
    auto& sphere = sensor.AddComponent<engine::SphereCollider>();
    sphere.radius(0.4f);
    sphere.isTrigger(true);
    sensor.AddComponent<PlayerChildObject>();
    auto& jetSound = Place(world, "WaterJetPack", &object, {0.0f, 0.5f, -0.3f}).AddComponent<engine::AudioSource>();

    PlayerController& player = object.AddComponent<PlayerController>();
    built.player = &player;
    player.startPos = data.startPos;
    player.characterAnimator = &animator;
    player.WaterJetPack = &jetSound;
    player.clips = {audio.LoadClip("slide_start"), audio.LoadClip("flight_loop"), audio.LoadClip("ground_impact")};
    player.revealJetPackAnimationAudio = audio.LoadClip("jetpack_reveal");
    player.gearApearAudioClip = audio.LoadClip("gear_reveal");

    // One trail per jetpack from the nozzles on the character's back, shown while it fires, its
    // flames switched by the particle controller: a jet of flame in the jetpack's flame colour
    // streaming back from the nozzles, and a ribbon from that colour into the jetpack's most vivid
    // one, so that neither reads as the pale lane below or the sky.
    for (std::size_t j = 0; j < data.jetpacks.size(); ++j) {
        GameObject& trail = Place(world, "Jetpack Trail " + std::to_string(j), &object, {0.0f, 0.15f, -0.45f});
        const JetpackScheme& scheme = data.jetpacks[j];
        const Color flame = scheme.flame, tail = Vivid(scheme);
        auto& ribbon = trail.AddComponent<engine::TrailRenderer>();
        ribbon.time(0.7f);
        ribbon.startWidth(1.0f);
        ribbon.minVertexDistance(0.3f);
        ribbon.widthOverLength() = {{0.0f, 1.0f}, {1.0f, 0.25f}};
        ribbon.colorOverLength() = {{0.0f, flame}, {0.35f, {tail.r, tail.g, tail.b, 0.9f}}, {1.0f, {tail.r, tail.g, tail.b, 0.0f}}};
        auto& fire = Sparkles(trail, flame, kFlameParticles);
        fire.shape().kind = engine::ParticleShapeKind::Cone;
        fire.shape().angle = 12.0f;
        fire.shape().radius = 0.12f;
        // Backwards out of the nozzles, moving with the character as a jet flame does.
        fire.velocity({0.0f, 0.0f, -1.0f});
        fire.simulationSpace(engine::ParticleSpace::Local);
        fire.texture(engine::ParticleTextures::SoftRound());
        fire.emissionRate(220.0f);
        fire.main().startSpeed = {5.0f, 8.0f};
        fire.main().startLifetime = {0.12f, 0.28f};
        fire.main().startSize = {0.55f, 0.95f};
        // A white-hot core at the nozzle, the flame's colour along the jet, thinning out.
        fire.colorOverLifetime() = {{0.0f, Color::White()}, {0.6f, Color::White()}, {1.0f, {1.0f, 1.0f, 1.0f, 0.0f}}};
        fire.sizeOverLifetime() = {{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.3f}};
        trail.AddComponent<ParticleEffectMaxParticleHandler>().maxParticleLimit = kFlameParticles;
        trail.AddComponent<ParticleEffectController>().childParticleObj = {&fire};
        trail.SetActive(false);
        player.jetpackTrail.emplace_back(&trail);
        player.jetPackAudioClips.push_back(audio.LoadClip("jetpack_" + std::to_string(j)));
    }
    // Wind streaks at flight speed, from points round the character out of the follow camera's way.
    GameObject& wind = Place(world, "Speed Lines", &object, Vector3(0.0f));
    auto& lines = wind.AddComponent<SpeedLines>();
    constexpr Vector3 kStreaks[] = {{-3.2f, 1.6f, 0.5f}, {3.4f, 0.9f, -0.5f}, {-2.4f, -1.8f, 1.0f},
                                    {2.6f, -1.4f, 0.0f}, {-4.4f, 0.0f, -1.0f}, {4.2f, 2.6f, 1.5f},
                                    {0.9f, 3.4f, 0.5f}, {-1.2f, -3.0f, -0.5f}};
    for (const Vector3& at : kStreaks) {
        auto& streak = Place(world, "Streak", &wind, at).AddComponent<engine::TrailRenderer>();
        streak.time(0.12f);
        streak.minVertexDistance(0.5f);
        streak.emitting(false);
        streak.widthOverLength() = {{0.0f, 1.0f}, {1.0f, 0.4f}};
        streak.colorOverLength() = {{0.0f, {1.0f, 1.0f, 1.0f, 0.0f}}, {0.3f, {1.0f, 1.0f, 1.0f, 0.55f}}, {1.0f, {1.0f, 1.0f, 1.0f, 0.0f}}};
        lines.lines.emplace_back(&streak);
    }
    GameObject& dust = Place(world, "Dust", &object, {0.0f, -0.4f, -0.3f});
    // A wake of puffs left behind on the ground, thick enough to read from the follow camera.
    auto& puffs = Sparkles(dust, {0.9f, 0.8f, 0.62f, 0.9f}, 160);
    puffs.texture(engine::ParticleTextures::SoftRound());
    puffs.main().startSize = {0.8f, 1.6f};
    puffs.main().startLifetime = {0.5f, 0.9f};
    dust.AddComponent<DustWake>().fullRate = 140.0f;
    dust.SetActive(false);
    player.dustParticle = &dust;
    object.SetActive(true);
    return built;
}

// ---- Cameras ------------------------------------------------------------------------------

engine::Camera& AddCamera(GameObject& object, const CameraPlacement& at) {
    object.tag("MainCamera");
    object.transform().position(at.position);
    object.transform().eulerAngles(at.eulerAngles);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.clearFlags(engine::CameraClearFlags::Sky);
    camera.backgroundColor(Palette::SkyHorizon);
    camera.fieldOfView(at.fieldOfView);
    // Past the fog's end everything is haze: nothing there needs drawing.
    camera.farClipPlane(GameSky().fogEnd + 10.0f);
    return camera;
}

// Puts the intro camera back at the menu's view whenever it is shown again (after a run).
class IntroCameraReset : public engine::Component {
protected:
    void OnEnable() override {
        if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Menu");
    }
};

// The intro camera: at the menu's view until "MoveCamera", then eased in 1.5 s to where the
// follow camera takes over.
GameObject& BuildIntroCamera(World& world, const GameplaySceneData& data) {
    GameObject& object = world.CreateGameObject("Intro Camera");
    AddCamera(object, data.menuCamera);
    auto& animator = object.AddComponent<engine::Animator>();
    animator.AddParameter("MoveCamera", engine::AnimatorParameterType::Trigger);
    animator.AddParameter("Menu", engine::AnimatorParameterType::Trigger);
    const CameraPlacement menu = data.menuCamera, run = data.runCamera;
    animator.AddState("Menu", engine::PoseWriter([menu](float, engine::Pose& out) {
                          out.bones.assign({{"", menu.position, menu.eulerAngles}});
                      }));
    animator.AddState("Move", engine::PoseWriter([menu, run](float t, engine::Pose& out) {
                          const float k = SmoothStep(t / 1.5f);
                          out.bones.assign({{"", glm::mix(menu.position, run.position, k),
                                             glm::mix(menu.eulerAngles, run.eulerAngles, k)}});
                      }));
    animator.AddTransition({"", "Move", {{"MoveCamera"}}, 0.0f});
    animator.AddTransition({"", "Menu", {{"Menu"}}, 0.0f});
    object.AddComponent<IntroCameraReset>();
    return object;
}

// ---- Sound --------------------------------------------------------------------------------

void BuildSound(World& world) {
    auto& audio = world.Extension<engine::AudioSystem>();
    GameObject& object = world.CreateGameObject("SoundController");
    for (int i = 0; i < 4; ++i) object.AddComponent<engine::AudioSource>();
    auto& sound = object.AddComponent<SoundController>();
    sound.defaultBGClip = audio.LoadClip("music_loop");
    sound.buttonSound = {audio.LoadClip("click_0"), audio.LoadClip("click_1")};
    sound.tapClip = audio.LoadClip("tap");
    sound.upgradeClip = audio.LoadClip("upgrade");
    for (int i = 0; i <= 10; ++i) sound.voiceOverList.push_back(audio.LoadClip((i < 10 ? "voice_0" : "voice_") + std::to_string(i)));
}

// Services that wake with the scene and survive it: ads (the key from the game's settings),
// analytics and the cloud-messaging starter.
CloudHandler& BuildServices(World& world, const GameSettings& settings) {
    GameObject& ads = world.CreateGameObject("AdManager");
    ads.SetActive(false);
    ads.AddComponent<AdManager>().appKey = settings.adAppKey;
    ads.SetActive(true);
    world.CreateGameObject("AnalyticsHandler").AddComponent<AnalyticsHandler>();
    return world.CreateGameObject("CloudHandler").AddComponent<CloudHandler>();
}

}  // namespace

void BuildGameplayScene(World& world, const GameSettings& settings) {
    const GameplaySceneData data = ReadGameplaySceneData();
    const Looks looks;

    BuildSkyAndSun(world);
    BuildRamp(world, data);
    BuildStartArea(world, data, looks);
    EnvironmentManager& environment = BuildEnvironment(world, data, looks);
    (void)environment;

    GameObject& startMarker = Place(world, "Start Marker", nullptr, data.startMarker);
    GameObject& targetMarker = Place(world, "Target Marker", nullptr, {data.startMarker.x, data.groundTop, data.targetZ});

    GameObject& best = Place(world, "Best Score", nullptr,
                             {data.characterPosition.x, 5.5f, engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, 0.0f)});
    Draw(best, BestScoreMesh(5.5f - data.groundTop + 1.0f), looks.gold);

    // The next unlocks, beside the track; their components move them to the milestone.
    GameObject& gearMarker = Place(world, "Gear Milestone", nullptr, {-7.0f, data.groundTop, data.gearMilestones.front()});
    Draw(gearMarker, GearMarkerMesh(), looks.gold);
    auto& gearMileStone = gearMarker.AddComponent<GearMileStone>();
    gearMileStone.milestoneZPos = data.gearMilestones;
    GameObject& jetpackMarker = Place(world, "Jetpack Milestone", nullptr, {7.0f, data.groundTop, data.jetpackMilestones.front()});
    Draw(jetpackMarker, PostMesh(), looks.props);
    OutfitPrints prints = MakePrints(world, data);
    auto& preview = Outfit(world, "Preview", jetpackMarker, OutfitMeshes::Jetpack(), 1.0f, {0.0f, 4.6f, 1.2f}, Vector3(4.0f));
    preview.gameObject().transform().localEulerAngles({0.0f, 180.0f, 0.0f});
    auto& jetpackMilestone = jetpackMarker.AddComponent<JetpackMilestone>();
    jetpackMilestone.milestoneZPos = data.jetpackMilestones;
    jetpackMilestone.tJetpackForCollect = &preview;
    jetpackMilestone.tJetpackTextureList = prints.jetpacks;

    // The reveal box, hidden until a run unlocks something; the reveal models float above it.
    GameObject& box = Place(world, "Gear Box", nullptr, {0.0f, data.groundTop + 0.7f, 0.0f});
    box.SetActive(false);
    Draw(box, RevealBoxMesh(), looks.props);
    // Solid, so that the follow camera keeps clear of it and nothing it stands in front of passes unseen.
    auto& boxBody = box.AddComponent<engine::BoxCollider>();
    boxBody.size({1.6f, 1.2f, 1.6f});
    boxBody.center({0.0f, 0.6f, 0.0f});
    box.AddComponent<engine::AudioSource>();
    auto& boxAnimator = box.AddComponent<engine::Animator>();
    boxAnimator.AddParameter("JetCollect", engine::AnimatorParameterType::Trigger);
    auto& swag = box.AddComponent<SwagBox>();
    swag.boxApearAudioClip = world.Extension<engine::AudioSystem>().LoadClip("box_appear");
    auto& tShirtReveal = Outfit(world, "TShirt Reveal", box, OutfitMeshes::TShirt(), 3.0f, {0.0f, 1.5f, 0.0f}, Vector3(2.2f));
    auto& hoodieReveal = Outfit(world, "Hoodie Reveal", box, OutfitMeshes::Hoodie(), 3.0f, {0.0f, 1.5f, 0.0f}, Vector3(2.2f));
    auto& sweaterReveal = Outfit(world, "Sweater Reveal", box, OutfitMeshes::Sweater(), 3.0f, {0.0f, 1.5f, 0.0f}, Vector3(2.2f));
    auto& jetpackReveal = Outfit(world, "Jetpack Reveal", box, OutfitMeshes::Jetpack(), 1.0f, {0.0f, 1.2f, 0.7f}, Vector3(2.2f));
    jetpackReveal.gameObject().transform().localEulerAngles({0.0f, 180.0f, 0.0f});
    for (engine::MeshRenderer* reveal : {&tShirtReveal, &hoodieReveal, &sweaterReveal, &jetpackReveal}) swag.meshes.emplace_back(&reveal->gameObject());
    GameObject& sparkles = Place(world, "Sparkles", &box, {0.0f, 1.4f, 0.0f});
    engine::ParticleSystem& boxParticles = Sparkles(sparkles, {1.0f, 0.8f, 0.2f, 1.0f}, 200);
    boxParticles.Play();

    Character character = BuildCharacter(world, data);
    GameObject& intro = BuildIntroCamera(world, data);
    PlayerController& player = *character.player;
    // The follow camera takes its offset from the character at its creation, then waits hidden
    // until the intro move hands over.
    GameObject& follow = world.CreateGameObject("Follow Camera");
    follow.SetActive(false);
    AddCamera(follow, data.runCamera);
    auto& followCamera = follow.AddComponent<CameraFollow>();
    followCamera.target = &player.transform();
    followCamera.player = &player.gameObject();
    follow.SetActive(true);
    follow.SetActive(false);
    player.targetObjectTF = &targetMarker.transform();
    player.startObjectTF = &startMarker.transform();
    player.bestScore = &best;
    player.animatedCamera = &intro;
    player.mainCamera = &follow;
    GameObject& shadow = MoveBlobShadow::CreateShadow(world, 1.3f, data.characterPosition.y + 0.03f);
    shadow.AddComponent<MoveBlobShadow>().player = &player.gameObject();

    BuildSound(world);
    CloudHandler& cloud = BuildServices(world, settings);
    GameObject& services = world.CreateGameObject("GameServices");
    auto& coins = services.AddComponent<CoinController>();
    auto& probability = services.AddComponent<ProbablityCalculation>();

    GameCanvas canvas = BuildGameCanvas(world, settings);

    GameObject& collections = world.CreateGameObject("Collections");
    auto& gears = collections.AddComponent<GearController>();
    gears.tShirt = character.tShirt;
    gears.hoodie = character.hoodie;
    gears.sweater = character.sweater;
    gears.tShirtTextureList = prints.tShirts;
    gears.hoodieTextureList = prints.hoodies;
    gears.sweaterTextureList = prints.sweaters;
    gears.tShirtForCollectGear = &tShirtReveal;
    gears.hoodieForCollectGear = &hoodieReveal;
    gears.sweaterForCollectGear = &sweaterReveal;
    for (int g = 0; g < Constant::TOTAL_NUMBER_OF_GEAR; ++g) gears.gearImages.push_back("gear_" + std::to_string(g));
    gears.gearImage = canvas.gearChangeImage;
    gears.newRibbon = canvas.gearNewRibbon;
    gears.counter = canvas.gearCounter;
    auto& jetpacks = collections.AddComponent<JetpackController>();
    jetpacks.jetpack = character.jetpack;
    jetpacks.tJetpackTextureList = prints.jetpacks;
    jetpacks.tJetpackForCollect = &jetpackReveal;
    for (int j = 0; j < Constant::TOTAL_NUMBER_OF_JETPACK; ++j) jetpacks.jetpackImages.push_back("jetpack_" + std::to_string(j));
    jetpacks.jetpackImage = canvas.jetpackChangeImage;
    jetpacks.newRibbon = canvas.jetpackNewRibbon;
    jetpacks.counter = canvas.jetpackCounter;

    // Built inactive so that every reference is in place when it wakes (it loads the tuning then).
    GameObject& managerObject = world.CreateGameObject("GameManager");
    managerObject.SetActive(false);
    auto& manager = managerObject.AddComponent<GameManager>();
    manager.playerController = &player;
    manager.rampController = canvas.ramp;
    manager.boostController = canvas.boost;
    manager.bonusController = canvas.bonus;
    manager.offlineBonusController = canvas.offlineBonus;
    manager.coinController = &coins;
    manager.gearController = &gears;
    manager.jetpackController = &jetpacks;
    manager.cloudHandler = &cloud;
    manager.probablityCalculation = &probability;
    manager.gearMileStone = &gearMileStone;
    manager.jetpackMilestone = &jetpackMilestone;
    manager.gearBox = &box;
    manager.gearBoxParticleSystem = &boxParticles;
    manager.gameRorationValue = data.gameRorationValue;
    managerObject.SetActive(true);

    // The tuned reach is known now: the ground runs past the longest run the upgrades allow.
    const float reach = LongestRun(data, {Constant::ANGLE_UPDATE_VALUE, Constant::JETPACK_UPDATE_VALUE,
                                          world.Extension<engine::PhysicsWorld>().gravity().y});
    BuildGround(world, data, std::max(data.groundLength, reach + 1000.0f - data.groundStartZ));
}

void RegisterGameplayScene(engine::SceneManager& scenes, GameSettings settings) {
    scenes.Register(kGameplayScene, [settings = std::move(settings)](World& world) { BuildGameplayScene(world, settings); });
}

GameSettings CheckGameplaySceneFiles() {
    GameSettings settings = ReadGameSettings();
    ReadGameplaySceneData();
    CheckGameCanvasLayouts();
    return settings;
}

}  // namespace Zephyrcraft
