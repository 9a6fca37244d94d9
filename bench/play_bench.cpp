// A whole run of the real game, headless, played by the script runner from the menu back to the
// menu: the start button, the tap on the arrow, the jetpack held, the landing, the game over and
// its collect, in the Gameplay scene with its screens, services and report. Reports the frames a
// run takes and the time per headless frame (game logic, physics and the interface together).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench/alloc_counter.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_script.hpp"
#include "game/play/play_session.hpp"
#include "game/play/script_runner.hpp"
#include "services/local_services.hpp"

namespace {

// The game headless on a fresh save, seeded, its log kept off stderr, with a report (a failing
// step's error says why; only its last line matters) and the script runner.
struct QuietGame {
    // First, so that the session's own start-up stays off stderr too.
    struct StderrOff {
        const bool was = engine::Debug::StderrEnabled();
        StderrOff() { engine::Debug::SetStderrEnabled(false); }
        ~StderrOff() { engine::Debug::SetStderrEnabled(was); }
    };

    static Zephyrcraft::PlaySessionOptions Seeded() {
        Zephyrcraft::PlaySessionOptions options;
        options.seed = 1;
        return options;
    }

    StderrOff quiet;
    Zephyrcraft::PlaySession session{Seeded()};
    std::ostringstream written;
    Zephyrcraft::PlayReport report{session.world(), &written};
    Zephyrcraft::ScriptRunner runner{session, report};
};

void BM_ScriptedRunMenuToMenu(benchmark::State& state) {
    {
        QuietGame game;
        Zephyrcraft::PlaySession& session = game.session;
        std::ostringstream& written = game.written;
        game.report.FollowAds(session.services().ads());
        Zephyrcraft::ScriptRunner& runner = game.runner;
        const std::vector<Zephyrcraft::ScriptStep> run = Zephyrcraft::ParseScript(
            "click TapToSlideButton\n"
            "wait 1\n"
            "tap\n"
            "until launch\n"
            "hold 2\n"
            "until landing\n"
            "until game_over\n"
            "click GameOver/CollectButton\n");
        // The consent popup of a fresh save, once.
        if (!runner.Run(Zephyrcraft::ParseScript("click PersonalizeAd/YesButton"))) state.SkipWithError("no consent popup");
        const engine::Time& time = session.world().time();
        std::int64_t frames = 0;
        const std::uint64_t allocationsBefore = benchsupport::Allocations();
        for (auto _ : state) {
            const std::int64_t start = time.frameCount();
            if (!runner.Run(run)) {
                const std::string text = written.str();
                const std::size_t last = text.rfind('\n', text.size() > 1 ? text.size() - 2 : 0);
                state.SkipWithError(("the scripted run did not complete: " + text.substr(last + 1)).c_str());
                break;
            }
            written.str("");
            // Paid (after the interstitial a plain collect may bring) and back on the menu.
            bool paid = false;
            for (int guard = 0; !paid || !runner.Clickable("MainMenu", "TapToSlideButton"); ++guard) {
                if (guard > 60 * 60 || runner.Ended()) {
                    state.SkipWithError("the reward was not paid, or the menu did not come back");
                    break;
                }
                paid = paid || runner.Until({"collect"}, 0.0);
                if (runner.Clickable("HouseInterstitial", "Close"))
                    runner.Click("HouseInterstitial", "Close");
                else
                    runner.Step();
            }
            frames += time.frameCount() - start;
        }
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(benchsupport::Allocations() - allocationsBefore) /
                               static_cast<double>(frames > 0 ? frames : 1));
        state.counters["frames_per_run"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
        // Seconds per frame, shown with an SI prefix (u: microseconds).
        state.counters["time_per_frame"] =
            benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}
BENCHMARK(BM_ScriptedRunMenuToMenu)->Unit(benchmark::kMillisecond);

// Frames in which nothing starts or ends: the menu waiting for a tap (arg 0), and the flight with
// the jetpack released (arg 1). Reports the time and the heap allocations a frame.
void BM_SteadyFrame(benchmark::State& state) {
    {
        QuietGame game;
        Zephyrcraft::ScriptRunner& runner = game.runner;
        std::string to = "click PersonalizeAd/YesButton\nwait 3\n";
        if (state.range(0) == 1) to += "click TapToSlideButton\nwait 1\ntap\nuntil launch\nhold 0.5\nwait 0.5\n";
        if (!runner.Run(Zephyrcraft::ParseScript(to))) state.SkipWithError("the steady stretch was not reached");
        // Warmed up: lists and pools have their room.
        for (int i = 0; i < (state.range(0) == 1 ? 10 : 60); ++i) runner.Step();
        std::int64_t frames = 0;
        const std::uint64_t allocationsBefore = benchsupport::Allocations();
        for (auto _ : state) {
            runner.Step();
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(benchsupport::Allocations() - allocationsBefore) /
                               static_cast<double>(frames > 0 ? frames : 1));
    }
}
// The flight of a fresh save lasts about two seconds from here: a second of it.
BENCHMARK(BM_SteadyFrame)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_SteadyFrame)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace
