#pragma once

#include <string>

#include "engine/core/event.hpp"

namespace Zephyrcraft {

// An error the ad network reports with a failed load or show.
struct AdError {
    int code = 0;
    std::string description;
};

// Where a rewarded video's reward was earned, and what it pays.
struct AdPlacement {
    std::string name = "DefaultRewardedVideo";
    std::string rewardName = "Reward";
    int rewardAmount = 1;
};

// The notifications of an ad network, raised on the main thread in the frame order.
struct AdNetworkEvents {
    engine::Event<> interstitialReady;
    engine::Event<const AdError&> interstitialLoadFailed;
    engine::Event<> interstitialShowSucceeded;
    engine::Event<const AdError&> interstitialShowFailed;
    engine::Event<> interstitialClicked;
    engine::Event<> interstitialOpened;
    engine::Event<> interstitialClosed;

    engine::Event<> bannerLoaded;
    engine::Event<const AdError&> bannerLoadFailed;
    engine::Event<> bannerClicked;
    engine::Event<> bannerScreenPresented;
    engine::Event<> bannerScreenDismissed;
    engine::Event<> bannerLeftApplication;

    engine::Event<> rewardedOpened;
    engine::Event<> rewardedClosed;
    engine::Event<bool> rewardedAvailabilityChanged;
    engine::Event<> rewardedStarted;
    engine::Event<> rewardedEnded;
    engine::Event<const AdPlacement&> rewardedRewarded;
    engine::Event<const AdError&> rewardedShowFailed;
};

// The operations the game asks of an ad network. Every call returns at once; results arrive
// later as notifications on events(). Main thread only.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Starts the network for every ad format with the application's key.
    virtual void Init(const std::string& appKey) = 0;
    // The player's consent to personalised ads.
    virtual void SetConsent(bool consent) = 0;
    // Loads a banner that adapts its width to the screen, at the bottom.
    virtual void LoadBanner() = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // Shows a rewarded video at the default placement; it announces the multiplier it pays the
    // reward by (0: it offers none, as for an upgrade).
    virtual void ShowRewardedVideo(int multiplier) = 0;
    // The application was paused (true) or resumed.
    virtual void OnApplicationPause(bool paused) = 0;

    AdNetworkEvents& events() { return events_; }

private:
    AdNetworkEvents events_;
};

}  // namespace Zephyrcraft
