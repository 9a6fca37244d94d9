/*
 * Plays the house ad network through the ad manager on a headless screen. Each test starts the
 * network in one mode, steps frames to let loads and countdowns pass, and then checks the events
 * heard, the reward callbacks run and the ad objects visible. Time comes from the world's manual
 * clock, so seconds here are counted in frames and cost no real waiting.
 */
#include "services/ads/house_ad_network.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "services/ads/ad_manager.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using namespace Zephyrcraft;

// The house network under a real ad manager, drawn by its presenter and clicked as a player does.
class HouseAdsTest : public testsupport::ScreenFixture {
protected:
    void Start(AdMode mode) {
        world().Extension<engine::UiSystem>();
        network = std::make_shared<HouseAdNetwork>(mode);
        network->Attach(world());
        AdManager::UseNetwork(network);
        engine::GameObject& object = world().CreateGameObject("AdManager");
        // The component is added while its object is inactive so that appKey is set before
        // activation; on an active object its start-up could run without the key.
        object.SetActive(false);
        manager = &object.AddComponent<AdManager>();
        manager->appKey = "5e1f0c2a";
        object.SetActive(true);
        auto& e = network->events();
        // The inner lambda accepts any arguments, so one helper fits events with different
        // signatures. It keeps only the name pointer, which is fine for string literals.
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
    void TearDown() override {
        // The recorders capture this fixture, so they are dropped before the world is torn down.
        // The network slot and the audio volume are global and are reset last, in case a test
        // ended with an ad still muting the sound.
        subs.clear();
        ScreenFixture::TearDown();
        AdManager::UseNetwork(nullptr);
        engine::AudioListener::volume(1.0f);
    }
    // Converts at 60 frames a second; adding 0.5 makes the cast round to the nearest frame, so 2.5
    // s gives 150.5 and then 150 steps.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Compares whole strings, so "rewarded closed" does not count as "rewarded".
    bool Heard(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }
    // Clicks the centre of a drawn element, found by its path under the ads' root.
    void ClickOn(const std::string& path) {
        engine::GameObject* object = world().Find("HouseAds/" + path);
        // A fatal assertion leaves only this helper: the click is skipped and the calling test
        // carries on, marked as failed.
        ASSERT_NE(object, nullptr) << path;
        auto* rect = dynamic_cast<engine::RectTransform*>(&object->transform());
        engine::Rect r = rect->screenRect();
        Click({r.x + r.width / 2, r.y + r.height / 2});
    }
    bool Visible(const std::string& path) {
        engine::GameObject* object = world().Find("HouseAds/" + path);
        // A missing object and an inactive one both give false, so the answer does not tell them
        // apart.
        return object && object->activeInHierarchy();
    }

    std::shared_ptr<HouseAdNetwork> network;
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
    // With the single step above this makes 151 frames, about 2.52 s, still short of three
    // seconds. The next 36 frames bring it to 187, about 3.12 s.
    Seconds(2.5f);
    EXPECT_FALSE(network->CanClose());
    Seconds(0.6f);
    ASSERT_TRUE(Visible("HouseInterstitial/Close"));
    // Clicking the card reports a click but leaves the ad open, since the close button is still
    // needed afterwards.
    ClickOn("HouseInterstitial/Card/PlayNow");
    Step();
    EXPECT_TRUE(Heard("interstitial clicked"));
    ClickOn("HouseInterstitial/Close");
    Step();
    EXPECT_TRUE(Heard("interstitial closed"));
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(Visible("HouseInterstitial"));
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    // The first load already recorded "interstitial ready"; without clearing, the check below
    // would pass on that old entry.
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
    // Late enough for the close button to show, but before the video has earned its reward.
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
    // Nobody clicks this time: the countdown runs out, the video pays and goes away by itself. The
    // count covers both videos, so 1 also shows that the early close never paid.
    Seconds(5.2f);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(Visible("HouseRewarded"));
}

TEST_F(HouseAdsTest, SlowModeTakesTwoSecondsToLoad) {
    Start(AdMode::Slow);
    Seconds(1.5f);
    EXPECT_FALSE(Heard("interstitial ready"));
    EXPECT_FALSE(manager->IsRewardedVideoAvailable());
    // 90 and 42 frames make 2.2 s, so the two checks fall on either side of the two-second load.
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
    // No frame is stepped in between: with no ad loaded, the manager runs the callback inside the
    // call.
    EXPECT_EQ(collected, 1);
    auto errors = Messages(engine::LogType::Info);
    // The log line joins the event name and the reason with no separator, and the search needs the
    // whole text to match.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "InterstitialAdLoadFailedEventNo Fill: the house network has no ad to serve"),
              errors.end());
}

TEST_F(HouseAdsTest, FailModeLoadsButEveryShowFails) {
    Start(AdMode::Fail);
    Seconds(1.0f);
    ASSERT_TRUE(manager->IsIntertitialReady());
    int collected = 0;
    manager->ShowIntertitialAd([&] { ++collected; });
    manager->ShowRewardedVideo([&] { ++collected; });
    Step(2);
    EXPECT_TRUE(Heard("interstitial show failed"));
    EXPECT_TRUE(Heard("rewarded show failed"));
    // Unlike the case with no ad loaded, a show that fails after a good load runs neither
    // callback.
    EXPECT_EQ(collected, 0);
    EXPECT_FALSE(Visible("HouseInterstitial"));
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

TEST_F(HouseAdsTest, APausedGameFreezesTheNetwork) {
    Start(AdMode::Ok);
    world().SetApplicationPaused(true);
    // In this mode one second is enough for a load, so two silent seconds show that the network's
    // time stands still. The load then arrives after the resume.
    Seconds(2.0f);
    EXPECT_FALSE(Heard("interstitial ready"));
    world().SetApplicationPaused(false);
    Seconds(1.0f);
    EXPECT_TRUE(Heard("interstitial ready"));
}

}  // namespace
