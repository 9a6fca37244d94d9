#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ads/ad_network.hpp"

namespace engine {
class World;
}

namespace Zephyrcraft {

// How the house ad network behaves, so that every path of the game's ad handling can be seen by
// hand: ok (loads take half a second), slow (loads take two seconds), none (nothing ever loads:
// every load fails with an error), fail (loads succeed, every show fails and spends the ad: the
// network is not ready again until another has loaded).
enum class AdMode { Ok, Slow, None, Fail };

std::string_view ToString(AdMode mode);
std::optional<AdMode> ParseAdMode(std::string_view text);

// The desktop's ad network: "house ads" that advertise the game's own features. Interstitials and
// rewarded videos are full-screen screens drawn over the game; the banner is a strip at the
// bottom of the screen. The network keeps the state and the timing; a presenter component
// (Attach) draws it and turns clicks into CloseAd / ClickAd.
//
// Every notification is raised from Tick, that is during a frame on the main thread, never from
// inside the call that caused it.
class HouseAdNetwork : public AdNetwork, public std::enable_shared_from_this<HouseAdNetwork> {
public:
    enum class Showing { Nothing, Interstitial, Rewarded };

    // Seconds before the close button of each full-screen ad appears, and a video's length.
    static constexpr float kInterstitialCloseDelay = 3.0f;
    static constexpr float kRewardedCloseDelay = 2.0f;
    static constexpr float kRewardedLength = 5.0f;
    // The strip at the bottom that the banner takes, in reference units of the 1080 x 1920
    // canvas; the game's screens keep it clear.
    static constexpr float kBannerHeight = 170.0f;

    explicit HouseAdNetwork(AdMode mode = AdMode::Ok);

    // Makes the object that draws the ads and advances them each frame, in this world; it
    // survives scene loads. Call once per world, on a network owned by a shared_ptr.
    void Attach(engine::World& world);

    void Init(const std::string& appKey) override;
    void SetConsent(bool consent) override { consent_ = consent; }
    void LoadBanner() override;
    void DisplayBanner() override;
    void HideBanner() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitialReady_; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override { return rewardedAvailable_; }
    void ShowRewardedVideo(int multiplier) override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }

    // Advances loads and the ad on screen by dt seconds of real time and raises what is due.
    void Tick(float dt);
    // The player closes the full-screen ad (only once its close button is there).
    void CloseAd();
    // The player taps the ad itself (the full-screen ad, or the banner when nothing covers it).
    void ClickAd();
    void ClickBanner();

    AdMode mode() const { return mode_; }
    Showing showing() const { return showing_; }
    // Seconds the current full-screen ad has been on screen.
    float elapsed() const { return elapsed_; }
    bool CanClose() const;
    // Seconds left of the rewarded video on screen (0 when none).
    float RewardedRemaining() const;
    // The multiplier the rewarded video on screen (or the last one) offers; 0 for none.
    int rewardedMultiplier() const { return rewardedMultiplier_; }
    bool BannerVisible() const { return bannerLoaded_ && bannerWanted_ && !paused_; }
    bool consent() const { return consent_; }
    const std::string& appKey() const { return appKey_; }

private:
    struct Load {
        bool inFlight = false;
        float remaining = 0.0f;
    };

    float Latency() const { return mode_ == AdMode::Slow ? 2.0f : 0.5f; }
    void Start(Load& load);
    // Queues a notification for the next Tick.
    void Notify(std::function<void()> raise) { due_.push_back(std::move(raise)); }
    void LoadRewarded();
    void FinishShow();

    AdMode mode_;
    std::string appKey_;
    bool consent_ = false;
    bool paused_ = false;
    bool initialised_ = false;

    Load banner_, interstitial_, rewarded_;
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    bool interstitialReady_ = false;
    bool rewardedAvailable_ = false;

    Showing showing_ = Showing::Nothing;
    float elapsed_ = 0.0f;
    int rewardedMultiplier_ = 0;
    std::vector<std::function<void()>> due_;
};

}  // namespace Zephyrcraft
