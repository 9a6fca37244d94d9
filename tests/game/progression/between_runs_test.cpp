// The game between runs on a headless scene: start-up, upgrades, coins, gears and jetpacks,
// offline earnings and the environment loop.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "game/progression/environment_manager.hpp"
#include "game/progression/packed_date_time.hpp"
#include "tests/game/support/between_runs_scene.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace Zephyrcraft;
using engine::PlayerPrefs;

// Gives the suites below one fixture to use and to derive from. Save values go into PlayerPrefs
// before Build(), because start-up reads them to set levels, counters, worn items and popups.
// After that a test clicks or calls a controller and runs frames with Step(). About 60 frames make
// a second, so 20 stand for a third of a second and 65 for just over one.
class BetweenRuns : public gametest::BetweenRunsScene {};

// An empty reference counts as inactive, so EXPECT_FALSE on this passes both for a hidden object
// and for a reference that was not set. It reads the object's own flag through activeSelf().
bool IsActive(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* o = object.Get();
    return o && o->activeSelf();
}

// The two steps bracket the delay: after 55 frames the menu is still alone, and by frame 65 the
// popup stands beside it. Opening it does not close the menu, so both names are listed.
TEST_F(BetweenRuns, AFreshInstallOpensTheMenuThenTheConsentPopupASecondLater) {
    Build();
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu"}));
    Step(55);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu"}));
    Step(10);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "PersonalizeAd"}));
}

// Runs 90 frames, well past the 65 by which the popup has opened on a fresh save, so its absence
// comes from the flag and not from looking too soon.
TEST_F(BetweenRuns, OnceTheConsentFlagIsSetNoPopupComes) {
    PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    Build();
    Step(90);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu"}));
}

// Sets the three tracks at different points: ramp has no saved level and reads as 0, boost is one
// short of the end, bonus is at it. Boost's price is linear in the level, 100 + 249 * 60 = 15040.
// At 250 the counter text gives way to MAX!! and both ways of paying are hidden.
TEST_F(BetweenRuns, PricesAndLevelsAtZeroAndAtTheEnd) {
    PlayerPrefs::SetInt(Constant::BOOST_UPDATE, 249);
    PlayerPrefs::SetInt(Constant::BONUS_UPDATE, 250);
    Build();
    EXPECT_EQ(ramp->Price(), 100);
    EXPECT_EQ(ramp->updateCounterText.Get()->text(), "0/250");
    EXPECT_FALSE(ramp->GetComponent<engine::Button>()->interactable()) << "0 coins buy nothing";
    EXPECT_TRUE(IsActive(ramp->buttonOverlayImage));
    EXPECT_EQ(boost->Price(), 100 + 249 * 60);
    EXPECT_EQ(boost->updateCounterText.Get()->text(), "249/250");
    EXPECT_EQ(bonus->updateCounterText.Get()->text(), "MAX!!");
    EXPECT_TRUE(IsActive(bonus->updateCompleteIcon));
    EXPECT_FALSE(IsActive(bonus->updateByCoin));
    EXPECT_FALSE(IsActive(bonus->updateByVideo));
    EXPECT_FALSE(bonus->GetComponent<engine::Button>()->interactable());
}

// Checks the boundary of the price test: 100 coins against a price of 100 is enough and leaves 0.
// The one purchase must also raise the launch angle, move the player's target and save that
// target, and the price goes from 100 to 150, which closes the button again.
TEST_F(BetweenRuns, ATotalEqualToThePriceBuysTheUpgradeAndTheTargetMovesForward) {
    PlayerPrefs::SetInt(Constant::TOTAL_COIN, 100);
    Build();
    ASSERT_TRUE(ramp->GetComponent<engine::Button>()->interactable());
    ClickMenu("RampUpdate");
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::TOTAL_COIN), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::RAMP_UPDATE), 1);
    EXPECT_FLOAT_EQ(ramp->LaunchAngle(), 10.2f);
    EXPECT_FLOAT_EQ(player->TargetPosition().z, 180.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Constant::TARGET_Z_VALUE), 180.0f);
    EXPECT_EQ(ramp->Price(), 150);
    EXPECT_FALSE(ramp->GetComponent<engine::Button>()->interactable()) << "the next level costs 150";
}

// The purchase takes 15040 and leaves 84960 coins, so the button goes dead because the track is
// finished and not for lack of money.
TEST_F(BetweenRuns, BuyingTheLastLevelCompletesTheTrack) {
    PlayerPrefs::SetInt(Constant::BOOST_UPDATE, 249);
    PlayerPrefs::SetInt(Constant::TOTAL_COIN, 100000);
    Build();
    ClickMenu("BoostUpdate");
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::TOTAL_COIN), 100000 - (100 + 249 * 60));
    EXPECT_EQ(boost->updateCounterText.Get()->text(), "MAX!!");
    EXPECT_TRUE(IsActive(boost->updateCompleteIcon));
    EXPECT_FALSE(boost->GetComponent<engine::Button>()->interactable());
}

