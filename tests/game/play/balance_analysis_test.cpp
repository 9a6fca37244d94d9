// The balance studio's reading of a player's runs: the figures the targets are about, the
// median player over players where some never reached a milestone, and the runs table's lines.
#include "game/play/balance/balance_analysis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/play/balance/balance_report.hpp"
#include "game/play/balance/balance_run.hpp"

namespace {

using Zephyrcraft::BalanceRun;
using Zephyrcraft::PlayerFigures;

BalanceRun ARun(int session, double minutes, int upgrades, int levels = 0, int gears = 0, int jetpacks = 0,
               int distance = 100, int coins = 0, int cheapest = 100) {
    BalanceRun r;
    r.player = 1;
    r.profile = "casual";
    r.session = session;
    r.playTimeSeconds = minutes * 60.0;
    r.upgrades = upgrades;
    r.rampLevel = r.boostLevel = r.bonusLevel = levels;
    r.gears = gears;
    r.jetpacks = jetpacks;
    r.distance = distance;
    r.coins = coins;
    r.cheapestPrice = cheapest;
    return r;
}

TEST(BalanceFigures, StretchesWithoutAnUpgradeAreCountedPerSessionAndWithinFiveHours) {
    std::vector<BalanceRun> runs = {
        ARun(1, 1, 2), ARun(1, 2, 0), ARun(1, 3, 0), ARun(1, 4, 1),  // two in a row in the first session
        ARun(2, 200, 0), ARun(2, 201, 0), ARun(2, 202, 0),          // three more, from the first session's
        ARun(3, 290, 0),                                          // ... and past 5 hours: not counted
        ARun(3, 301, 0), ARun(3, 302, 0), ARun(3, 303, 0), ARun(3, 304, 0), ARun(3, 305, 0),
    };
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i].run = static_cast<int>(i) + 1;
    const PlayerFigures f = Zephyrcraft::FiguresOf(runs);
    EXPECT_EQ(f.firstSessionRunsWithoutUpgrade, 2);
    // The stretch that crosses a session boundary is one stretch: a player comes back to the same coins.
    EXPECT_EQ(f.runsWithoutUpgradeIn5Hours, 4);
}

TEST(BalanceFigures, TheFirstTenMinutesAndEachMilestoneAreReadFromTheRunsThatReachedThem) {
    std::vector<BalanceRun> runs = {
        ARun(1, 4, 6, 2, 1, 0),                 // 6 levels, a gear
        ARun(1, 9.9, 3, 3, 3, 1),               // 9 levels, 3 gears, a jetpack by 10 minutes
        ARun(1, 12, 3, 4, 17, 8, 22100),        // the last gear and jetpack; 22100 m is not past the world's end
        ARun(2, 180, 1, 250, 17, 8, 22101),     // world complete, every track maxed
    };
    const PlayerFigures f = Zephyrcraft::FiguresOf(runs);
    EXPECT_EQ(f.upgradesIn10Minutes, 9);
    EXPECT_EQ(f.gearsIn10Minutes, 3);
    EXPECT_EQ(f.jetpacksIn10Minutes, 1);
    ASSERT_TRUE(f.gearHours[0] && f.gearHours[2] && f.gearHours[16]);
    EXPECT_DOUBLE_EQ(*f.gearHours[0], 4.0 / 60.0);
    EXPECT_DOUBLE_EQ(*f.gearHours[2], 9.9 / 60.0);
    EXPECT_DOUBLE_EQ(*f.gearHours[16], 12.0 / 60.0);
    ASSERT_TRUE(f.worldCompleteHours && f.allTracksMaxedHours);
    EXPECT_DOUBLE_EQ(*f.worldCompleteHours, 3.0);
    EXPECT_DOUBLE_EQ(*f.allTracksMaxedHours, 3.0);
}

TEST(BalanceFigures, CoinsHeldAreCountedInCheapestPricesOnlyWhileATrackHasLevelsLeft) {
    const PlayerFigures f = Zephyrcraft::FiguresOf({ARun(1, 1, 0, 0, 0, 0, 100, 2500, 100),
                                                    // every track maxed: no price, however many coins
                                                    ARun(1, 2, 0, 250, 0, 0, 100, 900000, 0)});
    EXPECT_DOUBLE_EQ(f.coinsOverCheapestPrice, 25.0);
}

