// A whole run of the real game, headless, played by the script runner from the menu back to the
// menu: the start button, the tap on the arrow, the jetpack held, the landing, the game over and
// its collect, in the Gameplay scene with its screens, services and report. Reports the frames a
// run takes and the time per headless frame (game logic, physics and the interface together).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_script.hpp"
#include "game/play/play_session.hpp"
#include "game/play/script_runner.hpp"
#include "services/local_services.hpp"

namespace {

void BM_ScriptedRunMenuToMenu(benchmark::State& state) {
    const bool stderrWas = engine::Debug::StderrEnabled();
    engine::Debug::SetStderrEnabled(false);
    {
        Zephyrcraft::PlaySessionOptions options;
        options.seed = 1;
        Zephyrcraft::PlaySession session(options);
        // The report is kept (a failing step's error says why) but only its last line matters.
        std::ostringstream written;
        Zephyrcraft::PlayReport report(session.world(), &written);
        report.FollowAds(session.services().ads());
        Zephyrcraft::ScriptRunner runner(session, report);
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
        state.counters["frames_per_run"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
        // Seconds per frame, shown with an SI prefix (u: microseconds).
        state.counters["time_per_frame"] =
            benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    engine::Debug::SetStderrEnabled(stderrWas);
}
BENCHMARK(BM_ScriptedRunMenuToMenu)->Unit(benchmark::kMillisecond);

}  // namespace