// The 10000 coins cover both levels, so the second click is dropped for its timing alone: no frame
// runs between the first two. After 20 frames the third click counts and brings the level to 2,
// where the bonus per distance is 0.6.
TEST_F(BetweenRuns, UpgradeClicksWithinAThirdOfASecondCountOnce) {
    PlayerPrefs::SetInt(Constant::TOTAL_COIN, 10000);
    Build();
    ClickMenu("BonusUpdate");
    ClickMenu("BonusUpdate");
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::BONUS_UPDATE), 1);
    Step(20);
    ClickMenu("BonusUpdate");
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::BONUS_UPDATE), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Constant::BONUS_PER_DISTANCE), 0.6f);
}

// With the frequency at 100 chance plays no part, so the offer depends only on the earlier
// refresh, the network and the ads. UpdateCoin(0) is used as a bare refresh: it leaves the total
// alone but makes the tracks decide again.
TEST_F(BetweenRuns, AVideoOfferIsWithdrawnAtTheNextRefreshAndNeedsNetworkAndAVideo) {
    tuned.upgradeByAdsFrequency = 100.0f;  // every video card passes
    ads->rewardedAvailable = true;
    Build();
    // The coin controller's start-up refresh offered the video on all three tracks.
    EXPECT_TRUE(ramp->UpdateByVideo());
    EXPECT_TRUE(IsActive(ramp->updateByVideo));
    EXPECT_TRUE(ramp->GetComponent<engine::Button>()->interactable());
    // This refresh withdraws the standing offer and puts the coin price back; the one after it may
    // offer again. Tests that need an offer must therefore count refreshes.
    coins->UpdateCoin(0);
    EXPECT_FALSE(ramp->UpdateByVideo()) << "an offer never survives two refreshes";
    EXPECT_TRUE(IsActive(ramp->updateByCoin));
    coins->UpdateCoin(0);
    EXPECT_TRUE(ramp->UpdateByVideo());

    engine::Platform::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    // Two refreshes are needed here. The offer is on at this point, so the first would withdraw it
    // even with a network; the second is the turn on which it would have come back.
    coins->UpdateCoin(0);
    coins->UpdateCoin(0);
    EXPECT_FALSE(ramp->UpdateByVideo()) << "no network, no video";
    engine::Platform::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ads->rewardedAvailable = false;
    coins->UpdateCoin(0);
    coins->UpdateCoin(0);
    EXPECT_FALSE(ramp->UpdateByVideo()) << "no video ready, no offer";
}

// The save holds no coins, so the upgrade cannot have been paid for with them. The click only asks
// for the video; the level rises once the reward and close events have been sent by hand, in that
// order.
TEST_F(BetweenRuns, AVideoUpgradeGoesThroughTheAdAndCostsNothing) {
    tuned.upgradeByAdsFrequency = 100.0f;
    ads->rewardedAvailable = true;
    Build();
    ASSERT_TRUE(ramp->UpdateByVideo());
    ClickMenu("RampUpdate");
    EXPECT_EQ(ads->Count("ShowRewardedVideo"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::RAMP_UPDATE), 0) << "nothing until the video pays";
    ads->events().rewardedRewarded.Invoke(AdPlacement{});
    ads->events().rewardedClosed.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::RAMP_UPDATE), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::TOTAL_COIN), 0);
}

TEST_F(BetweenRuns, UpgradeEventsFollowTheirLevels) {
    PlayerPrefs::SetInt(Constant::TOTAL_COIN, 100);
    Build();
    // Start-up refreshes the tracks too, so what was recorded until now is dropped and the counts
    // below cover the one click.
    analytics->events.clear();
    ClickMenu("RampUpdate");  // level 1 now: refreshed twice, neither a multiple of 3
    int launches = 0, bonuses = 0;
    for (const auto& e : analytics->events) {
        // Each comparison adds 1 or 0, so the loop counts both event names in one pass.
        launches += e.name == "UpgradeLaunch";
        bonuses += e.name == "UpgradeBonus";
    }
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(bonuses, 1) << "the bonus track refreshes through the coin change and sends every time";
}

// On a rise the climb is an integer step per frame, 40 / 50 = 0, so the text stays at 100 until
// the count ends and sets it to 140. On a fall the text is right before any frame has run, and the
// menu's own coin field agrees with it.
TEST_F(BetweenRuns, TheCoinTotalCountsUpOnARiseAndDropsAtOnceOnAFall) {
    PlayerPrefs::SetInt(Constant::TOTAL_COIN, 100);
    Build();
    coins->UpdateCoin(40);
    Step(1);
    EXPECT_EQ(menu->totalCoinText.Get()->text(), "100") << "40 over 50 frames climbs in steps of 0";
    Step(50);
    EXPECT_EQ(menu->totalCoinText.Get()->text(), "140");
    coins->UpdateCoin(-100);
    EXPECT_EQ(menu->totalCoinText.Get()->text(), "40");
    EXPECT_EQ(menu->coin, 40);
}