TEST(BalanceMedianPlayer, PlayersWhoNeverReachedAMilestoneCountAsLaterThanEveryone) {
    // Nearest rank over five players: the median is the third.
    EXPECT_EQ(Zephyrcraft::SpreadOf({1.0, std::nullopt, 3.0, 2.0, std::nullopt}).median, 3.0);
    EXPECT_FALSE(Zephyrcraft::SpreadOf({1.0, std::nullopt, std::nullopt}).median);
    const Zephyrcraft::Spread s = Zephyrcraft::SpreadOf({5, 1, 4, 2, 3, 6, 7, 8, 9, 10});
    EXPECT_EQ(s.p10, 1.0);
    EXPECT_EQ(s.median, 5.0);
    EXPECT_EQ(s.p90, 9.0);
}

TEST(BalanceTargets, ALateMomentNotReachedPassesOnlyWhenTheHoursPlayedReachItsLimit) {
    PlayerFigures early;
    early.gearHours.assign(17, 0.5);  // the last gear at half an hour: too early
    early.jetpackHours.assign(8, 0.5);
    PlayerFigures never;  // nothing reached
    never.gearHours.assign(17, std::nullopt);
    never.jetpackHours.assign(8, std::nullopt);
    const auto status = [](const std::vector<Zephyrcraft::TargetCheck>& checks, const std::string& name) {
        for (const auto& c : checks)
            if (c.name == name) return c.status;
        return std::string("missing");
    };
    const auto casualEarly = Zephyrcraft::CheckTargets("casual", {early, early, early}, 6.0);
    EXPECT_EQ(status(casualEarly, "last_gear_hours"), "fail");
    const auto casualNever = Zephyrcraft::CheckTargets("casual", {never, never, early}, 6.0);
    EXPECT_EQ(status(casualNever, "last_gear_hours"), "pass");          // after 6 hours, so after 3
    EXPECT_EQ(status(casualNever, "world_complete_hours"), "pass");     // after 6, so after 5
    EXPECT_EQ(status(casualNever, "all_tracks_maxed_hours"), "unknown");  // after 6, but 12 are asked
    EXPECT_EQ(status(Zephyrcraft::CheckTargets("keen", {never}, 8.0), "all_tracks_maxed_hours"), "pass");
    EXPECT_EQ(status(Zephyrcraft::CheckTargets("casual", {never}, 8.0), "all_tracks_maxed_hours"), "unknown");
}

TEST(BalanceRunsTable, KeepsItsPublishedHeaderAndAWorkerLineReadsBackAsTheSameRun) {
    BalanceRun r = ARun(2, 61.5, 3, 7, 4, 2, 1234, 56, 789);
    r.run = 9;
    r.launchType = "Totally_Epic";
    r.collect = "multiplied";
    r.reward = 321;
    r.ads = 2;
    r.idleSeconds = 12.25;
    EXPECT_EQ(Zephyrcraft::RunsCsvLine(r), "1,casual,2,9,3690.000,Totally_Epic,1234,321,multiplied,56,7,7,7,4,2,2");
    BalanceRun back;
    ASSERT_TRUE(Zephyrcraft::ParseWorkerLine(Zephyrcraft::WorkerLine(r), back));
    EXPECT_EQ(Zephyrcraft::RunsCsvLine(back), Zephyrcraft::RunsCsvLine(r));
    EXPECT_EQ(back.upgrades, 3);
    EXPECT_EQ(back.cheapestPrice, 789);
    EXPECT_DOUBLE_EQ(back.idleSeconds, 12.25);
    EXPECT_FALSE(Zephyrcraft::ParseWorkerLine("1,casual,2", back));

    Zephyrcraft::BalanceTuning tuning;
    tuning.players["keen"] = {{r}};
    tuning.players["casual"] = {{r}, {r}};
    const std::string text = Zephyrcraft::RunsCsvText(tuning, {"keen", "casual"});
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "player,profile,session,run,play_time_s,launch_type,distance,reward,collect,coins,ramp_level,boost_level,"
              "bonus_level,gears,jetpacks,ads");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

}  // namespace
