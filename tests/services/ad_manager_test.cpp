/*
 * Drives AdManager through a scripted network that records the calls it gets and whose events the
 * tests raise by hand. The fixture puts one manager and the no-ad popup in a scene, then clears
 * what start-up recorded, so a test sees only its own calls and log lines. A typical test calls a
 * Show method, invokes the opened, closed, failed or rewarded event in a chosen order, and checks
 * the callback count, volume, popup or recorded calls. The network and the audio volume are set
 * through static calls, so they outlast a test unless TearDown resets them.
 */
#include "services/ads/ad_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "tests/lumenfox/gui/gui_fixture.hpp"

namespace {

using Lumenfox::CanvasView;
using Lumenfox::GUI::CanvasController;
using Zephyrcraft::AdError;
using Zephyrcraft::AdManager;
using Zephyrcraft::AdPlacement;
using Zephyrcraft::ScriptedAdNetwork;

// A scene with the no-ad popup under a canvas controller and one ad manager on a scripted network.
class AdManagerTest : public guitest::GuiFixture {
protected:
    void SetUp() override {
        popup = &Screen("NoAdPopup");
        controller = &Root().AddComponent<CanvasController>();
        controller->parentCanvas(Root().GetComponent<engine::Canvas>());
        // Has to come before the manager is made, because a manager initialises the network as
        // soon as its object becomes active.
        AdManager::UseNetwork(network);
        engine::AudioListener::volume(1.0f);
        manager = &MakeManager("AdManager");
        Step();
        // Making the manager logged lines and requested loads; left in place they would upset the
        // exact counts and lists the tests expect.
        ClearLog();
        network->calls.clear();
    }
    void TearDown() override {
        GuiFixture::TearDown();
        AdManager::UseNetwork(nullptr);
        engine::AudioListener::volume(1.0f);
    }

    // The component is added to an inactive object so that the key is in place before it wakes; on
    // an active one it would initialise with whatever key it held by default. Activation runs the
    // start-up at once, without a Step. If a manager already exists, the new one destroys itself,
    // so the returned reference must not be used after the next Step.
    AdManager& MakeManager(const std::string& name, const std::string& key = "5e1f0c2a") {
        engine::GameObject& object = world().CreateGameObject(name);
        object.SetActive(false);
        auto& made = object.AddComponent<AdManager>();
        made.appKey = key;
        object.SetActive(true);
        return made;
    }

    bool PopupOpen() const {
        for (CanvasView* view : controller->ActiveCanvas())
            if (view == popup) return true;
        return false;
    }
    // Info messages only, in order and since the last ClearLog; errors such as a refused key need
    // Messages with LogType::Error.
    std::vector<std::string> Lines() const { return Messages(engine::LogType::Info); }

