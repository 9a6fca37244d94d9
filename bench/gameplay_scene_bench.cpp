// Cold start of the game scene: from the splash's hand-over (the load of "Gameplay") to the
// first frame in which a click on the menu's start button is handled (the HUD opens), headless
// and in a window (drawn, presented and paced on real time; skipped without a display).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/clock.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/ui/ui_element.hpp"
#include "game/foundation/constant.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"

namespace {

engine::GameObject* Descendant(engine::GameObject& root, const std::string& name) {
    for (engine::GameObject* child : root.children()) {
        if (child->Name() == name) return child;
        if (engine::GameObject* found = Descendant(*child, name)) return found;
    }
    return nullptr;
}

bool HudOpen() {
    auto* controller = Lumenfox::GUI::CanvasController::Instance();
    if (!controller) return false;
    const auto open = controller->ActiveCanvas();
    return std::any_of(open.begin(), open.end(), [](auto* view) { return view->gameObject().Name() == "Hud"; });
}

// Clicks the loaded scene's start button every other frame until a click is handled; the frames
// it took.
int ClickUntilInteractive(engine::World& world) {
    int frames = 0;
    for (; frames < 600 && !HudOpen(); frames += 2) {
        engine::GameObject* canvas = world.Find("Canvas");
        engine::GameObject* start = canvas ? Descendant(*canvas, "TapToSlideButton") : nullptr;
        const std::optional<engine::Vector2> centre = start ? engine::ScreenCentreOf(start->transform()) : std::nullopt;
        engine::TapAt(world, centre.value_or(engine::Vector2{0.0f, 0.0f}));
    }
    return frames;
}

// Loads the scene and clicks until the start button answers; the frames it took.
int LoadUntilInteractive(engine::World& world) {
    world.scenes().LoadSceneNow(Zephyrcraft::kGameplayScene);
    return ClickUntilInteractive(world);
}

void BM_GameplayColdStartToInteractiveMenu(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    engine::Screen::SetSize(540, 960);
    Zephyrcraft::AdManager::UseNetwork(std::make_shared<Zephyrcraft::ScriptedAdNetwork>());
    Zephyrcraft::AnalyticsHandler::UseService(std::make_shared<Zephyrcraft::ScriptedAnalyticsService>());
    static bool first = true;
    double firstSeconds = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A returning player: the consent popup was answered, so the menu is on top.
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "True");
        auto world = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        Zephyrcraft::RegisterGameplayScene(world->scenes(), Zephyrcraft::ReadGameSettings());
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        frames = LoadUntilInteractive(*world);
        if (first) {
            // The very first build also makes the shared meshes, prints and clips.
            firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            first = false;
        }
        state.PauseTiming();
        if (!HudOpen()) state.SkipWithError("the start button never answered");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    if (firstSeconds > 0.0) state.counters["first_s"] = firstSeconds;
    Zephyrcraft::AdManager::UseNetwork(nullptr);
    Zephyrcraft::AnalyticsHandler::UseService(nullptr);
    engine::PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_GameplayColdStartToInteractiveMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same in the game's window on real time, from opening the window (the splash's second left
// out), split into the window and its context (window_s), the scene's load (load_s), its first
// frame drawn (first_frame_s: the scene's meshes, textures and glyphs go to the GPU) and the
// frames after it, drawn and paced as a player sees them, until the start button answers.
void BM_GameplayColdStartToInteractiveMenuWindowed(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run for the windowed cold start");
        return;
    }
    engine::Debug::SetStderrEnabled(false);
    Zephyrcraft::AdManager::UseNetwork(std::make_shared<Zephyrcraft::ScriptedAdNetwork>());
    Zephyrcraft::AnalyticsHandler::UseService(std::make_shared<Zephyrcraft::ScriptedAnalyticsService>());
    double windowSeconds = 0.0, loadSeconds = 0.0, firstFrameSeconds = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "True");
        auto world = std::make_unique<engine::World>(nullptr);
        Zephyrcraft::RegisterGameplayScene(world->scenes(), Zephyrcraft::ReadGameSettings());
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        if (!world->Extension<engine::Window>().Open()) {
            state.SkipWithError("no OpenGL 3.3 window opens on this display");
            break;
        }
        const auto opened = std::chrono::steady_clock::now();
        windowSeconds += std::chrono::duration<double>(opened - began).count();
        world->scenes().LoadSceneNow(Zephyrcraft::kGameplayScene);
        const auto loaded = std::chrono::steady_clock::now();
        loadSeconds += std::chrono::duration<double>(loaded - opened).count();
        // The first frame's end: the next frame's input step.
        std::chrono::steady_clock::time_point firstFrameEnd{};
        const std::int64_t secondFrame = world->time().frameCount() + 2;  // counted before the input step
        const auto clock = world->AddSystem(engine::FramePhase::InputPoll, "bench clock", [&] {
            if (firstFrameEnd == std::chrono::steady_clock::time_point{} && world->time().frameCount() >= secondFrame)
                firstFrameEnd = std::chrono::steady_clock::now();
        });
        frames = ClickUntilInteractive(*world);
        world->RemoveSystem(clock);
        firstFrameSeconds += std::chrono::duration<double>(firstFrameEnd - loaded).count();
        state.PauseTiming();
        if (!HudOpen()) state.SkipWithError("the start button never answered");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["window_s"] = benchmark::Counter(windowSeconds, benchmark::Counter::kAvgIterations);
    state.counters["load_s"] = benchmark::Counter(loadSeconds, benchmark::Counter::kAvgIterations);
    state.counters["first_frame_s"] = benchmark::Counter(firstFrameSeconds, benchmark::Counter::kAvgIterations);
    Zephyrcraft::AdManager::UseNetwork(nullptr);
    Zephyrcraft::AnalyticsHandler::UseService(nullptr);
    engine::PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_GameplayColdStartToInteractiveMenuWindowed)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
