/*
 * Runs the house ad network behind a real AdManager and checks the events it raises as well as
 * what the player sees and hears. Start installs the network, wakes a manager and begins recording
 * event names; the tests then move time on in frames, show ads through the manager and click drawn
 * elements by path. An ad must load before it can be shown, so tests in Ok mode first wait a
 * second. The installed network and the audio volume are global, so TearDown resets both.
 */
#include "services/ads/house_ad_network.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "services/ads/ad_manager.hpp"
#include "tests/services/support/ad_manager_kit.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using namespace Zephyrcraft;

// The house network under a real ad manager, drawn by its presenter and clicked as a player does.
class HouseAdsTest : public testsupport::ScreenFixture {
protected:
    // Fixture tests call this first, as network and manager are null until then. The network is
    // installed before the manager is made, because the kit wakes the manager as its last act and
    // must do so with this network in place. Events raised before the subscriptions below are not
    // recorded.
    void Start(AdMode mode) {
        world().Extension<engine::UiSystem>();
        network = std::make_shared<HouseAdNetwork>(mode);
        network->Attach(world());
        AdManager::UseNetwork(network);
        manager = &uikit::AdManager(world());
        auto& e = network->events();
        // Takes and ignores whatever arguments an event passes, so one recorder fits them all;
        // names pile up in heard in order, duplicates included.
        auto record = [this](const char* name) { return [this, name](auto&&...) { heard.push_back(name); }; };
        subs.push_back(e.interstitialReady.Subscribe(record("interstitial ready")));
        subs.push_back(e.interstitialLoadFailed.Subscribe(record("interstitial load failed")));
        subs.push_back(e.interstitialOpened.Subscribe(record("interstitial opened")));
        subs.push_back(e.interstitialShowFailed.Subscribe(record("interstitial show failed")));
        subs.push_back(e.interstitialClicked.Subscribe(record("interstitial clicked")));
        subs.push_back(e.interstitialClosed.Subscribe(record("interstitial closed")));
        subs.push_back(e.bannerLoaded.Subscribe(record("banner loaded")));
        subs.push_back(e.bannerLoadFailed.Subscribe(record("banner load failed")));
        subs.push_back(e.rewardedRewarded.Subscribe(record("rewarded")));
        subs.push_back(e.rewardedClosed.Subscribe(record("rewarded closed")));
        subs.push_back(e.rewardedShowFailed.Subscribe(record("rewarded show failed")));
    }
    // The callbacks capture this, so the subscriptions are dropped before the world is torn down.
    // The network is uninstalled only after that, so the manager still has it while the world
    // goes. The volume is reset because a test that stopped with an ad open would leave the next
    // one muted.
    void TearDown() override {
        subs.clear();
        ScreenFixture::TearDown();
        AdManager::UseNetwork(nullptr);
        engine::AudioListener::volume(1.0f);
    }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 2.5 gives 150 steps and
    // 2.2 gives 132.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Compares whole names, so a recorded "rewarded closed" does not count as "rewarded".
    bool Heard(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }
    // Clicks the centre of a drawn element, found by its path under the ads' root.
    void ClickOn(const std::string& path) {
        engine::GameObject* object = world().Find("HouseAds/" + path);
        ASSERT_NE(object, nullptr) << path;
        ClickCentreOf(*object);
    }
    // A path that finds nothing counts as not visible, so a false answer does not prove that the
    // object was ever built.
    bool Visible(const std::string& path) {
        engine::GameObject* object = world().Find("HouseAds/" + path);
        return object && object->activeInHierarchy();
    }

    std::shared_ptr<HouseAdNetwork> network;
    // Not owned: the component belongs to the world, so the pointer is good only from Start until
    // the world is torn down.
    AdManager* manager = nullptr;
    std::vector<std::string> heard;
    std::vector<engine::Subscription> subs;
};

TEST(AdModeNames, ParseEveryModeAndRefuseOthers) {
    for (AdMode mode : {AdMode::Ok, AdMode::Slow, AdMode::None, AdMode::Fail})
        EXPECT_EQ(ParseAdMode(ToString(mode)), mode);
    EXPECT_EQ(ParseAdMode("OK"), std::nullopt);
    EXPECT_EQ(ParseAdMode(""), std::nullopt);
}

