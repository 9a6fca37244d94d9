// Two games side by side in one process: each world keeps its own screen, save, services, static
// events, single instances and random sources, so two seeded bot sessions on two threads report
// exactly what the same session reports when it plays alone.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/debug.hpp"
#include "engine/core/frame_phase.hpp"
#include "engine/core/world.hpp"
#include "game/play/play_bot.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_session.hpp"
#include "game/play/script_runner.hpp"
#include "services/local_services.hpp"

namespace {

// Two threads taking turns a frame at a time (the session's making counts as a turn), so that
// whatever one world leaves in a shared static is there when the other's frame runs. A thread
// that has ended gives up its turns.
class Turns {
public:
    void Begin(int who) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return turn_ == who; });
    }
    void Yield(int who) {
        std::unique_lock lock(mutex_);
        if (done_[1 - who]) return;
        turn_ = 1 - who;
        changed_.notify_all();
        changed_.wait(lock, [&] { return turn_ == who || done_[1 - who]; });
    }
    void Done(int who) {
        std::lock_guard lock(mutex_);
        done_[who] = true;
        turn_ = 1 - who;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int turn_ = 0;
    bool done_[2] = {false, false};
};

// The report of a headless bot session on a fresh in-memory save; the failures of the bot as
// lines of their own, so a comparison shows them. everyFrame runs at the start of each frame.
std::string PlayBotSession(std::uint64_t seed, int runs, const std::function<void()>& everyFrame = {}) {
    std::ostringstream out;
    Zephyrcraft::PlaySessionOptions options;
    options.seed = seed;
    Zephyrcraft::PlaySession session(options);
    if (everyFrame) session.world().AddSystem(engine::FramePhase::InputPoll, "turns", everyFrame);
    Zephyrcraft::PlayReport report(session.world(), &out);
    report.FollowAds(session.services().ads());
    Zephyrcraft::ScriptRunner runner(session, report);
    Zephyrcraft::PlayBot bot(runner, seed);
    for (int run = 1; run <= runs; ++run) {
        Zephyrcraft::BotRun done;
        std::string why;
        if (!bot.PlayRun(run, done, why)) {
            out << "run " << run << " failed: " << why << '\n';
            break;
        }
        out << "bot: " << Zephyrcraft::FormatBotRun(done) << '\n';
    }
    return out.str();
}

constexpr std::uint64_t kSeed = 1;
constexpr int kRuns = 3;

class TwoWorldsTest : public ::testing::Test {
protected:
    TwoWorldsTest() : stderrWas_(engine::Debug::StderrEnabled()) { engine::Debug::SetStderrEnabled(false); }
    ~TwoWorldsTest() override { engine::Debug::SetStderrEnabled(stderrWas_); }

private:
    bool stderrWas_;
};

TEST_F(TwoWorldsTest, TwoSeededSessionsOnTwoThreadsReportWhatOnePlayingAloneReports) {
    const std::string alone = PlayBotSession(kSeed, kRuns);
    ASSERT_NE(alone.find("\"event\":\"game_over\""), std::string::npos) << alone;
    ASSERT_EQ(alone.find("failed"), std::string::npos) << alone;

    std::string first, second;
    std::thread a([&] { first = PlayBotSession(kSeed, kRuns); });
    std::thread b([&] { second = PlayBotSession(kSeed, kRuns); });
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

// The same, frame by frame in turns: each world's frame runs on what the other's left behind.
TEST_F(TwoWorldsTest, TwoSessionsTakingTurnsFrameByFrameReportWhatOneAloneReports) {
    const std::string alone = PlayBotSession(kSeed, kRuns);
    ASSERT_EQ(alone.find("failed"), std::string::npos) << alone;

    Turns turns;
    std::string reports[2];
    auto play = [&](int who) {
        turns.Begin(who);
        reports[who] = PlayBotSession(kSeed, kRuns, [&turns, who] { turns.Yield(who); });
        turns.Done(who);
    };
    std::thread a(play, 0);
    std::thread b(play, 1);
    a.join();
    b.join();
    EXPECT_EQ(reports[0], alone);
    EXPECT_EQ(reports[1], alone);
}

}  // namespace
