#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world_context.hpp"
#include "services/ads/ad_network.hpp"

namespace Zephyrcraft {

// The game's only door to the ad network: a banner at the bottom, interstitials between runs and
// rewarded videos that multiply a reward or pay for an upgrade. One instance lives for the whole
// process and survives scene loads; a later copy destroys its own object when it wakes.
//
// The network it talks to is process-wide (UseNetwork); without one, or with a malformed
// appKey, the game runs without ads: nothing loads and nothing is ever ready.
class AdManager : public engine::Component {
public:
    using Action = std::function<void()>;

    // The live instance, or null when there is none (or it has been destroyed).
    static AdManager* Instance() { return instance_->Get(); }

    // The network every ad manager uses; set before the manager wakes. Null turns ads off.
    static void UseNetwork(std::shared_ptr<AdNetwork> network);
    static AdNetwork* Network();

    // Whether a key is 8 lowercase hexadecimal characters.
    static bool IsValidAppKey(const std::string& key);

    // The network's application key (8 lowercase hexadecimal characters), set as scene data
    // before the manager wakes; passed to the network once, at creation.
    std::string appKey;
    // Completion of the rewarded video being shown; replaced at each successful show.
    Action callback;
    // Completion of the interstitial being shown; replaced at each show that finds an ad ready.
    Action intersititialCallback;
    // Set once the network reports that the current rewarded video earned its reward.
    bool isRewarded = false;

    void SetAdConsent(bool a_Status);
    void LoadBannerAd();
    void DisplayBannerAd();
    void HideBannerAd();
    void LoadIntertitialAd();
    // Asks the network whether an interstitial is ready, requests one when not, and answers the
    // network's second answer.
    bool IsIntertitialReady();
    // Shows an interstitial and runs the callback when it closes, or when it fails to show;
    // without a ready ad, requests one and runs the callback at once.
    void ShowIntertitialAd(Action callback);
    // Whether the last interstitial asked for failed to show (its callback ran without an ad).
    bool InterstitialShowFailed() const { return interstitialShowFailed_; }
    // Shows a rewarded video; the callback runs on close only when the reward was earned first.
    // The video announces the multiplier the caller offers (0: none, as for an upgrade).
    void ShowRewardedVideo(Action callback, int a_Multiplier = 0);
    bool IsRewardedVideoAvailable();

    // Whether the network was started (a live network and a valid key).
    bool AdsEnabled() const { return started_; }

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const AdError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const AdPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const AdError& error);

    // Full-screen ads silence the game and give back the volume the player had.
    void MuteForAd();
    void RestoreAfterAd();
    static void OpenNoAdPopup();
    static void DestroyNoAdPopup();

    inline static engine::WorldLocal<engine::Ref<AdManager>> instance_;
    std::shared_ptr<AdNetwork> network_;
    std::vector<engine::Subscription> subscriptions_;
    std::optional<float> volumeBeforeAd_;
    bool duplicate_ = false;
    bool started_ = false;
    // An interstitial was asked to show and has neither closed nor failed.
    bool interstitialPending_ = false;
    bool interstitialShowFailed_ = false;
};

}  // namespace Zephyrcraft
