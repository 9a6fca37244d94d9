/*
 * Checks the report that writes game, screen, analytics and ad events as one JSON object per line
 * and remembers their names. The tests create a PlayReport, raise the events it listens to, and
 * parse the text back from a string stream. A report hears only what is raised while it lives, so
 * it has to be created first. Most of the events are static and shared, which is why the last test
 * counts the handlers left behind.
 */
#include "game/play/play_report.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/foundation/play_journal.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using nlohmann::json;
using Zephyrcraft::PlayJournal;
using Zephyrcraft::PlayReport;

// Every finite float written through the report reads back as the same float, and as briefly as
// it can be written.
TEST(PlayReportNumbers, FloatsReadBackExactlyAndShortest) {
    // The fixed seed gives the same values on each run. Taking raw bits as a float reaches very
    // small and very large numbers alike, which picking from a range would seldom do.
    std::mt19937 random(7);
    for (int i = 0; i < 40000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Infinity and NaN have no JSON number form, so they can't make the round trip.
        if (!std::isfinite(value)) continue;
        const std::string text = json(Zephyrcraft::ShortestFloat(value)).dump();
        ASSERT_EQ(json::parse(text).get<float>(), value) << text;
    }
    // A float widened to double would be written as 0.10000000149011612; the shortest text that
    // still reads back as the same float is 0.1. The last case is the smallest float above zero.
    EXPECT_EQ(json(Zephyrcraft::ShortestFloat(0.1f)).dump(), "0.1");
    EXPECT_EQ(json(Zephyrcraft::ShortestFloat(9.62f)).dump(), "9.62");
    EXPECT_EQ(json(Zephyrcraft::ShortestFloat(-9.81f)).dump(), "-9.81");
    EXPECT_EQ(json(Zephyrcraft::ShortestFloat(1e-45f)).dump(), "1e-45");
}