// A reward paid as the menu comes back (the game over's collect): the counter climbs to the new
// total and never shows it early, although the menu's entry writes the total once it has come in.
TEST_F(BetweenRuns, TheCoinCounterClimbsSteadilyWhenTheMenuOpensDuringItsCountUp) {
    PlayerPrefs::SetInt(Constant::TOTAL_COIN, 100);
    Build();
    // The menu is closed and given 30 frames to go before it is loaded again, so the reward below
    // lands while it is making its entry.
    controller->DestroyScreen("MainMenu", false, false);
    Step(30);
    controller->LoadScreen("MainMenu", true);
    // Paid in the same frame as the load, so the count-up from 100 to 600 overlaps the entry.
    coins->UpdateCoin(500);
    std::vector<int> shown;
    for (int frame = 0; frame < 60; ++frame) {
        Step(1);
        shown.push_back(std::stoi(menu->totalCoinText.Get()->text()));
    }
    // The two checks catch different failures. A total shown early and then overwritten by the
    // climb breaks the sorted order; a total shown early and kept would still be sorted, but then
    // the eleventh frame would already read 600.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the counter went back down";
    EXPECT_LT(shown[10], 600) << "still counting after the entry";
    EXPECT_EQ(shown.back(), 600);
}

// The saved collected value is the highest owned index and not a count: gear 3 means items 0 to 3,
// hence 4/18, and jetpack 0 means one item, hence 1/9. Changing from the last owned gear goes to
// 0, while the picture shows the one that would come next. With a single jetpack the next one is
// itself.
TEST_F(BetweenRuns, GearAndJetpackChangesWrapAround) {
    PlayerPrefs::SetInt(Constant::COLLECTED_GEAR, 3);
    PlayerPrefs::SetInt(Constant::CURRENT_GEAR, 3);
    PlayerPrefs::SetInt(Constant::COLLECTED_JETPACK, 0);
    Build();
    EXPECT_EQ(gears->index, 3) << "the saved gear is put on again";
    EXPECT_EQ(gears->counter.Get()->text(), "4/18");
    EXPECT_EQ(jetpacks->counter.Get()->text(), "1/9");
    ClickMenu("GearChange");
    EXPECT_EQ(gears->index, 0);
    EXPECT_EQ(gears->gearImage.Get()->sprite(), "gear_1");
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::CURRENT_GEAR), 0);
    ClickMenu("JetpackChange");
    EXPECT_EQ(jetpacks->activeJetpack, 0) << "only jetpack 0 is owned";
    EXPECT_EQ(jetpacks->jetpackImage.Get()->sprite(), "jetpack_0");
}

