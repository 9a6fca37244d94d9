// `zephyrcraft demo render`: a small outdoor scene in the game's look (sky and haze, a tiled
// ground with distance markers, trees and coins drawn instanced, floating islands, the character
// on the ramp with its blob shadow, bursts of confetti), and can save a screenshot.
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/particle_textures.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/render/texture.hpp"
#include "game/player/character_rig.hpp"
#include "game/player/move_blob_shadow.hpp"
#include "game/world/palette.hpp"
#include "game/world/props.hpp"
#include "game/world/ramp.hpp"

namespace zephyrcraft_app {

namespace {

namespace Palette = Zephyrcraft::Palette;
using Zephyrcraft::Props;

struct RenderDemoOptions {
    int frames = 120;
    std::string size;
    bool headless = false;
    bool stats = false;
    std::string screenshot;
};

// The camera of the scene, where the tests can find it again.
const engine::Vector3 kCameraPosition{1.6f, 11.5f, -12.5f};
const engine::Vector3 kCameraAngles{15.0f, -3.0f, 0.0f};

// The layer of the corner icon, seen only by its own camera.
constexpr int kIconLayer = 8;

// Flies its object round a loop above the track, nose first, so its trail draws the path.
class Looper : public engine::Component {
protected:
    void Start() override { centre_ = transform().position(); }
    void Update() override {
        angle_ += 1.1f * world().time().deltaTime();
        const engine::Vector3 at = centre_ + engine::Vector3(9.0f * std::sin(angle_), 2.5f * std::sin(2.0f * angle_), 9.0f * std::cos(angle_));
        const engine::Vector3 ahead = at - transform().position();
        transform().position(at);
        if (glm::length(ahead) > 1e-5f) transform().rotation(glm::quatLookAtLH(glm::normalize(ahead), engine::Vector3(0, 1, 0)));
    }

private:
    engine::Vector3 centre_{0.0f};
    float angle_ = 0.0f;
};

// Turns its object about y, so a running demo visibly moves.
class Spinner : public engine::Component {
public:
    float degreesPerSecond = 90.0f;

protected:
    void Update() override { transform().Rotate({0.0f, degreesPerSecond * world().time().deltaTime(), 0.0f}); }
};

// Bobs its object up and down about where it started.
class Bobber : public engine::Component {
public:
    float height = 0.4f;
    float phase = 0.0f;

protected:
    void Start() override { base_ = transform().position(); }
    void Update() override {
        time_ += world().time().deltaTime();
        transform().position(base_ + engine::Vector3(0.0f, height * std::sin(1.6f * time_ + phase), 0.0f));
    }

private:
    engine::Vector3 base_{0.0f};
    float time_ = 0.0f;
};

// A white lit material: the props' meshes carry their colours.
std::shared_ptr<engine::Material> PropMaterial(float rim) {
    auto material = std::make_shared<engine::Material>();
    material->name("Props");
    material->rimStrength(rim);
    return material;
}

engine::MeshRenderer& Place(engine::World& world, const char* name, const std::shared_ptr<const engine::Mesh>& mesh,
                            const std::shared_ptr<engine::Material>& material, engine::Vector3 position, float yaw = 0.0f,
                            engine::Vector3 scale = engine::Vector3(1.0f)) {
    engine::GameObject& object = world.CreateGameObject(name);
    object.transform().position(position);
    object.transform().eulerAngles({0.0f, yaw, 0.0f});
    object.transform().localScale(scale);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.mesh(mesh);
    renderer.sharedMaterial(material);
    return renderer;
}

// A cheap repeatable scatter: the same scene on every run.
float Hash(int i) {
    float x = std::sin(static_cast<float>(i) * 12.9898f) * 43758.5453f;
    return x - std::floor(x);
}

// Confetti of one colour and picture, bursting from the ramp's top every so often.
void AddConfetti(engine::World& world, engine::Vector3 at, engine::Color color, bool stars, float delay) {
    engine::GameObject& object = world.CreateGameObject("Confetti");
    object.transform().position(at);
    auto& p = object.AddComponent<engine::ParticleSystem>();
    p.emissionRate(0.0f);
    p.shape().kind = engine::ParticleShapeKind::Sphere;
    p.shape().radius = 0.3f;
    p.main().startColor = color;
    p.main().startSpeed = {3.0f, 6.5f};
    p.main().startLifetime = {1.0f, 1.6f};
    p.main().startSize = stars ? engine::FloatRange{0.35f, 0.6f} : engine::FloatRange{0.2f, 0.4f};
    p.main().maxParticles = 200;
    p.gravityModifier(0.45f);
    p.colorOverLifetime() = {{0.0f, engine::Color::White()}, {0.6f, engine::Color::White()}, {1.0f, {1.0f, 1.0f, 1.0f, 0.0f}}};
    p.sizeOverLifetime() = {{0.0f, 0.6f}, {0.15f, 1.0f}, {1.0f, 0.5f}};
    if (stars) p.texture(engine::ParticleTextures::Star());
    // Bursts a little more often than a particle lives, so some are always in the air.
    p.bursts().push_back({delay, 30, 1000, 0.9f});
    p.Play();
}

void BuildScene(engine::World& world) {
    engine::Camera& camera = AddMainCamera(world, Palette::SkyHorizon);
    camera.clearFlags(engine::CameraClearFlags::Sky);
    camera.fieldOfView(58.0f);
    // Past the fog's end everything is haze: nothing there needs drawing.
    camera.farClipPlane(Props::Sky().fogEnd + 10.0f);
    camera.transform().position(kCameraPosition);
    camera.transform().eulerAngles(kCameraAngles);
    world.Extension<engine::RenderSettings>().environment(Props::Sky());

    engine::GameObject& sunObject = world.CreateGameObject("Sun");
    sunObject.transform().eulerAngles({48.0f, 25.0f, 0.0f});
    auto& sun = sunObject.AddComponent<engine::Light>();
    sun.color(Palette::SunLight);
    sun.intensity(0.75f);
    sun.ambient(Palette::AmbientSky);
    sun.groundAmbient(Palette::AmbientGround);

    // The ground: one big plane with the grass tiles repeating every 8 m.
    auto& ground = Place(world, "Ground", engine::Mesh::Shared(engine::MeshShape::Plane), std::make_shared<engine::Material>(),
                         {0.0f, 0.0f, 200.0f}, 0.0f, {80.0f, 1.0f, 80.0f});
    ground.material().mainTexture(Props::GrassTiles());
    ground.material().textureScale({100.0f, 100.0f});
    ground.material().name("Ground");

    // The ramp the character stands on, sloping down the track.
    auto& ramp = Place(world, "Ramp", Zephyrcraft::RampProfile::Shared(), std::make_shared<engine::Material>(Palette::RampOrange),
                       {0.0f, 3.0f, 10.0f}, 0.0f, {3.2f, 6.0f, 30.0f});
    ramp.material().rimStrength(0.25f);
    // Lane lines along the top (the ramp's v runs across its width there).
    auto lanes = std::make_shared<engine::Texture>(1, 32, Palette::RampOrange);
    for (int v : {3, 4, 27, 28}) lanes->SetPixel(0, v, Palette::RampStripe);
    ramp.material().color(engine::Color::White());
    ramp.material().mainTexture(lanes);

    auto props = PropMaterial(0.2f);
    // Distance markers every 10 m along the track, a flag at each side of every other one.
    for (int z = 30; z <= 260; z += 10) {
        Place(world, "Marker", Props::Stripe(), props, {0.0f, 0.01f, static_cast<float>(z)});
        if (z % 20 == 0) {
            Place(world, "Flag", Props::Flag(), props, {-3.6f, 0.0f, static_cast<float>(z)});
            Place(world, "Flag", Props::Flag(), props, {3.6f, 0.0f, static_cast<float>(z)}, 180.0f);
        }
    }
    // Trees and rocks scattered along both sides of the track.
    for (int i = 0; i < 140; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float x = side * (9.0f + 40.0f * Hash(i));
        const float z = -10.0f + 1.9f * static_cast<float>(i) + 4.0f * Hash(i + 500);
        const float size = 0.8f + 0.6f * Hash(i + 900);
        const bool fir = Hash(i + 1300) < 0.4f;
        Place(world, fir ? "Fir" : "Tree", fir ? Props::Fir() : Props::Tree(), props, {x, 0.0f, z}, 360.0f * Hash(i + 7),
              engine::Vector3(size));
        if (i % 3 == 0) {
            Place(world, "Rock", Props::Rock(), props, {x * 0.7f + side * 2.0f, 0.2f, z + 3.0f}, 90.0f * Hash(i + 11),
                  engine::Vector3(0.6f + Hash(i + 3)));
        }
    }
    // Floating islands either side of the flight path, and clouds above.
    auto& left = Place(world, "Island", Props::Island(), props, {-34.0f, 16.0f, 110.0f}, 20.0f);
    left.gameObject().AddComponent<Bobber>().height = 0.6f;
    auto& right = Place(world, "Island", Props::Island(), props, {40.0f, 24.0f, 190.0f}, 140.0f, engine::Vector3(1.4f));
    right.gameObject().AddComponent<Bobber>().phase = 1.5f;
    auto clouds = std::make_shared<engine::Material>();
    clouds->lit(false);
    clouds->name("Clouds");
    for (int i = 0; i < 9; ++i) {
        Place(world, "Cloud", Props::Cloud(), clouds,
              {-70.0f + 18.0f * static_cast<float>(i), 38.0f + 14.0f * Hash(i + 40), 120.0f + 70.0f * Hash(i + 60)},
              40.0f * Hash(i), engine::Vector3(1.2f + Hash(i + 80)));
    }

    // A line of coins above the track, past the ramp's lip, glowing softly and spinning.
    auto coins = std::make_shared<engine::Material>();
    coins->name("Coins");
    coins->emission(Palette::CoinGlow);
    coins->rimStrength(0.5f);
    coins->rimColor(Palette::RampStripe);
    for (int i = 0; i < 24; ++i) {
        const float t = static_cast<float>(i) / 23.0f;
        auto& coin = Place(world, "Coin", Props::Coin(), coins, {0.0f, 4.0f + 9.0f * std::sin(3.14159f * t), 30.0f + 80.0f * t},
                           15.0f * static_cast<float>(i), engine::Vector3(1.2f));
        coin.gameObject().AddComponent<Spinner>().degreesPerSecond = 120.0f;
    }

    // Patches of daisies by the track, their clear ground cut out.
    auto daisies = std::make_shared<engine::Material>();
    daisies->name("Daisies");
    daisies->mainTexture(Props::Daisies());
    daisies->alphaCutoff(0.5f);
    for (int i = 0; i < 24; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        Place(world, "Daisies", engine::Mesh::Shared(engine::MeshShape::Plane), daisies,
              {side * (3.2f + 5.0f * Hash(i + 2000)), 0.02f, -6.0f + 6.0f * static_cast<float>(i) + 3.0f * Hash(i + 2100)},
              360.0f * Hash(i + 2200), {0.6f, 1.0f, 0.6f});
    }

    // A paper plane looping over the track with a ribbon tapering behind it.
    auto& plane = Place(world, "Paper plane", Props::PaperPlane(), PropMaterial(0.3f), {0.0f, 14.0f, 40.0f}, 0.0f,
                        engine::Vector3(1.6f));
    plane.gameObject().AddComponent<Looper>();
    auto& ribbon = plane.gameObject().AddComponent<engine::TrailRenderer>();
    ribbon.time(1.4f);
    ribbon.startWidth(0.7f);
    ribbon.minVertexDistance(0.2f);
    ribbon.widthOverLength() = {{0.0f, 1.0f}, {1.0f, 0.1f}};
    ribbon.colorOverLength() = {{0.0f, Palette::Pink}, {0.5f, Palette::Violet}, {1.0f, {0.45f, 0.92f, 0.80f, 0.0f}}};

    // A coin spinning in the top corner, drawn by a camera of its own over the scene (it clears
    // only the depth), like an interface icon.
    engine::GameObject& iconObject = world.CreateGameObject("Icon Camera");
    iconObject.transform().position({0.0f, -200.0f, -2.2f});
    auto& icon = iconObject.AddComponent<engine::Camera>();
    icon.clearFlags(engine::CameraClearFlags::Depth);
    icon.cullingMask(1u << kIconLayer);
    icon.depth(1.0f);
    icon.fieldOfView(40.0f);
    icon.rect({0.03f, 0.885f, 0.17f, 0.095f});
    camera.cullingMask(~(1u << kIconLayer));
    auto& iconCoin = Place(world, "Icon coin", Props::Coin(), coins, {0.0f, -200.0f, 0.0f});
    iconCoin.gameObject().layer(kIconLayer);
    iconCoin.gameObject().AddComponent<Spinner>().degreesPerSecond = 90.0f;

    // The character at the top of the ramp, with its shadow on the platform.
    const engine::Vector3 top{-0.2f, 6.0f, -1.0f};
    engine::GameObject& character = world.CreateGameObject("Character");
    character.transform().position(top);
    character.transform().eulerAngles({0.0f, 150.0f, 0.0f});
    engine::GameObject& model = world.CreateGameObject("Model", &character);
    Zephyrcraft::CharacterRig::Build(model).SetTrigger("JetCollectedAfterGear");
    engine::GameObject& shadow = Zephyrcraft::MoveBlobShadow::CreateShadow(world, 1.3f, top.y + 0.02f);
    shadow.AddComponent<Zephyrcraft::MoveBlobShadow>().player = &character;

    AddConfetti(world, top + engine::Vector3(0.0f, 2.4f, 0.5f), Palette::Pink, true, 0.05f);
    AddConfetti(world, top + engine::Vector3(-0.3f, 2.4f, 0.5f), Palette::Coin, true, 0.1f);
    AddConfetti(world, top + engine::Vector3(0.3f, 2.4f, 0.5f), Palette::Mint, false, 0.0f);
    AddConfetti(world, top + engine::Vector3(0.0f, 2.6f, 0.2f), Palette::Violet, false, 0.15f);
}

int RunRenderDemo(const RenderDemoOptions& options) {
    engine::Window::Settings settings;
    settings.title = "Zephyrcraft: render demo";
    if (!ReadSizeOption("render", options.size, settings)) return 1;
    const bool windowed = ShouldOpenWindow(options.headless);
    engine::World world(DemoClock(!windowed));
    engine::FrameStats* stats = options.stats ? &world.Extension<engine::FrameStats>() : nullptr;
    if (windowed) {
        if (!OpenDemoWindow(world, "render", options.size, settings)) return 1;
    } else {
        engine::Screen::SetSize(settings.width, settings.height);
    }

    BuildScene(world);
    auto& renderer = world.Extension<engine::Renderer3D>();

    if (!options.screenshot.empty()) ClearScreenshot(options.screenshot);
    int frame = 0;
    for (; frame < options.frames && !world.QuitRequested(); ++frame) {
        if (windowed && frame == options.frames - 1 && !options.screenshot.empty()) renderer.RequestScreenshot(options.screenshot);
        world.Step();
    }
    if (stats) std::cout << stats->Report("demo render") << '\n';

    if (!windowed) {
        std::cout << "demo render: " << (options.headless ? "headless" : "no display") << "; ran " << frame
                  << " frames, nothing drawn\n"
                  << std::flush;
        return options.screenshot.empty() || ReportNoDisplay("render") ? 0 : 1;
    }
    std::cout << "demo render: " << frame << " frames in a " << engine::Screen::width() << " x " << engine::Screen::height()
              << " window, " << renderer.drawCalls() << " draw calls a frame, v-sync "
              << (world.Extension<engine::Window>().vsync() ? "on" : "off (paced to 60 fps)") << '\n';
    // A run cut short (its window closed) never asked for its screenshot.
    if (!options.screenshot.empty() && !ReportScreenshot("render", options.screenshot, frame == options.frames)) return 1;
    return 0;
}

}  // namespace

void AddRenderDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* render = demo->add_subcommand("render", "Draw a small outdoor scene in the game's look");
    auto options = std::make_shared<RenderDemoOptions>();
    render->add_option("--frames", options->frames, "Frames to run before quitting")
        ->check(WholeNumberCheck(1))
        ->capture_default_str();
    render->add_flag("--headless", options->headless, "Run the frames without a window even when a display is set");
    AddSizeOption(*render, options->size);
    render->add_option("--screenshot", options->screenshot, "Write the last frame (see --frames) to this PNG file; exits 1 when it cannot");
    render->add_flag("--stats", options->stats, "Print frame times, draw calls and the frame rate at exit");
    render->callback([options] { ExitCode() = RunRenderDemo(*options); });
}

}  // namespace zephyrcraft_app
