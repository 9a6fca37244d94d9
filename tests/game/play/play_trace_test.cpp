// Whole runs on the real game, headless, traced frame by frame: from the start button to the game
// over screen the player always sees the character, and the camera never stands inside the scenery.
#include "game/play/play_trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/screen.hpp"
#include "game/foundation/constant.hpp"
#include "game/play/play_bot.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_session.hpp"
#include "game/play/script_runner.hpp"
#include "services/local_services.hpp"

namespace {

using Zephyrcraft::Constant;
using Zephyrcraft::TraceFrame;

// A save whose ramp and boost tracks were each bought `level` times, as the tracks store them.
void RaiseTracks(int level) {
    if (level == 0) return;
    const float n = static_cast<float>(level);
    engine::PlayerPrefs::SetInt(Constant::RAMP_UPDATE, level);
    engine::PlayerPrefs::SetInt(Constant::BOOST_UPDATE, level);
    engine::PlayerPrefs::SetFloat(Constant::LAUNCH_ANGLE, std::min(Constant::MIN_LAUNCH_ANGLE + 0.2f * n, Constant::MAX_LAUNCH_ANGLE));
    engine::PlayerPrefs::SetFloat(Constant::JETPACK_VALUE, Constant::INITIAL_JETPACK_VALUE + 0.05f * n);
    engine::PlayerPrefs::SetFloat(Constant::TARGET_Z_VALUE, 100.0f + 2.0f * n * 80.0f);
}

struct TracedRun {
    int level;
    std::uint64_t seed;
};

class TracedRuns : public ::testing::TestWithParam<TracedRun> {
protected:
    TracedRuns() {
        stderrWas_ = engine::Debug::StderrEnabled();
        engine::Debug::SetStderrEnabled(false);
    }
    ~TracedRuns() override { engine::Debug::SetStderrEnabled(stderrWas_); }

    bool stderrWas_ = true;
};

TEST_P(TracedRuns, TheCharacterIsSeenAndTheCameraStaysOutOfTheSceneryInEveryFrame) {
    const TracedRun& c = GetParam();
    Zephyrcraft::PlaySessionOptions options;
    options.seed = c.seed;
    Zephyrcraft::PlaySession session(options);
    RaiseTracks(c.level);
    std::ostringstream lines;
    Zephyrcraft::PlayTrace trace(session.world(), &lines);
    Zephyrcraft::PlayReport report(session.world(), nullptr);
    report.FollowAds(session.services().ads());
    Zephyrcraft::ScriptRunner runner(session, report);
    Zephyrcraft::PlayBot bot(runner, c.seed);
    Zephyrcraft::BotRun run;
    std::string why;
    ASSERT_TRUE(bot.PlayRun(1, run, why)) << why;
    ASSERT_GT(run.distance, 0);

    const auto& frames = trace.frames();
    ASSERT_GT(frames.size(), 200u);
    std::set<std::string> phases;
    const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
    int faults = 0;
    for (const TraceFrame& f : frames) {
        phases.insert(f.phase);
        const auto& b = f.screenBox;
        const float cx = 0.5f * (b[0] + b[2]), cy = 0.5f * (b[1] + b[3]);
        const bool onScreen = b[2] > b[0] && b[3] > b[1] && cx >= 0.0f && cx <= width && cy >= 0.0f && cy <= height;
        if (f.cameraInside || f.occluded || !onScreen) {
            if (++faults <= 5) ADD_FAILURE() << "frame " << Zephyrcraft::PlayTrace::Line(f);
        }
    }
    EXPECT_EQ(faults, 0) << "of " << frames.size() << " frames";
    // The whole run was traced: the wait on the ramp, the flight and the landing.
    for (const char* phase : {"Reset", "UsingJetPack", "Grounded"}) EXPECT_TRUE(phases.count(phase)) << phase;
    // Each frame is one line in the trace's format.
    std::istringstream in(lines.str());
    std::size_t count = 0;
    for (std::string line; std::getline(in, line); ++count) {
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
        if (count == 0) {
            std::vector<std::string> keys;
            for (const auto& item : j.items()) keys.push_back(item.key());
            EXPECT_EQ(keys, (std::vector<std::string>{"t", "phase", "camera", "character", "screen_box", "camera_inside",
                                                      "occluded"}));
        }
    }
    EXPECT_EQ(count, frames.size());
}

// A fresh save, and saves with the ramp and the boost raised; the bot taps at a random moment of
// the swing, before the intro camera's hand-over or after it.
INSTANTIATE_TEST_SUITE_P(PlayTrace, TracedRuns,
                         ::testing::Values(TracedRun{0, 1}, TracedRun{0, 4}, TracedRun{40, 2}, TracedRun{250, 3}),
                         [](const auto& info) {
                             return "level" + std::to_string(info.param.level) + "_seed" + std::to_string(info.param.seed);
                         });

}  // namespace