// The gears and the jetpacks are one kind of collection: the same steps from the same save give
// the same worn item, pictures, counter and save on both.
TEST_F(BetweenRuns, GearsAndJetpacksChangeAndUnlockAlike) {
    // Puts the two controllers, whose method and field names differ, behind the same set of calls,
    // so the loop below can run identical steps on both. The lambdas capture by reference and read
    // live state at each call, not the state at the time the table is built.
    struct Track {
        const char* name;
        std::string collectedKey, currentKey;
        int total;
        std::function<void()> change, collect;
        std::function<int()> worn;
        std::function<std::string()> picture, counter;
    };
    // Both tracks start owning items 0 to 2 and wearing item 1. That leaves one step before the
    // wrap, so the first change moves on and the second goes back to 0.
    PlayerPrefs::SetInt(Constant::COLLECTED_GEAR, 2);
    PlayerPrefs::SetInt(Constant::CURRENT_GEAR, 1);
    PlayerPrefs::SetInt(Constant::COLLECTED_JETPACK, 2);
    PlayerPrefs::SetInt(Constant::CURRENT_JETPACK, 1);
    Build();
    const Track tracks[] = {
        {"gear", Constant::COLLECTED_GEAR, Constant::CURRENT_GEAR, 18, [&] { gears->ChangeGear(); },
         [&] { gears->OnGearCollect(); }, [&] { return gears->index; }, [&] { return gears->gearImage.Get()->sprite(); },
         [&] { return gears->counter.Get()->text(); }},
        {"jetpack", Constant::COLLECTED_JETPACK, Constant::CURRENT_JETPACK, 9, [&] { jetpacks->ChangeJetpack(); },
         [&] { jetpacks->OnJetpackCollect(); }, [&] { return jetpacks->activeJetpack; },
         [&] { return jetpacks->jetpackImage.Get()->sprite(); }, [&] { return jetpacks->counter.Get()->text(); }},
    };
    for (const Track& t : tracks) {
        SCOPED_TRACE(t.name);
        const std::string item = std::string(t.name) + "_";
        const std::string of = "/" + std::to_string(t.total);
        // Item 1 is worn again; the button shows the next owned one.
        EXPECT_EQ(t.worn(), 1);
        EXPECT_EQ(t.picture(), item + "2");
        EXPECT_EQ(t.counter(), "3" + of);
        // From here the worn item goes 1, 2, 0 while the picture runs one ahead: 2, 0, 1.
        t.change();
        EXPECT_EQ(t.worn(), 2);
        EXPECT_EQ(t.picture(), item + "0") << "past the last owned item the button offers item 0";
        t.change();
        EXPECT_EQ(t.worn(), 0);
        EXPECT_EQ(t.picture(), item + "1");
        EXPECT_EQ(PlayerPrefs::GetInt(t.currentKey), 0);
        // An unlock leaves the worn item and counts on.
        t.collect();
        EXPECT_EQ(t.worn(), 0);
        EXPECT_EQ(PlayerPrefs::GetInt(t.collectedKey), 3);
        EXPECT_EQ(t.counter(), "4" + of);
        // Three changes take the worn item from 0 to 3. Reaching 3 proves that the item just
        // unlocked has joined the cycle, which before ended at 2.
        for (int k = 1; k <= 3; ++k) t.change();
        EXPECT_EQ(t.worn(), 3);
        EXPECT_EQ(PlayerPrefs::GetInt(t.currentKey), 3);
        // With every item owned, the change after the last wraps to item 0.
        for (int n = 3; n < t.total - 1; ++n) t.collect();
        EXPECT_EQ(t.counter(), std::to_string(t.total) + of);
        // Item 3 is worn, so the loop makes total - 4 changes to reach the last one: 14 for the
        // gears, ending at 17, and 5 for the jetpacks, ending at 8.
        for (int k = 4; k < t.total; ++k) t.change();
        EXPECT_EQ(t.worn(), t.total - 1);
        EXPECT_EQ(t.picture(), item + "0");
        t.change();
        EXPECT_EQ(t.worn(), 0);
        EXPECT_EQ(t.picture(), item + "1");
    }
}

// With 16 saved, gears 0 to 16 are owned and one is left. The marker stands at the entry whose
// index is the saved value, milestoneZPos[16] = 100 * 17 = 1700. The collect raises the save to
// 17, completes the counter and leaves no gear to mark, so the marker object is switched off.
TEST_F(BetweenRuns, UnlockingTheLastGearRetiresItsMarker) {
    PlayerPrefs::SetInt(Constant::COLLECTED_GEAR, 16);
    Build();
    engine::GameObject& markerObject = world().CreateGameObject("GearMarker");
    auto& marker = markerObject.AddComponent<GearMileStone>();
    for (int i = 0; i < 18; ++i) marker.milestoneZPos.push_back(100.0f * static_cast<float>(i + 1));
    // The manager must know the marker before the collect, since this test builds it by hand after
    // Build().
    manager->gearMileStone = &marker;
    marker.UpdateMilestone();
    EXPECT_FLOAT_EQ(markerObject.transform().position().z, 1700.0f);
    gears->OnGearCollect();
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::COLLECTED_GEAR), 17);
    EXPECT_EQ(gears->counter.Get()->text(), "18/18");
    EXPECT_FALSE(markerObject.activeSelf());
    EXPECT_EQ(gears->index, 0) << "an unlock does not change the worn gear";
}

// A collected value of 1 means two jetpacks are owned, the first beyond the starting one. The
// consent flag is set so that the other popup cannot join the list. Closing both screens and
// opening the menu again repeats the entry that brought the popup, and this time it must stay
// away.
TEST_F(BetweenRuns, TheRateUsPopupOpensOnceAfterTheFirstExtraJetpack) {
    PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    PlayerPrefs::SetInt(Constant::COLLECTED_JETPACK, 1);
    Build();
    Step(30);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "RateUs"}));
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::GAME_OPEN_COUNT), 1);
    controller->DestroyScreen("RateUs", false, false);
    controller->DestroyScreen("MainMenu", false, false);
    controller->LoadScreen("MainMenu", true);
    Step(30);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu"}));
}

