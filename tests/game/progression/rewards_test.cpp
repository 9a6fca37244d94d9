/*
 * Checks the idle-time payout, the packed UTC time text, the ten-card decks behind the multiplier
 * and video offers, and the coroutine that counts a number up on screen. The first two are called
 * directly with plain values. The deck tests share a seeded calculator and read most results from
 * static Constant fields; the place in a deck carries over from draw to draw, so exact counts
 * depend on drawing whole decks. The count-up tests need a world stepped frame by frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/count_up.hpp"
#include "game/progression/offline_reward.hpp"
#include "game/progression/packed_date_time.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Zephyrcraft;
using namespace std::chrono;

TEST(OfflineReward, IntervalsOfThirtyMinutes) {
    // Pay is 200 per whole interval: 95 minutes hold three, so 600. Exactly 30 pays nothing while
    // 30.001 pays 200, so the first interval must be exceeded. Growth stops at 720 minutes, 24
    // intervals or 4800.
    struct Case {
        double minutes;
        std::int32_t reward;
    };
    for (Case c : {Case{29, 0}, Case{30, 0}, Case{30.001, 200}, Case{31, 200}, Case{95, 600}, Case{720, 4800},
                   Case{721, 4800}, Case{100000, 4800}, Case{-500, 0}, Case{0, 0}}) {
        EXPECT_EQ(OfflineReward(c.minutes, 30.0f), c.reward) << c.minutes << " minutes";
    }
    EXPECT_EQ(OfflineReward(1000, 0.0f), 0) << "a zero interval pays nothing";
}

TEST(PackedDateTime, TheFormHoldsUtcTicksWithTheLocalFlag) {
    // 1970-01-01 00:00 UTC is tick 621355968000000000; the flag makes the number negative.
    auto epoch = system_clock::time_point{};
    std::int64_t packed = PackedDateTime::Pack(epoch);
    EXPECT_LT(packed, 0);
    EXPECT_EQ(static_cast<std::uint64_t>(packed) & PackedDateTime::kTicksMask, 621355968000000000ull);
    // The top bit counts as -9223372036854775808 in a signed number; adding the epoch's
    // 621355968000000000 ticks gives this text.
    EXPECT_EQ(PackedDateTime::ToText(epoch), "-8602016068854775808");
    EXPECT_EQ(PackedDateTime::FromText("-8602016068854775808"), epoch);
}

TEST(PackedDateTime, RoundTripsToTheTickAndRefusesBadText) {
    auto now = system_clock::now();
    auto back = PackedDateTime::FromText(PackedDateTime::ToText(now));
    ASSERT_TRUE(back);
    // A tick is 100 ns and the system clock may be finer, so the round trip can lose a fraction of
    // a tick; exact equality would be too strict.
    EXPECT_LT(std::chrono::abs(*back - now), microseconds(1));
    // Covers empty text, no digits, trailing junk, a leading space, and a number too large for 64
    // bits.
    for (const char* bad : {"", "abc", "12x", " 5", "99999999999999999999"}) {
        EXPECT_EQ(PackedDateTime::FromText(bad), std::nullopt) << bad;
    }
}

TEST(PackedDateTime, ElapsedTimeSurvivesAChangeOfUtcOffset) {
    // Saved at 10:00 in UTC+2, read after travelling to UTC-5 an hour later (05:00 local there):
    // the saved form holds the instant, so an hour has passed, not -4.
    auto saved = system_clock::time_point{} + hours(24 * 20000);
    std::string text = PackedDateTime::ToText(saved);
    auto later = saved + hours(1);
    auto read = PackedDateTime::FromText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(duration_cast<minutes>(later - *read).count(), 60);
    // Day 20000 starts at midnight UTC, so +2 hours reads 02:00 and -5 reads 19:00 on the day
    // before. Dropping 11 characters removes the date and its separator.
    EXPECT_EQ(PackedDateTime::Readable(saved, hours(2)).substr(11), "02:00:00");
    EXPECT_EQ(PackedDateTime::Readable(saved, hours(-5)).substr(11), "19:00:00");
}

class ProbabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frequency is static and outlives the test, so it is kept here and put back in
        // TearDown.
        frequencyWas = Constant::FREQUENCY_OF_UPGRADE_BY_ADS;
        calc.Seed(7);
    }
    void TearDown() override { Constant::FREQUENCY_OF_UPGRADE_BY_ADS = frequencyWas; }
    ProbablityCalculation calc;
    float frequencyWas = 0;
};

TEST_F(ProbabilityTest, EveryBlockOfTenDrawsHoldsEachCardOnce) {
    for (int block = 0; block < 50; ++block) {
        // A multiset keeps duplicates, so a card dealt twice fails the comparison.
        std::multiset<int> cards;
        for (int i = 0; i < 10; ++i) cards.insert(calc.Draw(calc.intListForMultiplierLoop, calc.multiplierLoopCounter));
        EXPECT_EQ(cards, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "block " << block;
    }
}

TEST_F(ProbabilityTest, DecksAreShuffledNotDealtInOrder) {
    std::set<std::vector<int>> orders;
    for (int block = 0; block < 20; ++block) {
        std::vector<int> order;
        for (int i = 0; i < 10; ++i) order.push_back(calc.Draw(calc.intListForUpgradeByVideoLoop, calc.upgradeByVideoLoopCounter));
        orders.insert(order);
    }
    // An unshuffled deck would give one order 20 times.
    EXPECT_GT(orders.size(), 15u);
}

TEST_F(ProbabilityTest, MultipliersComeSixThreeAndOnePerDeck) {
    std::map<int, int> seen;
    // A hundred draws are ten whole decks, which makes 60, 30 and 10 exact counts rather than
    // likely ones.
    for (int i = 0; i < 100; ++i) {
        calc.CalculatingProbablity();
        ++seen[Constant::MULTIPLIER_VALUE];
    }
    EXPECT_EQ(seen, (std::map<int, int>{{2, 60}, {3, 30}, {5, 10}}));
}

TEST_F(ProbabilityTest, TheInterstitialScheduleByGameOver) {
    std::vector<bool> shown;
    for (int i = 0; i < 14; ++i) {
        calc.CalculatingProbablity();
        shown.push_back(Constant::CAN_SHOW_INTERSTITIAL_ADS);
    }
    // Calls 4, 6, 8 and 10 allow the ad, and from call 10 on each one does.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true, false, true, false, true, false, true, true, true,
                                        true, true}));
}

TEST_F(ProbabilityTest, VideoCardsPassInProportionToTheFrequency) {
    struct Case {
        float frequency;
        int passes;
    };
    // The counts fit a card passing when ten times its value is below the frequency: 35 admits 0,
    // 10, 20 and 30, so four. Ten draws per case use up one deck, so the next case starts on a
    // fresh one.
    for (Case c : {Case{30, 3}, Case{35, 4}, Case{0, 0}, Case{-5, 0}, Case{90, 9}, Case{90.5f, 10}, Case{100, 10}}) {
        Constant::FREQUENCY_OF_UPGRADE_BY_ADS = c.frequency;
        int passes = 0;
        for (int i = 0; i < 10; ++i) {
            calc.PercentageCalculationForUpgradeByVideo();
            passes += Constant::UPGRADE_BY_VIDEO ? 1 : 0;
        }
        EXPECT_EQ(passes, c.passes) << "frequency " << c.frequency;
    }
}

class CountUpTest : public testsupport::WorldFixture {
protected:
    // The texts shown frame by frame while a count-up runs.
    std::vector<std::string> Shown(std::int32_t from, std::int32_t to, std::int32_t frames, const std::string& post) {
        auto& host = world().CreateGameObject("Host");
        auto& text = host.AddComponent<engine::Text>();
        host.AddComponent<engine::Text>();
        auto& runner = *host.GetComponents<engine::Text>()[1];
        runner.StartCoroutine(CountUp(&text, from, to, frames, post));
        // The first entry is taken before any Step, so entry 0 shows what starting the coroutine
        // wrote at once, and entry n the text after n frames.
        std::vector<std::string> seen{text.text()};
        for (int i = 0; i < frames + 3; ++i) {
            Step();
            seen.push_back(text.text());
        }
        return seen;
    }
};

TEST_F(CountUpTest, EqualIntegerStepsThenTheExactValue) {
    auto seen = Shown(0, 100, 40, "m");
    // The step is 100 / 40 = 2 in integers, so entry 39 holds 40 * 2 = 80 and entry 40 jumps to
    // the exact target.
    EXPECT_EQ(seen[0], "2m");
    EXPECT_EQ(seen[39], "80m");
    EXPECT_EQ(seen[40], "100m");
    EXPECT_EQ(seen.back(), "100m");

    auto small = Shown(0, 7, 20, "");
    // Here 7 / 20 truncates to 0, so the text stays at 0 until the final value is written.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(small[static_cast<std::size_t>(i)], "0") << "frame " << i;
    EXPECT_EQ(small[20], "7");
}

}  // namespace
