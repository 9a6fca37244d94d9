// A simulated player of the balance studio on the real game, headless: sessions on one save over
// a simulated clock, so that the second session's start pays the offline earnings of the gap.
#include "game/play/balance/balance_player.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/platform.hpp"
#include "game/foundation/play_journal.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using Zephyrcraft::BalanceRun;

class BalancePlayerTest : public ::testing::Test {
protected:
    BalancePlayerTest() {
        stderrWas_ = engine::Debug::StderrEnabled();
        engine::Debug::SetStderrEnabled(false);
    }
    ~BalancePlayerTest() override { engine::Debug::SetStderrEnabled(stderrWas_); }

    // Two short sessions of a keen player, an hour apart.
    std::vector<BalanceRun> Play(std::uint64_t seed, std::vector<std::int64_t>* offlineMinutes = nullptr,
                                 float aimSpread = 4.0f, double hours = 0.02) {
        Zephyrcraft::BalancePlayerOptions options;
        options.profile = *Zephyrcraft::FindPlayerProfile("keen");
        options.profile.habits.aimSpreadDegrees = aimSpread;
        options.profile.runsPerSession = 2;
        options.profile.gapHours = 1.0;
        options.seed = seed;
        options.hours = hours;  // 0.02 ends in the second session
        options.save = dir_ / ("save" + std::to_string(++saves_) + ".db");
        std::vector<BalanceRun> runs;
        const engine::Subscription paid = Zephyrcraft::PlayJournal::OfflinePaid.Subscribe(
            [offlineMinutes](std::int64_t minutes, std::int32_t) {
                if (offlineMinutes) offlineMinutes->push_back(minutes);
            });
        std::string why;
        EXPECT_TRUE(Zephyrcraft::PlayBalancePlayer(options, [&runs](const BalanceRun& r) { runs.push_back(r); }, why))
            << why;
        return runs;
    }

    testsupport::TempDir dir_{"zc_balance_player"};
    int saves_ = 0;
    bool stderrWas_ = true;
};

TEST_F(BalancePlayerTest, SessionsShareTheSaveAndTheGapBetweenThemPaysOfflineEarnings) {
    std::vector<std::int64_t> offline;
    const std::vector<BalanceRun> runs = Play(3, &offline);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].session, 1);
    EXPECT_EQ(runs[1].session, 1);
    EXPECT_EQ(runs[2].session, 2);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].run, runs[i - 1].run + 1);
        EXPECT_GT(runs[i].playTimeSeconds, runs[i - 1].playTimeSeconds);
        // The save carries the progress from session to session.
        EXPECT_GE(runs[i].rampLevel + runs[i].boostLevel + runs[i].bonusLevel,
                  runs[i - 1].rampLevel + runs[i - 1].boostLevel + runs[i - 1].bonusLevel);
    }
    // The clock was moved on by the gap and no more: an hour away, plus nothing slept.
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_EQ(offline.front(), 60);
    EXPECT_GE(runs.back().playTimeSeconds, 0.02 * 3600.0);
    // The platform's clock is the system's again.
    const auto skew = engine::Platform::LocalNow() - std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(skew), std::chrono::minutes(1));
}

TEST_F(BalancePlayerTest, TheSameSeedPlaysTheSameRunsAndAnotherSeedOthers) {
    // One run each.
    const std::vector<BalanceRun> a = Play(11, nullptr, 4.0f, 0.006), b = Play(11, nullptr, 4.0f, 0.006),
                                  c = Play(12, nullptr, 4.0f, 0.006);
    ASSERT_FALSE(a.empty());
    const auto lines = [](const std::vector<BalanceRun>& runs) {
        std::string text;
        for (const BalanceRun& r : runs) text += Zephyrcraft::WorkerLine(r) + "\n";
        return text;
    };
    EXPECT_EQ(lines(a), lines(b));
    EXPECT_NE(lines(a), lines(c));
}

TEST_F(BalancePlayerTest, APlayerWhoAimsWithoutSpreadLandsEveryTapInTheBestBand) {
    const std::vector<BalanceRun> runs = Play(5, nullptr, 0.0f);
    ASSERT_FALSE(runs.empty());
    for (const BalanceRun& r : runs) EXPECT_EQ(r.launchType, "Totally_Epic") << "run " << r.run;
}

}  // namespace