// The offline table with an interval of 30 minutes, through the saved moment and the screen.
TEST_F(BetweenRuns, OfflineEarningsPayWholeIntervalsOnTheScreenASecondAfterStart) {
    using namespace std::chrono;
    // A fixed moment, 20000 whole days after the clock's epoch, makes the time away exact however
    // long the test takes. The lambda holds a copy of it, so the clock stands still while frames
    // run.
    auto now = system_clock::time_point{} + hours(24 * 20000);
    engine::Platform::SetClock([now] { return now; });
    PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    // 95 minutes hold three whole intervals of 30, which pay 600; the 5 minutes left over add
    // nothing. The video button offers twice that, 1200.
    PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, PackedDateTime::ToText(now - minutes(95)));
    Build();
    EXPECT_TRUE(offlineController->ReadyToCollectOfflineBonus());
    EXPECT_EQ(offline->rewardText.Get()->text(), "600");
    EXPECT_EQ(offline->multiplierText.Get()->text(), "2X");
    EXPECT_EQ(offline->multipleCoinText.Get()->text(), "1200");
    Step(65);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "OfflineEarning"}));
    auto lines = Messages(engine::LogType::Info);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Show Offline Reward..."), lines.end());
}

// Two taps on the offline earning screen before the first has acted pay its reward once, however
// they are made: two Collects, a Collect then the video, the video's reward then a Collect.
struct OfflineTaps {
    const char* name;
    std::vector<const char*> buttons;
    bool videoPays;  // the video earns its reward after the taps
    // The coins expected on top of the total held before the taps, not the total itself.
    std::int32_t paid;
};
// GoogleTest finds this overload by the type of its argument and prints the case by name in a
// failure instead of dumping its bytes.
void PrintTo(const OfflineTaps& taps, std::ostream* os) { *os << taps.name; }
class OfflineEarningPaysOnce : public BetweenRuns, public testing::WithParamInterface<OfflineTaps> {};

// Each case starts from the same open screen with 600 pending, so the amounts differ only through
// the taps. The end state is checked as well as the coins: nothing pending, and the screen gone
// from the active list.
TEST_P(OfflineEarningPaysOnce, WhateverTheTaps) {
    using namespace std::chrono;
    auto now = system_clock::time_point{} + hours(24 * 20000);
    engine::Platform::SetClock([now] { return now; });
    PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, PackedDateTime::ToText(now - minutes(95)));
    ads->rewardedAvailable = true;
    Build();
    Step(65);
    ASSERT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "OfflineEarning"}));
    ASSERT_EQ(offline->offlineBonus, 600);
    const std::int32_t before = PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0);
    // No frame runs between the clicks, so the second arrives while the screen is still there and
    // the first has not finished acting.
    for (const char* button : GetParam().buttons) ClickOffline(button);
    Step(20);
    if (GetParam().videoPays) {
        ads->events().rewardedRewarded.Invoke(AdPlacement{});
        ads->events().rewardedClosed.Invoke();
    }
    Step(20);
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0) - before, GetParam().paid);
    EXPECT_FALSE(offline->RewardPending());
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu"}));
    // A video of that screen that pays later pays nothing more.
    ads->events().rewardedRewarded.Invoke(AdPlacement{});
    // Sent in every case, including those where the video already paid or was never asked for, so
    // the total is compared with the same amount again.
    ads->events().rewardedClosed.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0) - before, GetParam().paid);
}

// The first three cases pay the plain 600, since a Collect among the taps settles the reward and a
// video beside it adds nothing. Only the video by itself pays the doubled 1200. The last argument
// names each test after its case; GoogleTest needs such names to be unique and made of plain
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Taps, OfflineEarningPaysOnce,
                         testing::Values(OfflineTaps{"TwoCollects", {"CollectButton", "CollectButton"}, false, 600},
                                         OfflineTaps{"CollectThenVideo", {"CollectButton", "DoubleButton"}, true, 600},
                                         OfflineTaps{"VideoThenCollect", {"DoubleButton", "CollectButton"}, false, 600},
                                         OfflineTaps{"TheVideoAlone", {"DoubleButton"}, true, 1200}),
                         [](const testing::TestParamInfo<OfflineTaps>& info) { return std::string(info.param.name); });

// The saved moment lies three hours ahead of the clock, as after the clock was set back, so the
// time away is negative and earns nothing. Pausing then has to replace that moment: reading back
// exactly the current time shows that the later one was overwritten.
TEST_F(BetweenRuns, AClockSetBackOrAFirstStartPaysNothingAndPauseSavesTheMoment) {
    using namespace std::chrono;
    auto now = system_clock::time_point{} + hours(24 * 20000);
    engine::Platform::SetClock([now] { return now; });
    PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, PackedDateTime::ToText(now + hours(3)));
    Build();
    EXPECT_FALSE(offlineController->ReadyToCollectOfflineBonus());
    world().SetApplicationPaused(true);
    EXPECT_EQ(PackedDateTime::FromText(PlayerPrefs::GetString(Constant::LAST_PLAY_TIME)), now);
}