class PlayReportTest : public testsupport::WorldFixture {
protected:
    // Parses everything written so far, from a copy of the stream's text, so it can be called
    // again later. A line that is not valid JSON throws and fails the test.
    std::vector<json> Lines() const {
        std::vector<json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

    // Belongs to the fixture, so it outlives the reports that the test bodies create with a
    // pointer to it.
    std::ostringstream out;
};

TEST_F(PlayReportTest, WritesEachJournalMomentWithItsFieldsAndTheGamesOwnFloats) {
    PlayReport report(world(), &out);
    // Moves the clock on before anything is raised. No step follows, so all eleven lines carry the
    // same time.
    Step(3);
    PlayJournal::RunStarted.Invoke();
    Zephyrcraft::LaunchFigures launch;
    launch.launchType = Zephyrcraft::LaunchType::Totally_Epic;
    launch.start = {0.0f, 72.0f, -68.1f};
    launch.target = {0.0f, -4.2f, 100.0f};
    launch.push = 30.0f;
    launch.angleDeg = 10.0f;
    launch.gravity = -9.81f;
    launch.velocity = {0.0f, 9.62f, 54.56f};
    launch.boostPower = 0.95f;
    launch.fuelTime = 0.3f;
    PlayJournal::Launched.Invoke(launch);
    PlayJournal::FuelEnded.Invoke(0.32f);
    PlayJournal::Landed.Invoke(412.7f);
    Zephyrcraft::GameOverFigures over;
    // The figures agree with each other: 463 * 0.1 gives a bonus of 46, 463 + 46 = 509, and three
    // times that is 1527. They are set by hand, and the report only has to pass them on.
    over.score = 463.0f;
    over.isBest = true;
    over.best = 463.0f;
    over.bonusPerDistance = 0.1f;
    over.distance = 463;
    over.bonus = 46;
    over.defaultReward = 509;
    over.multiplier = 3;
    over.multipliedReward = 1527;
    PlayJournal::GameOver.Invoke(over);
    PlayJournal::Collected.Invoke({Zephyrcraft::CollectKind::Multiplied, 1527, false});
    PlayJournal::CoinsChanged.Invoke(1527);
    PlayJournal::Upgraded.Invoke({"boost", 4, 375, true});
    PlayJournal::Unlocked.Invoke(Zephyrcraft::UnlockKind::Jetpack, 2);
    PlayJournal::OfflinePaid.Invoke(95, 200);
    report.Error("line 3: click Nothing: no button");

    const std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), 11u) << out.str();
    const double t = lines[0]["t"].get<double>();
    EXPECT_DOUBLE_EQ(t, world().time().timeAsDouble());
    // Comparing whole objects also catches a missing or extra field; the order of the keys doesn't
    // matter.
    EXPECT_EQ(lines[0], (json{{"t", t}, {"event", "run_start"}}));
    const json& l = lines[1];
    EXPECT_EQ(l["event"], "launch");
    EXPECT_EQ(l["launch_type"], "Totally_Epic");
    // Read back as floats because the sources are floats: -68.1f and the double -68.1 are
    // different numbers.
    EXPECT_EQ(l["start"].get<std::vector<float>>(), (std::vector<float>{0.0f, 72.0f, -68.1f}));
    EXPECT_EQ(l["target"].get<std::vector<float>>(), (std::vector<float>{0.0f, -4.2f, 100.0f}));
    EXPECT_EQ(l["velocity"].get<std::vector<float>>(), (std::vector<float>{0.0f, 9.62f, 54.56f}));
    EXPECT_EQ(l["push"].get<float>(), 30.0f);
    EXPECT_EQ(l["angle_deg"].get<float>(), 10.0f);
    EXPECT_EQ(l["gravity"].get<float>(), -9.81f);
    EXPECT_EQ(l["boost_power"].get<float>(), 0.95f);
    EXPECT_EQ(l["fuel_time"].get<float>(), 0.3f);
    EXPECT_EQ(lines[2]["fuel_used"].get<float>(), 0.32f);
    EXPECT_EQ(lines[3]["z"].get<float>(), 412.7f);
    // Here 0.1 is compared as a double, which holds only because the float was written in its
    // shortest form. The interstitial flag was never set above and comes out false.
    EXPECT_EQ(lines[4], (json{{"t", t}, {"event", "game_over"}, {"score", 463.0}, {"is_best", true}, {"best", 463.0},
                              {"bonus_per_distance", 0.1}, {"distance", 463}, {"bonus", 46}, {"default_reward", 509},
                              {"multiplier", 3}, {"multiplied_reward", 1527}, {"can_show_interstitial", false}}));
    EXPECT_EQ(lines[5], (json{{"t", t}, {"event", "collect"}, {"kind", "multiplied"}, {"amount", 1527}, {"interstitial", false}}));
    EXPECT_EQ(lines[6], (json{{"t", t}, {"event", "coins"}, {"total", 1527}}));
    EXPECT_EQ(lines[7], (json{{"t", t}, {"event", "upgrade"}, {"track", "boost"}, {"level", 4}, {"price", 375}, {"by_video", true}}));
    EXPECT_EQ(lines[8], (json{{"t", t}, {"event", "unlock"}, {"kind", "jetpack"}, {"index", 2}}));
    EXPECT_EQ(lines[9], (json{{"t", t}, {"event", "offline"}, {"minutes", 95}, {"reward", 200}}));
    EXPECT_EQ(lines[10], (json{{"t", t}, {"event", "error"}, {"message", "line 3: click Nothing: no button"}}));
}

