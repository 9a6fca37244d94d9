// `zephyrcraft demo render`: a small scene that shows what the renderer draws (shapes, light,
// texture, transparency, a sprite, an interface over the view) and can save a screenshot.
#include <algorithm>
#include <cmath>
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
#include "engine/render/renderer.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace zephyrcraft_app {

namespace {

struct RenderDemoOptions {
    int frames = 120;
    std::string screenshot;
};

// Turns its object about y, so a running demo visibly moves.
class Spinner : public engine::Component {
protected:
    void Update() override { transform().Rotate({0.0f, 45.0f * world().time().deltaTime(), 0.0f}); }
};

// Flies its object round a circle about where it started, so its trail draws an arc.
class Orbiter : public engine::Component {
protected:
    void Start() override { centre_ = transform().position(); }
    void Update() override {
        angle_ += 2.5f * world().time().deltaTime();
        transform().position(centre_ + engine::Vector3{2.0f * std::cos(angle_), 0.6f * std::sin(2.0f * angle_), 2.0f * std::sin(angle_)});
    }

private:
    engine::Vector3 centre_{0.0f};
    float angle_ = 0.0f;
};

std::shared_ptr<engine::Texture> Checker(int size, int cell, engine::Color a, engine::Color b) {
    auto texture = std::make_shared<engine::Texture>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) texture->SetPixel(x, y, ((x / cell + y / cell) % 2) ? a : b);
    }
    return texture;
}

// A round coin with a soft edge: a picture with transparent corners for the sprite.
std::shared_ptr<engine::Texture> Coin(int size) {
    auto texture = std::make_shared<engine::Texture>(size, size);
    float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            float alpha = std::clamp((1.0f - d) * 12.0f, 0.0f, 1.0f);
            float shade = d < 0.7f ? 1.0f : 0.8f;
            texture->SetPixel(x, y, {1.0f * shade, 0.82f * shade, 0.2f * shade, alpha});
        }
    }
    return texture;
}

void BuildScene(engine::World& world) {
    engine::Camera& camera = AddMainCamera(world, {0.55f, 0.75f, 0.95f, 1.0f});
    camera.transform().position({0.0f, 7.0f, -13.0f});
    camera.transform().eulerAngles({22.0f, 0.0f, 0.0f});
    AddSun(world);

    AddShape(world, "Ground", engine::MeshShape::Plane, {0.0f, 0.0f, 8.0f}, {3.0f, 1.0f, 4.0f}, {0.45f, 0.70f, 0.35f, 1.0f});
    AddShape(world, "Ramp", engine::MeshShape::Ramp, {0.0f, 2.5f, 2.0f}, {3.0f, 5.0f, 10.0f}, {0.95f, 0.55f, 0.20f, 1.0f});
    AddShape(world, "Red box", engine::MeshShape::Box, {-4.0f, 0.5f, -1.0f}, {1.0f, 1.0f, 1.0f}, {0.90f, 0.20f, 0.20f, 1.0f});
    auto& blue = AddShape(world, "Blue box", engine::MeshShape::Box, {4.5f, 0.75f, 3.0f}, {1.5f, 1.5f, 1.5f},
                          {0.25f, 0.40f, 0.95f, 1.0f});
    blue.transform().eulerAngles({0.0f, 30.0f, 0.0f});
    blue.gameObject().AddComponent<Spinner>();
    AddShape(world, "Yellow sphere", engine::MeshShape::Sphere, {-3.5f, 1.0f, 6.0f}, {2.0f, 2.0f, 2.0f},
             {0.95f, 0.85f, 0.25f, 1.0f});
    AddShape(world, "Capsule", engine::MeshShape::Capsule, {3.5f, 1.0f, -2.5f}, {1.0f, 1.0f, 1.0f}, {0.65f, 0.35f, 0.85f, 1.0f});
    auto& crate = AddShape(world, "Checker crate", engine::MeshShape::Box, {-5.5f, 1.0f, 10.0f}, {2.0f, 2.0f, 2.0f},
                           engine::Color::White());
    crate.material().mainTexture(Checker(64, 8, {0.95f, 0.95f, 0.95f, 1.0f}, {0.2f, 0.2f, 0.25f, 1.0f}));
    // In front of the ramp, so the ramp shows through it.
    AddShape(world, "Glass sphere", engine::MeshShape::Sphere, {1.2f, 2.2f, -5.0f}, {2.2f, 2.2f, 2.2f},
             {0.30f, 0.90f, 1.00f, 0.45f});

    // Sparks rising from the foot of the ramp.
    engine::GameObject& sparks = world.CreateGameObject("Sparks");
    sparks.transform().position({-1.5f, 0.6f, -4.0f});
    auto& particles = sparks.AddComponent<engine::ParticleSystem>();
    particles.emissionRate(80.0f);
    particles.velocity({0.0f, 1.0f, 0.0f});
    particles.spread(0.2f);
    particles.gravityModifier(0.3f);
    particles.main().maxParticles = 200;
    particles.main().startColor = {1.0f, 0.45f, 0.1f, 0.9f};
    particles.main().startSize = 0.35f;
    particles.main().startLifetime = 1.2f;
    particles.main().startSpeed = 4.0f;
    particles.Play();

    // A small ball circling beside the ramp, leaving a ribbon behind it.
    auto& comet = AddShape(world, "Comet", engine::MeshShape::Sphere, {-3.0f, 3.5f, 0.0f}, {0.35f, 0.35f, 0.35f},
                           {1.0f, 1.0f, 1.0f, 1.0f});
    comet.gameObject().AddComponent<Orbiter>();
    auto& trail = comet.gameObject().AddComponent<engine::TrailRenderer>();
    trail.time(0.8f);
    trail.startWidth(0.35f);
    trail.endWidth(0.0f);
    trail.startColor({0.85f, 0.3f, 1.0f, 0.9f});
    trail.endColor({0.3f, 0.6f, 1.0f, 0.0f});
    trail.minVertexDistance(0.05f);

    engine::GameObject& coin = world.CreateGameObject("Coin sprite");
    // Off the centre line, so the sky shows clear at the top centre.
    coin.transform().position({3.0f, 7.5f, 8.0f});
    coin.transform().localScale({2.5f, 2.5f, 1.0f});
    coin.AddComponent<engine::SpriteRenderer>().sprite(Coin(64));
}