// Six segments: after segment 4 the list is 1 2 3 4; segment 5 makes it 2 3 4 5, ends the lap
// and loads segment 0 in the same frame (3 4 5 0); a reset leaves segment 0 alone in lap 0.
TEST_F(BetweenRuns, TheEnvironmentLoopsSixSegments) {
    Build();
    engine::GameObject& root = world().CreateGameObject("Environment");
    // The root stays inactive while the segments, distances and lap length are filled in, so the
    // environment manager starts at SetActive(true) with its data complete.
    root.SetActive(false);
    auto& env = root.AddComponent<EnvironmentManager>();
    std::vector<engine::GameObject*> segments;
    for (int i = 0; i < 6; ++i) {
        engine::GameObject& segment = world().CreateGameObject("Segment" + std::to_string(i), &root);
        segment.SetActive(false);
        segments.push_back(&segment);
        env.allBgReferance.push_back(&segment);
    }
    // Five distances serve six segments: passing entry i loads segment i + 1, and segment 0 is
    // there from the start. In later laps the lap length of 600 is added, so segment 1 comes at
    // 600 + 100 = 700 in lap 1.
    env.instantiateDistance = {100, 200, 300, 400, 500};
    manager->gameRorationValue = 600.0f;
    root.SetActive(true);
    Step();
    // Reads the live list in order and cuts the seven letters of "Segment" from each name, leaving
    // the index.
    auto active = [&] {
        std::vector<std::string> names;
        for (auto& s : env.allBg) names.push_back(s.Get()->Name().substr(7));
        return names;
    };
    auto moveTo = [&](float z) {
        player->transform().position({0, 0, z});
        Step();
    };
    EXPECT_EQ(active(), (std::vector<std::string>{"0"}));
    // Each stop passes one more distance, loading segments 1 to 4 in turn. The list holds at most
    // four, so the fourth load pushes out segment 0, which is also switched off.
    for (float z : {150.f, 250.f, 350.f, 450.f}) moveTo(z);
    EXPECT_EQ(active(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(segments[0]->activeSelf());
    // Passing 500 brings two loads at once, so two segments leave the front of the list, 1 and 2,
    // and the lap counter goes up.
    moveTo(550.f);
    EXPECT_EQ(active(), (std::vector<std::string>{"3", "4", "5", "0"}));
    EXPECT_EQ(manager->gameRoration, 1);
    moveTo(650.f);
    EXPECT_EQ(active(), (std::vector<std::string>{"3", "4", "5", "0"})) << "lap 1 loads segment 1 beyond 700";
    moveTo(701.f);
    EXPECT_EQ(active(), (std::vector<std::string>{"4", "5", "0", "1"}));

    // The event is raised directly, without a player reset around it, and takes effect before any
    // frame runs. Segment 0 is in the list both before and after, so the loop below checks that
    // the other five are switched off.
    PlayerController::OnReset.Invoke();
    EXPECT_EQ(active(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(manager->gameRoration, 0);
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(segments[static_cast<std::size_t>(i)]->activeSelf());
}

}  // namespace

namespace {

// The scene over a save file, whose contents after a step are what a kill at that moment leaves.
class BetweenRunsOnFile : public BetweenRuns {
protected:
    // Runs before the test body, so every value a test saves, including those set ahead of
    // Build(), goes to the file.
    BetweenRunsOnFile() {
        store = engine::Preferences::Open(dir / "save.db");
        PlayerPrefs::Use(store);
    }
    // The file as a process reading it now sees it.
    std::unique_ptr<engine::Preferences> OnDisk() const { return engine::Preferences::OpenReadOnly(dir / "save.db"); }

    // Declared before the store because members are destroyed in reverse order: the fixture lets
    // go of its store before the directory object is destroyed.
    testsupport::TempDir dir{"zc_between_runs"};
    // Kept by the fixture as well as handed to PlayerPrefs, so that tests can make writes fail and
    // ask for the unsaved values to be written.
    std::shared_ptr<engine::Preferences> store;
};

// An upgrade saves its level, its effect and its price together: a write that fails (or a kill)
// in the middle never leaves the upgrade bought and the coins unspent.
TEST_F(BetweenRunsOnFile, AnUpgradeCutShortIsNeverFree) {
    // Written before the fault is set, so the file holds 100 coins as the state from before the
    // purchase.
    PlayerPrefs::SetInt(Constant::TOTAL_COIN, 100);
    Build();
    // The disk fills up just as the price is written.
    store->SetWriteFault([](std::string_view key) { return key == Constant::TOTAL_COIN; });
    ClickMenu("RampUpdate");
    // Memory and file now differ on purpose: PlayerPrefs shows level 1, while the file keeps level
    // 0, 100 coins and no launch angle. Only the coin write was refused, yet the level and the
    // angle were held back with it, which shows that the three are saved as one group.
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::RAMP_UPDATE), 1) << "the session goes on with the upgrade";
    auto saved = OnDisk();
    EXPECT_EQ(saved->GetInt(Constant::RAMP_UPDATE), 0);
    EXPECT_EQ(saved->GetInt(Constant::TOTAL_COIN), 100);
    EXPECT_FALSE(saved->HasKey(Constant::LAUNCH_ANGLE));

    store->SetWriteFault(nullptr);
    // With the fault gone the held values are written without another click. The file is then
    // opened again, and level and coins have moved together.
    EXPECT_EQ(store->SaveUnsaved(), 0u);
    saved = OnDisk();
    EXPECT_EQ(saved->GetInt(Constant::RAMP_UPDATE), 1);
    EXPECT_EQ(saved->GetInt(Constant::TOTAL_COIN), 0);
}

// Collecting the offline reward saves the coins with the moment they were reckoned to, so that a
// game killed after the collect (no pause, no time of leaving) does not pay the reward again.
TEST_F(BetweenRunsOnFile, ACollectedOfflineRewardIsMarkedPaidWithItsCoins) {
    using namespace std::chrono;
    auto now = system_clock::time_point{} + hours(24 * 20000);
    engine::Platform::SetClock([now] { return now; });
    PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    // Kept as text so that the file can later be compared with exactly what was saved before the
    // collect.
    const std::string left = PackedDateTime::ToText(now - minutes(95));
    PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, left);
    PlayerPrefs::SetInt(Constant::TOTAL_COIN, 50);
    Build();
    Step(65);
    ASSERT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "OfflineEarning"}));

    // First with the disk full as the coins are written: neither is saved.
    store->SetWriteFault([](std::string_view key) { return key == Constant::TOTAL_COIN; });
    ClickOffline("CollectButton");
    Step(20);
    // 50 coins plus the 600 for 95 minutes. The session has the reward although the file does not
    // yet.
    ASSERT_EQ(PlayerPrefs::GetInt(Constant::TOTAL_COIN), 650);
    auto saved = OnDisk();
    EXPECT_EQ(saved->GetInt(Constant::TOTAL_COIN), 50);
    // Coins and moment must move together. New coins beside the old moment would pay the same 95
    // minutes again at the next start; a new moment beside the old coins would lose the reward.
    EXPECT_EQ(saved->GetString(Constant::LAST_PLAY_TIME), left);

    store->SetWriteFault(nullptr);
    EXPECT_EQ(store->SaveUnsaved(), 0u);
    saved = OnDisk();
    EXPECT_EQ(saved->GetInt(Constant::TOTAL_COIN), 650);
    EXPECT_EQ(PackedDateTime::FromText(saved->GetString(Constant::LAST_PLAY_TIME)), now);
}