TEST_F(PlayReportTest, FollowsScreensAnalyticsAndTheAdNetwork) {
    // Declared before the report, so it is destroyed after it and is still there when the report
    // goes.
    Zephyrcraft::ScriptedAdNetwork ads;
    PlayReport report(world(), &out);
    // The network is an object rather than a static event, so the report has to be told which one
    // to follow.
    report.FollowAds(ads);
    // The screen's name in the report is the name of this game object.
    engine::GameObject& object = world().CreateGameObject("GameOver");
    auto& view = object.AddComponent<Lumenfox::CanvasView>();
    Lumenfox::GUI::CanvasController::ScreenChanged.Invoke(view, true);
    Lumenfox::GUI::CanvasController::ScreenChanged.Invoke(view, false);
    Zephyrcraft::AnalyticsHandler::CustomEvents("GearUnlocked");
    Zephyrcraft::AnalyticsHandler::CustomEvents("SessionLength", Zephyrcraft::AnalyticsValue(12.7f));
    // The explicit integer type picks the whole-number form of the value, so 431 is written as an
    // integer.
    Zephyrcraft::AnalyticsHandler::CustomEvents("DistanceReached", Zephyrcraft::AnalyticsValue(std::int32_t{431}));
    ads.events().rewardedOpened.Invoke();
    ads.events().rewardedRewarded.Invoke(Zephyrcraft::AdPlacement{});
    ads.events().rewardedClosed.Invoke();
    // A failed show becomes "failed" and a loaded banner becomes "shown". The placement and error
    // objects add no fields to the line.
    ads.events().interstitialShowFailed.Invoke(Zephyrcraft::AdError{});
    ads.events().bannerLoaded.Invoke();

    std::vector<json> lines = Lines();
    // The time is not under test here; removing it lets whole lines be compared.
    for (json& line : lines) line.erase("t");
    ASSERT_EQ(lines.size(), 10u) << out.str();
    EXPECT_EQ(lines[0], (json{{"event", "screen"}, {"name", "GameOver"}, {"open", true}}));
    EXPECT_EQ(lines[1], (json{{"event", "screen"}, {"name", "GameOver"}, {"open", false}}));
    EXPECT_EQ(lines[2], (json{{"event", "analytics"}, {"name", "GearUnlocked"}}));
    EXPECT_EQ(lines[3]["value"].get<float>(), 12.7f);
    EXPECT_EQ(lines[3]["value"].dump(), "12.7");
    EXPECT_EQ(lines[4], (json{{"event", "analytics"}, {"name", "DistanceReached"}, {"value", 431}}));
    EXPECT_EQ(lines[5], (json{{"event", "ad"}, {"format", "rewarded"}, {"what", "shown"}}));
    EXPECT_EQ(lines[6], (json{{"event", "ad"}, {"format", "rewarded"}, {"what", "rewarded"}}));
    EXPECT_EQ(lines[7], (json{{"event", "ad"}, {"format", "rewarded"}, {"what", "closed"}}));
    EXPECT_EQ(lines[8], (json{{"event", "ad"}, {"format", "interstitial"}, {"what", "failed"}}));
    EXPECT_EQ(lines[9], (json{{"event", "ad"}, {"format", "banner"}, {"what", "shown"}}));

    // The events are kept by name for the scripts that wait for them.
    ASSERT_EQ(report.EventCount(), 10u);
    EXPECT_EQ(report.EventName(2), "analytics");
    // The search starts at the given index and includes it. The analytics events sit at 2, 3 and
    // 4, so starting at 3 finds 3 itself. A name that never occurred gives an empty result.
    EXPECT_EQ(report.Find("analytics", 0), 2u);
    EXPECT_EQ(report.Find("analytics", 3), 3u);
    EXPECT_EQ(report.Find("ad", 9), 9u);
    EXPECT_FALSE(report.Find("landing", 0));
}

TEST_F(PlayReportTest, StopsFollowingWhenItGoesAndKeepsEventsWithoutAStream) {
    {
        // The inner block ends the report's life before the handlers are counted. Without a stream
        // nothing is written, yet the event still counts.
        PlayReport silent(world(), nullptr);
        PlayJournal::Landed.Invoke(3.0f);
        EXPECT_EQ(silent.EventCount(), 1u);
    }
    // Zero means that the report removed its handlers, and also that nothing else is still
    // subscribed. A handler left behind would be called by later tests after its report was gone.
    EXPECT_EQ(PlayJournal::Landed.HandlerCount(), 0u);
    EXPECT_EQ(Zephyrcraft::AnalyticsHandler::EventRecorded.HandlerCount(), 0u);
    EXPECT_EQ(Lumenfox::GUI::CanvasController::ScreenChanged.HandlerCount(), 0u);
}

}  // namespace
