// A whole run, headless, on the run's test scene: the start button, the tap, the hop and slide
// down the ramp, the launch, the flight with the jetpack held for a while, the landing, the
// slide-out, scoring and the reset, one physics step a frame. Reports the time per frame
// (game logic and physics together).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/clock.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/world.hpp"
#include "tests/game/player/run_scene.hpp"

namespace {

void BM_WholeRunPerFrame(benchmark::State& state) {
    const bool stderrWas = engine::Debug::StderrEnabled();
    engine::Debug::SetStderrEnabled(false);
    engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
    {
        engine::World world(std::make_unique<engine::ManualClock>(0.02));
        runtest::RunScene scene;
        scene.Build(world, static_cast<float>(state.range(0)));
        Zephyrcraft::PlayerController& player = *scene.player;
        std::int64_t frames = 0;
        for (auto _ : state) {
            player.TapToStartButton();
            world.Step();
            player.TapIvaluation(Zephyrcraft::LaunchType::Epic);
            player.StartCoroutine(player.StartSlide());
            bool failed = false;
            int flying = 0;
            bool launched = false;
            // Waits on the ramp, flies holding the jetpack for 20 steps, lands and is reset.
            for (int guard = 0; !launched || player.playerCurrentState != Zephyrcraft::PlayerState::Reset; ++guard) {
                if (guard > 20000) {
                    failed = true;
                    break;
                }
                launched = launched || !player.bTargetReady;
                if (launched && flying == 10) world.input().QueueMouseButton(0, true);
                if (launched && flying == 30) world.input().QueueMouseButton(0, false);
                if (launched) ++flying;
                world.Step();
                ++frames;
            }
            if (failed) {
                state.SkipWithError("the run did not end");
                break;
            }
            // The reset's tween back to the ramp.
            for (int i = 0; i < 60; ++i, ++frames) world.Step();
        }
        state.counters["frames_per_run"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
        // Seconds per frame, shown with an SI prefix (u: microseconds).
        state.counters["time_per_frame"] =
            benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    engine::PlayerPrefs::Use(nullptr);
    engine::Debug::SetStderrEnabled(stderrWas);
}
// The launch target at its start and after 50 upgrades.
BENCHMARK(BM_WholeRunPerFrame)->Arg(100)->Arg(4100)->Unit(benchmark::kMillisecond);

}  // namespace