// Every saved counter the game adds to stops at the 32-bit limit instead of wrapping negative.
enum class Act { CollectOffline, Upgrade, CollectGear, CollectJetpack };
// One counter, the value it starts from, the action that changes it and the value it must end on.
struct CounterCase {
    const char* name;
    // Points at the key's constant; the test follows it both to seed the counter before Build()
    // and to read it afterwards.
    const std::string* key;
    std::int32_t start;
    Act act;
    std::int32_t expected;
};
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }
class CountersStopAtTheLimit : public BetweenRuns, public testing::WithParamInterface<CounterCase> {};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// All cases share one set-up with an offline reward waiting, though only CollectOffline runs the
// 65 frames that open its screen. The other actions act right after Build(), before that screen
// appears.
TEST_P(CountersStopAtTheLimit, NeverWrapping) {
    using namespace std::chrono;
    auto now = system_clock::time_point{} + hours(24 * 20000);
    engine::Platform::SetClock([now] { return now; });
    PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, PackedDateTime::ToText(now - minutes(95)));
    PlayerPrefs::SetInt(*GetParam().key, GetParam().start);
    Build();
    switch (GetParam().act) {
        case Act::CollectOffline:
            Step(65);
            ASSERT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "OfflineEarning"}));
            ClickOffline("CollectButton");
            Step(20);
            break;
        case Act::Upgrade: ClickMenu("RampUpdate"); break;
        case Act::CollectGear: gears->OnGearCollect(); break;
        case Act::CollectJetpack: jetpacks->OnJetpackCollect(); break;
    }
    EXPECT_EQ(PlayerPrefs::GetInt(*GetParam().key), GetParam().expected);
}