TEST_F(HouseAdsTest, InterstitialClosesOnlyAfterThreeSecondsThenTheNextOneLoads) {
    Start(AdMode::Ok);
    Seconds(1.0f);
    EXPECT_TRUE(Heard("interstitial ready"));
    EXPECT_TRUE(Visible("HouseBanner")) << "the banner is displayed once loaded";
    int collected = 0;
    manager->ShowIntertitialAd([&] { ++collected; });
    Step();
    EXPECT_TRUE(Visible("HouseInterstitial"));
    EXPECT_FALSE(Visible("HouseBanner")) << "nothing shows through a full-screen ad";
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(Visible("HouseInterstitial/Close"));
    // One frame has passed since the show, so this makes 151 frames, about 2.52 seconds. The 0.6
    // below adds 36 and brings it to 187, about 3.12, just past the three seconds.
    Seconds(2.5f);
    EXPECT_FALSE(network->CanClose());
    Seconds(0.6f);
    ASSERT_TRUE(Visible("HouseInterstitial/Close"));
    ClickOn("HouseInterstitial/Card/PlayNow");
    Step();
    EXPECT_TRUE(Heard("interstitial clicked"));
    ClickOn("HouseInterstitial/Close");
    Step();
    EXPECT_TRUE(Heard("interstitial closed"));
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(Visible("HouseInterstitial"));
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    // Forgets the first "interstitial ready", or the check below would pass on the old entry.
    heard.clear();
    Seconds(1.0f);
    EXPECT_TRUE(Heard("interstitial ready")) << "the manager asked for the next one on close";
}

TEST_F(HouseAdsTest, RewardedVideoPaysAfterItsCountdownButNotWhenClosedEarly) {
    Start(AdMode::Ok);
    Seconds(1.0f);
    ASSERT_TRUE(manager->IsRewardedVideoAvailable());
    int paid = 0;
    manager->ShowRewardedVideo([&] { ++paid; });
    // At 2.2 seconds the Close button is already there but the countdown is not over, so a close
    // now ends the video unpaid.
    Seconds(2.2f);
    ASSERT_TRUE(Visible("HouseRewarded/Close"));
    ClickOn("HouseRewarded/Close");
    Step();
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(Heard("rewarded closed"));
    EXPECT_FALSE(Heard("rewarded"));

    Seconds(1.0f);
    ASSERT_TRUE(manager->IsRewardedVideoAvailable()) << "the next video loads after a close";
    manager->ShowRewardedVideo([&] { ++paid; });
    // Left alone this long, the video pays and closes by itself. A total of 1 also shows that the
    // callback of the video closed early was not run late.
    Seconds(5.2f);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(Visible("HouseRewarded"));
}

TEST_F(HouseAdsTest, SlowModeTakesTwoSecondsToLoad) {
    Start(AdMode::Slow);
    // The ad is still loading after these 90 frames; the 42 below make 132, or 2.2 seconds, just
    // past the two-second load.
    Seconds(1.5f);
    EXPECT_FALSE(Heard("interstitial ready"));
    EXPECT_FALSE(manager->IsRewardedVideoAvailable());
    Seconds(0.7f);
    EXPECT_TRUE(Heard("interstitial ready"));
    EXPECT_TRUE(manager->IsRewardedVideoAvailable());
}

TEST_F(HouseAdsTest, NoneModeFailsEveryLoadAndTheGameStillCollects) {
    Start(AdMode::None);
    Seconds(1.0f);
    EXPECT_TRUE(Heard("interstitial load failed"));
    EXPECT_TRUE(Heard("banner load failed"));
    EXPECT_FALSE(Visible("HouseBanner"));
    EXPECT_FALSE(manager->IsRewardedVideoAvailable());
    int collected = 0;
    manager->ShowIntertitialAd([&] { ++collected; });
    // No step is taken between the call and this check: with no ad to show, the callback has to
    // run inside the call itself.
    EXPECT_EQ(collected, 1);
    auto errors = Messages(engine::LogType::Info);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "InterstitialAdLoadFailedEventNo Fill: the house network has no ad to serve"),
              errors.end());
}