    std::shared_ptr<ScriptedAdNetwork> network = std::make_shared<ScriptedAdNetwork>();
    guitest::RecordingView* popup = nullptr;
    CanvasController* controller = nullptr;
    // Not owned here; two tests destroy its object and must then work with the manager they made
    // instead.
    AdManager* manager = nullptr;
};

TEST(AdManagerKey, OnlyEightLowercaseHexCharactersPass) {
    struct Case {
        const char* key;
        bool valid;
    };
    for (Case c : {Case{"5e1f0c2a", true}, Case{"00000000", true}, Case{"5E1F0C2A", false}, Case{"5e1f0c2", false},
                   Case{"5e1f0c2a0", false}, Case{"5e1f0c2g", false}, Case{"", false}, Case{"5e1f 0c2", false}}) {
        EXPECT_EQ(AdManager::IsValidAppKey(c.key), c.valid) << c.key;
    }
}

TEST_F(AdManagerTest, CreationInitialisesOnceAndADuplicateDestroysItself) {
    network->calls.clear();
    AdManager& second = MakeManager("Second");
    // A Ref reads as null once its object is destroyed, where a plain reference to it would
    // dangle.
    engine::Ref<engine::GameObject> secondObject = &second.gameObject();
    Step();
    EXPECT_TRUE(network->calls.empty()) << "a duplicate neither initialises nor loads";
    EXPECT_EQ(secondObject.Get(), nullptr);
    EXPECT_EQ(AdManager::Instance(), manager);
    EXPECT_TRUE(manager->AdsEnabled());
}

TEST_F(AdManagerTest, FirstInstanceInitialisesWithItsKeyThenLoadsBannerAndInterstitial) {
    // The fixture's manager has to go first, or Fresh would count as a duplicate and destroy
    // itself without initialising.
    AdManager::Instance()->gameObject().SetActive(false);
    world().DestroyImmediate(manager->gameObject());
    ClearLog();
    AdManager& fresh = MakeManager("Fresh", "0a1b2c3d");
    EXPECT_EQ(network->calls, (std::vector<std::string>{"Init:0a1b2c3d", "LoadBanner", "LoadInterstitial"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"LoadBannerAd", "LoadIntertitialAd"}));
    EXPECT_EQ(AdManager::Instance(), &fresh);
}

TEST_F(AdManagerTest, AMalformedKeyIsRefusedAndTheGameRunsWithoutAds) {
    world().DestroyImmediate(manager->gameObject());
    // Both kinds of ad are on offer, so what follows is refused because of the key and not for
    // want of an ad.
    network->rewardedAvailable = true;
    network->interstitialReady = true;
    AdManager& refused = MakeManager("Refused", "NOT-A-KEY");
    EXPECT_FALSE(refused.AdsEnabled());
    EXPECT_TRUE(network->calls.empty());
    ASSERT_EQ(Messages(engine::LogType::Error).size(), 1u);
    EXPECT_NE(Messages(engine::LogType::Error)[0].find("NOT-A-KEY"), std::string::npos);
    EXPECT_FALSE(refused.IsRewardedVideoAvailable());
    int ran = 0;
    refused.ShowIntertitialAd([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "without ads the caller's step still runs";
}

TEST_F(AdManagerTest, NotReadyInterstitialLoadsTwiceAndRunsTheCallbackAtOnce) {
    int ran = 0;
    manager->ShowIntertitialAd([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // One show makes two load requests here, and the expected log has both after the not-ready
    // line.
    EXPECT_EQ(network->Count("LoadInterstitial"), 2);
    EXPECT_EQ(network->Count("ShowInterstitial"), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ShowIntertitialAd", "Ad Not Ready.......", "LoadIntertitialAd",
                                                 "LoadIntertitialAd"}));
    EXPECT_FALSE(manager->intersititialCallback) << "the stored callback is left unchanged";
}

TEST_F(AdManagerTest, ReadyInterstitialRunsTheCallbackOnlyAfterCloseAndTheNextLoad) {
    network->interstitialReady = true;
    std::vector<std::string> order;
    // The entry names the newest network call at the moment the callback runs, so it proves that
    // the next interstitial was requested first.
    manager->ShowIntertitialAd([&] { order.push_back("callback after " + network->calls.back()); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(network->Count("ShowInterstitial"), 1);

    network->events().interstitialOpened.Invoke();
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    network->events().interstitialClosed.Invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"callback after LoadInterstitial"}));
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

// What waited on an interstitial never waits on one that failed: it goes on without it, once, and
// no popup tells of a video nobody asked for. A rewarded video's failure opens the popup and pays nothing.
TEST_F(AdManagerTest, AFailedInterstitialGoesOnWithoutItAFailedVideoOpensTheNoAdPopup) {
    network->interstitialReady = true;
    network->rewardedAvailable = true;
    int ran = 0;
    manager->ShowIntertitialAd([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(manager->InterstitialShowFailed());
    network->events().interstitialShowFailed.Invoke(AdError{1, "no fill"});
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(manager->InterstitialShowFailed());
    network->events().interstitialShowFailed.Invoke(AdError{1, "no fill"});
    EXPECT_EQ(ran, 1) << "a second failure notice runs nothing more";
    Step(60);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f) << "a failed show leaves the volume alone";

    // The next interstitial that shows is no failure.
    manager->ShowIntertitialAd([&] { ++ran; });
    EXPECT_FALSE(manager->InterstitialShowFailed());
    // Closing runs the waiting callback even though no opened event was raised, taking ran from 1
    // to 2.
    network->events().interstitialClosed.Invoke();
    EXPECT_EQ(ran, 2);

    manager->ShowRewardedVideo([&] { ++ran; });
    network->events().rewardedShowFailed.Invoke(AdError{2, "expired"});
    Step(60);
    EXPECT_TRUE(PopupOpen());
    EXPECT_EQ(ran, 2) << "a failed video pays nothing";
    // Closing an ad always tries to take the popup down.
    network->events().interstitialClosed.Invoke();
    Step(60);
    EXPECT_FALSE(PopupOpen());
    auto lines = Lines();
    // The error's text follows the event name with no separator, hence the run-together words.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "InterstitialAdShowFailedEventno fill"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RewardedVideoAdShowFailedEventexpired"), lines.end());
}

TEST_F(AdManagerTest, RewardedVideoPaysOnlyWhenTheRewardCameBeforeTheClose) {
    network->rewardedAvailable = true;
    int paid = 0;
    auto pay = [&] { ++paid; };

    // Closed early: no reward, no callback.
    manager->ShowRewardedVideo(pay);
    network->events().rewardedOpened.Invoke();
    network->events().rewardedClosed.Invoke();
    EXPECT_EQ(paid, 0);

    // Two reward notifications, then the close: paid once.
    manager->ShowRewardedVideo(pay);
    // A flag left set by an earlier show would pay for a video closed before its reward.
    EXPECT_FALSE(manager->isRewarded) << "each show starts unrewarded";
    network->events().rewardedRewarded.Invoke(AdPlacement{});
    network->events().rewardedRewarded.Invoke(AdPlacement{});
    network->events().rewardedClosed.Invoke();
    EXPECT_EQ(paid, 1);

    // A reward that arrives after the close pays nothing.
    manager->ShowRewardedVideo(pay);
    network->events().rewardedClosed.Invoke();
    network->events().rewardedRewarded.Invoke(AdPlacement{});
    EXPECT_EQ(paid, 1);
}

TEST_F(AdManagerTest, NoVideoAvailableDoesNothingButLog) {
    int paid = 0;
    manager->ShowRewardedVideo([&] { ++paid; });
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ShowRewardedVideo", "video not available"}));
    EXPECT_EQ(network->Count("ShowRewardedVideo"), 0);
    // Nothing is stored, so a later close has no callback to pay.
    EXPECT_FALSE(manager->callback);
    Step(60);
    EXPECT_FALSE(PopupOpen());
}

TEST_F(AdManagerTest, ClosingRestoresTheVolumeThePlayerHad) {
    network->rewardedAvailable = true;
    struct Case {
        float before;
        bool interstitial;
    };
    // A player who had muted the game at 0 must stay muted after the ad, and 0.6 shows that the
    // old value comes back and not a fixed 1. The exact comparison requires the saved value to
    // return unchanged.
    for (Case c : {Case{0.0f, true}, Case{0.0f, false}, Case{0.6f, true}, Case{1.0f, false}}) {
        engine::AudioListener::volume(c.before);
        auto& opened = c.interstitial ? network->events().interstitialOpened : network->events().rewardedOpened;
        auto& closed = c.interstitial ? network->events().interstitialClosed : network->events().rewardedClosed;
        opened.Invoke();
        EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
        closed.Invoke();
        EXPECT_EQ(engine::AudioListener::volume(), c.before) << "before " << c.before;
    }
}

TEST_F(AdManagerTest, NotificationsWriteTheirLines) {
    auto& e = network->events();
    e.rewardedAvailabilityChanged.Invoke(false);
    e.rewardedAvailabilityChanged.Invoke(true);
    e.bannerLoadFailed.Invoke(AdError{3, "timeout"});
    // Only Home reaches the log line; Coins and 5 do not appear in it.
    e.rewardedRewarded.Invoke(AdPlacement{"Home", "Coins", 5});
    e.bannerClicked.Invoke();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"RewardedVideoAvailabilityChangedEventFalse",
                                                 "RewardedVideoAvailabilityChangedEventTrue",
                                                 "BannerAdLoadFailedEventtimeout", "RewardedVideoAdRewardedEventHome",
                                                 "BannerAdClickedEvent"}));
    ClearLog();
    // A loaded banner is displayed straight away, without a further call from the test.
    e.bannerLoaded.Invoke();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"BannerAdLoadedEvent", "DisplayBannerAd"}));
    EXPECT_EQ(network->Count("DisplayBanner"), 1);
}

TEST_F(AdManagerTest, PauseIsPassedToTheNetworkAndConsentToo) {
    world().SetApplicationPaused(true);
    world().SetApplicationPaused(false);
    manager->SetAdConsent(true);
    manager->SetAdConsent(false);
    // The whole list is compared, so the pause and consent calls must reach the network once each,
    // in this order, with nothing between them.
    EXPECT_EQ(network->calls,
              (std::vector<std::string>{"Pause:True", "Pause:False", "SetConsent:True", "SetConsent:False"}));
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