// The two offline cases stand on either side of the limit: kMax - 100 + 600 would overflow and is
// held at kMax, while kMax - 600 + 600 lands on it exactly. The upgrade case shows that a full
// total is still an ordinary number to spend from, ending at kMax - 100. For gears and jetpacks
// one more at kMax changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Counters, CountersStopAtTheLimit,
    testing::Values(CounterCase{"OfflineCoinsPastTheLimit", &Constant::TOTAL_COIN, kMax - 100, Act::CollectOffline, kMax},
                    CounterCase{"OfflineCoinsOntoTheLimit", &Constant::TOTAL_COIN, kMax - 600, Act::CollectOffline, kMax},
                    CounterCase{"AnUpgradeAtTheLimitStillCosts", &Constant::TOTAL_COIN, kMax, Act::Upgrade, kMax - 100},
                    CounterCase{"GearsAtTheLimit", &Constant::COLLECTED_GEAR, kMax, Act::CollectGear, kMax},
                    CounterCase{"JetpacksAtTheLimit", &Constant::COLLECTED_JETPACK, kMax, Act::CollectJetpack, kMax}),
    [](const testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

// A saved moment the packed form holds but the game's clock cannot (before 1678, after 2262), a
// moment still to come, one absurdly far back and text that is no moment at all are each taken as
// a missing moment: no reward, a warning naming the text, and the log shows today, not a wrapped date.
std::string PackedDay(std::chrono::sys_days day) {
    // Works from whole days because those can express year 1 or year 9999, which the time points
    // that ToText is given elsewhere cannot. Days before 1970 are negative and lower the tick
    // count. The day count is widened to 64 bits before it is multiplied.
    const std::int64_t ticks = PackedDateTime::kUnixEpochTicks +
                               static_cast<std::int64_t>(day.time_since_epoch().count()) * 86400 * PackedDateTime::kTicksPerSecond;
    // The flag is set on the unsigned form of the ticks, and the same 64 bits are then written as
    // a signed decimal number.
    return std::to_string(static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | PackedDateTime::kLocalFlag));
}

struct SavedMoment {
    const char* name;
    std::string text;
};
void PrintTo(const SavedMoment& m, std::ostream* os) { *os << m.name; }
class SavedMomentsOutOfReach : public BetweenRuns, public testing::WithParamInterface<SavedMoment> {};

const auto kNow = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000);  // 2024-10-04

// Besides paying nothing, the controller must fall back to the present: oldDate equals the clock
// and not a date bent into range. The warning is searched for the saved text in quotation marks,
// so it has to repeat the text as it was stored. The 65 frames show that no earnings screen
// follows.
TEST_P(SavedMomentsOutOfReach, PayNothing) {
    engine::Platform::SetClock([] { return kNow; });
    PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
    PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, GetParam().text);
    Build();
    EXPECT_FALSE(offlineController->ReadyToCollectOfflineBonus());
    EXPECT_EQ(offlineController->Reward(), 0);
    EXPECT_EQ(offlineController->oldDate, kNow);
    const auto warnings = Messages(engine::LogType::Warning);
    EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                           [](const std::string& line) { return line.find("\"" + GetParam().text + "\"") != std::string::npos; }),
              warnings.end());
    Step(65);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu"}));
}

using std::chrono::sys_days;
using std::chrono::year;
// The cases fail for different reasons. Years 1500, 1, 3000 and 9999 lie outside the clock's
// range; tomorrow and 1800 lie inside it but are no believable time of leaving. The two 64-bit
// limits are numbers at the edge of the type. "DigitsThenGarbage" begins like a valid number, so
// reading only its leading digits is not enough.
INSTANTIATE_TEST_SUITE_P(
    Moments, SavedMomentsOutOfReach,
    testing::Values(SavedMoment{"Year1500", PackedDay(sys_days{year{1500} / 1 / 1})},
                    SavedMoment{"Year1", PackedDay(sys_days{year{1} / 1 / 1})},
                    SavedMoment{"Year3000", PackedDay(sys_days{year{3000} / 1 / 1})},
                    SavedMoment{"Year9999", PackedDay(sys_days{year{9999} / 12 / 31})},
                    SavedMoment{"TomorrowIsTheFuture", PackedDateTime::ToText(kNow + std::chrono::hours(24))},
                    SavedMoment{"Year1800IsAbsurdlyFarBack", PackedDay(sys_days{year{1800} / 1 / 1})},
                    SavedMoment{"Int64Max", std::to_string(std::numeric_limits<std::int64_t>::max())},
                    SavedMoment{"Int64Min", std::to_string(std::numeric_limits<std::int64_t>::min())},
                    SavedMoment{"Garbage", "yesterday at noon"},
                    SavedMoment{"DigitsThenGarbage", "638412345678901234x"},
                    SavedMoment{"Empty", ""}),
    [](const testing::TestParamInfo<SavedMoment>& info) { return std::string(info.param.name); });

// The control: a moment in reach, 95 minutes back, pays its three intervals.
TEST_F(BetweenRuns, AMomentInReachStillPays) {
    engine::Platform::SetClock([] { return kNow; });
    // 24 * 365 * 30 = 262800 hours, or 10950 days, which reaches back to 1994. Such an absence is
    // long but still accepted, unlike the one since 1800 above, and its reward stops at 4800,
    // eight times what 95 minutes pay.
    PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, PackedDateTime::ToText(kNow - std::chrono::hours(24 * 365 * 30)));
    Build();
    EXPECT_TRUE(offlineController->ReadyToCollectOfflineBonus());
    EXPECT_EQ(offlineController->Reward(), 4800) << "thirty years away reach the cap";
}

}  // namespace