// Every show fails and spends its ad: the network says nothing is ready until another has loaded,
// and the plain collect that waited on the interstitial goes on without it.
TEST_F(HouseAdsTest, FailModeLoadsButEveryShowFailsAndSpendsItsAd) {
    Start(AdMode::Fail);
    Seconds(1.0f);
    ASSERT_TRUE(manager->IsIntertitialReady());
    ASSERT_TRUE(manager->IsRewardedVideoAvailable());
    int collected = 0, paid = 0;
    manager->ShowIntertitialAd([&] { ++collected; });
    manager->ShowRewardedVideo([&] { ++paid; });
    // Checked before any step: a failing show uses up its ad at once, while its event is looked
    // for two frames later.
    EXPECT_FALSE(network->IsInterstitialReady());
    EXPECT_FALSE(manager->IsRewardedVideoAvailable());
    Step(2);
    EXPECT_TRUE(Heard("interstitial show failed"));
    EXPECT_TRUE(Heard("rewarded show failed"));
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(Visible("HouseInterstitial"));
    EXPECT_FALSE(Visible("HouseRewarded"));
    // A show that fails must not leave the game muted.
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    // Loads still succeed: asked again, both come back.
    EXPECT_FALSE(manager->IsIntertitialReady());
    Seconds(1.0f);
    EXPECT_TRUE(manager->IsIntertitialReady());
    EXPECT_TRUE(manager->IsRewardedVideoAvailable());
}

// The video names the multiplier its caller offers; one that multiplies nothing offers a reward.
TEST_F(HouseAdsTest, TheRewardedVideoShowsTheMultiplierOffered) {
    struct Case {
        int multiplier;
        const char* title;
        const char* times;  // null: no multiplier row
    };
    Start(AdMode::Ok);
    for (const Case& c : {Case{3, "COLLECT 3X", "x3"}, Case{2, "COLLECT 2X", "x2"}, Case{5, "COLLECT 5X", "x5"},
                          Case{0, "FREE REWARD", nullptr}}) {
        SCOPED_TRACE(c.multiplier);
        Seconds(1.0f);
        ASSERT_TRUE(manager->IsRewardedVideoAvailable());
        manager->ShowRewardedVideo([] {}, c.multiplier);
        Step(2);
        ASSERT_TRUE(Visible("HouseRewarded"));
        std::vector<std::string> texts;
        for (auto* text : world().Find("HouseAds/HouseRewarded")->GetComponentsInChildren<engine::Text>(false))
            texts.push_back(text->text());
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.title), texts.end()) << testing::PrintToString(texts);
        EXPECT_EQ(Visible("HouseRewarded/Card/Multiplier"), c.times != nullptr);
        if (c.times) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.times), texts.end()) << testing::PrintToString(texts);
        }
        // Texts of the 5 offer must not appear under another. The 0 pass comes straight after the
        // 5 pass, so it would catch a title or row left over from the video before.
        if (c.multiplier != 5) {
            for (const char* stale : {"COLLECT 5X", "x5"})
                EXPECT_EQ(std::find(texts.begin(), texts.end(), stale), texts.end()) << stale;
        }
        Seconds(5.2f);
        ASSERT_FALSE(Visible("HouseRewarded"));
    }
}

// A full-screen ad covers the game: nothing behind it shows through round its card.
TEST_F(HouseAdsTest, TheFullScreenAdsCoverTheWholeScreenOpaquely) {
    Start(AdMode::Ok);
    for (const char* ad : {"HouseInterstitial", "HouseRewarded"}) {
        SCOPED_TRACE(ad);
        Seconds(1.0f);
        if (std::string(ad) == "HouseInterstitial") {
            manager->ShowIntertitialAd([] {});
        } else {
            manager->ShowRewardedVideo([] {}, 2);
        }
        Step(2);
        engine::GameObject* object = world().Find(std::string("HouseAds/") + ad);
        ASSERT_NE(object, nullptr);
        const auto* backdrop = object->GetComponent<engine::Image>();
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->color().a, 1.0f);
        // The rect may reach past the 1080 by 1920 screen but not fall short of it, hence
        // inequalities and not exact sizes.
        const engine::Rect r = static_cast<engine::RectTransform&>(object->transform()).screenRect();
        EXPECT_LE(r.x, 0.0f);
        EXPECT_LE(r.y, 0.0f);
        EXPECT_GE(r.x + r.width, 1080.0f);
        EXPECT_GE(r.y + r.height, 1920.0f);
        Seconds(5.2f);  // the video ends by itself; the interstitial waits for its close
        if (Visible(std::string(ad) + "/Close")) ClickOn(std::string(ad) + "/Close");
        Step(2);
        ASSERT_FALSE(Visible(ad));
    }
}

TEST_F(HouseAdsTest, APausedGameFreezesTheNetwork) {
    Start(AdMode::Ok);
    // Paused before the first step, so none of the loading time has run yet.
    world().SetApplicationPaused(true);
    Seconds(2.0f);
    EXPECT_FALSE(Heard("interstitial ready"));
    world().SetApplicationPaused(false);
    Seconds(1.0f);
    EXPECT_TRUE(Heard("interstitial ready"));
}

}  // namespace