// A hand-made interface: a translucent top bar with a badge, a button, a see-through panel and a
// patch of the atlas' checker.
void BuildInterface(engine::UiDrawList& list, engine::UiAtlasImage& atlas) {
    atlas.width = 16;
    atlas.height = 16;
    atlas.rgba.assign(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y) {
        for (int x = 8; x < 16; ++x) {
            bool dark = ((x / 2 + y / 2) % 2) != 0;
            auto* p = &atlas.rgba[static_cast<std::size_t>(y * 16 + x) * 4];
            p[0] = dark ? 40 : 250;
            p[1] = dark ? 40 : 120;
            p[2] = dark ? 60 : 40;
        }
    }
    atlas.version = 1;

    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const engine::Rect white{0.1f, 0.1f, 0.2f, 0.2f};
    const engine::Rect checker{0.5f, 0.0f, 0.5f, 1.0f};
    list.Clear();
    list.AddQuad({0.0f, h - 70.0f, w, 70.0f}, white, {0.08f, 0.10f, 0.16f, 0.65f});
    list.AddQuad({16.0f, h - 58.0f, 160.0f, 46.0f}, white, {1.0f, 0.80f, 0.15f, 1.0f});
    list.AddQuad({w * 0.5f - 150.0f, 60.0f, 300.0f, 90.0f}, white, {0.20f, 0.75f, 0.35f, 1.0f});
    list.AddQuad({24.0f, 190.0f, 180.0f, 110.0f}, white, {1.0f, 1.0f, 1.0f, 0.45f});
    list.AddQuad({w - 140.0f, 190.0f, 110.0f, 110.0f}, checker, engine::Color::White());
}

int RunRenderDemo(const RenderDemoOptions& options) {
    const bool windowed = ShouldOpenWindow(false);
    engine::World world(DemoClock(!windowed));
    if (windowed && !OpenDemoWindow(world, "render")) return 1;

    BuildScene(world);
    engine::UiDrawList list;
    engine::UiAtlasImage atlas;
    BuildInterface(list, atlas);
    auto& renderer = world.Extension<engine::Renderer3D>();
    renderer.SetInterface(&list, &atlas);

    if (!options.screenshot.empty()) ClearScreenshot(options.screenshot);
    int frame = 0;
    for (; frame < options.frames && !world.QuitRequested(); ++frame) {
        if (windowed && frame == options.frames - 1 && !options.screenshot.empty()) renderer.RequestScreenshot(options.screenshot);
        world.Step();
    }
    renderer.SetInterface(nullptr, nullptr);

    if (!windowed) {
        std::cout << "demo render: no display; ran " << frame << " frames headless, nothing drawn\n" << std::flush;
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
    auto* render = demo->add_subcommand("render", "Draw a small 3D scene with an interface over it");
    auto options = std::make_shared<RenderDemoOptions>();
    render->add_option("--frames", options->frames, "Frames to run before quitting")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    render->add_option("--screenshot", options->screenshot, "Write the last frame (see --frames) to this PNG file; exits 1 when it cannot");
    render->callback([options] { ExitCode() = RunRenderDemo(*options); });
}

}  // namespace zephyrcraft_app
