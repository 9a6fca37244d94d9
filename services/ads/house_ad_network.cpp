/*
 * Simulates an ad network with timers instead of a server. Load and show calls change state and
 * queue notifications, and Tick counts down the loads, ages the ad on screen and then raises the
 * queue. At most one full-screen ad is up at a time, tracked by showing_, and showing an ad uses
 * it up. Init has to come first, since Tick advances nothing before it. Attach creates the object
 * whose presenter is given this network.
 */
#include "services/ads/house_ad_network.hpp"

#include <cmath>

namespace Zephyrcraft {

namespace {
// These errors live at namespace scope because queued closures pass them by reference during a
// later Tick, long after the call that queued them has returned.
const AdError kNoFill{204, "No Fill: the house network has no ad to serve"};
const AdError kShowFailed{509, "Show Fail: the ad could not be played"};
const AdError kNotReady{520, "Show Fail: no ad is loaded"};
}  // namespace

std::string_view ToString(AdMode mode) {
    switch (mode) {
        case AdMode::Ok: return "ok";
        case AdMode::Slow: return "slow";
        case AdMode::None: return "none";
        case AdMode::Fail: return "fail";
    }
    // Reached only by a value outside the four enumerators.
    return "ok";
}

std::optional<AdMode> ParseAdMode(std::string_view text) {
    // Comparing against ToString keeps both directions in step: "slow" gives Slow, while "Slow"
    // gives nullopt because the match is exact. A new mode has to be added to this list as well as
    // to the switch.
    for (AdMode mode : {AdMode::Ok, AdMode::Slow, AdMode::None, AdMode::Fail})
        if (ToString(mode) == text) return mode;
    return std::nullopt;
}

HouseAdNetwork::HouseAdNetwork(AdMode mode) : mode_(mode) {}

void HouseAdNetwork::Init(const std::string& appKey) {
    appKey_ = appKey;
    // A load requested before this point is marked in flight, but its countdown stands still until
    // Tick sees this flag.
    initialised_ = true;
    // Rewarded videos are the network's own business: it starts loading one at once.
    LoadRewarded();
}

void HouseAdNetwork::Start(Load& load) {
    // A repeated request joins the load under way and does not restart its countdown, so callers
    // may ask as often as they like.
    if (load.inFlight) return;
    load.inFlight = true;
    load.remaining = Latency();
}

void HouseAdNetwork::LoadBanner() {
    if (!bannerLoaded_) Start(banner_);
}

// Records only a wish; BannerVisible combines it with the loaded and paused states, so display and
// load may come in either order.
void HouseAdNetwork::DisplayBanner() { bannerWanted_ = true; }
void HouseAdNetwork::HideBanner() { bannerWanted_ = false; }

void HouseAdNetwork::LoadInterstitial() {
    if (!interstitialReady_) Start(interstitial_);
}

void HouseAdNetwork::LoadRewarded() {
    if (!rewardedAvailable_) Start(rewarded_);
}

void HouseAdNetwork::ShowInterstitial() {
    // A request made while another full-screen ad is up is ignored, with no failure notification.
    if (showing_ != Showing::Nothing) return;
    if (!interstitialReady_) {
        Notify([this] { events().interstitialShowFailed.Invoke(kNotReady); });
        return;
    }
    if (mode_ == AdMode::Fail) {
        // The ad that would not play is gone: the next show needs another load.
        interstitialReady_ = false;
        Notify([this] { events().interstitialShowFailed.Invoke(kShowFailed); });
        return;
    }
    interstitialReady_ = false;
    showing_ = Showing::Interstitial;
    elapsed_ = 0.0f;
    Notify([this] { events().interstitialOpened.Invoke(); });
    Notify([this] { events().interstitialShowSucceeded.Invoke(); });
}

void HouseAdNetwork::ShowRewardedVideo(int multiplier) {
    if (showing_ != Showing::Nothing) return;
    if (!rewardedAvailable_) {
        Notify([this] { events().rewardedShowFailed.Invoke(kNotReady); });
        return;
    }
    if (mode_ == AdMode::Fail) {
        // The video that would not play is gone; the network loads the next one itself.
        rewardedAvailable_ = false;
        // The flag is already false here, which LoadRewarded below needs: it does nothing while a
        // video still counts as available.
        Notify([this] { events().rewardedAvailabilityChanged.Invoke(false); });
        Notify([this] { events().rewardedShowFailed.Invoke(kShowFailed); });
        LoadRewarded();
        return;
    }
    rewardedAvailable_ = false;
    rewardedMultiplier_ = multiplier;
    showing_ = Showing::Rewarded;
    elapsed_ = 0.0f;
    Notify([this] { events().rewardedAvailabilityChanged.Invoke(false); });
    Notify([this] { events().rewardedOpened.Invoke(); });
    Notify([this] { events().rewardedStarted.Invoke(); });
}

bool HouseAdNetwork::CanClose() const {
    if (showing_ == Showing::Interstitial) return elapsed_ >= kInterstitialCloseDelay;
    // This delay is shorter than the video: from 2 seconds on the player can leave, but the reward
    // is queued only at 5.
    if (showing_ == Showing::Rewarded) return elapsed_ >= kRewardedCloseDelay;
    return false;
}

float HouseAdNetwork::RewardedRemaining() const {
    // 3.5 seconds into the video this gives 1.5; the clamp keeps a frame that overshoots the end
    // from giving a negative time.
    return showing_ == Showing::Rewarded ? std::max(0.0f, kRewardedLength - elapsed_) : 0.0f;
}

void HouseAdNetwork::CloseAd() {
    if (!CanClose()) return;
    FinishShow();
}

void HouseAdNetwork::FinishShow() {
    // The state is cleared first, so a second close in the same frame fails CanClose and queues
    // nothing.
    Showing was = std::exchange(showing_, Showing::Nothing);
    if (was == Showing::Interstitial) {
        Notify([this] { events().interstitialClosed.Invoke(); });
    } else if (was == Showing::Rewarded) {
        Notify([this] { events().rewardedClosed.Invoke(); });
        LoadRewarded();
    }
}

void HouseAdNetwork::ClickAd() {
    // A tap on a rewarded video raises nothing.
    if (showing_ == Showing::Interstitial) Notify([this] { events().interstitialClicked.Invoke(); });
}

void HouseAdNetwork::ClickBanner() {
    if (showing_ == Showing::Nothing && BannerVisible()) Notify([this] { events().bannerClicked.Invoke(); });
}

void HouseAdNetwork::Tick(float dt) {
    // Pausing freezes the loads and the ad's clock, but notifications already queued are still
    // raised below.
    if (!paused_ && initialised_) {
        // With 0.5 seconds left and ticks of 0.25, the first leaves 0.25 and the second reaches 0,
        // which counts as done. inFlight is cleared before finished runs, so that finished can
        // start a new load in the same slot, as the rewarded one does.
        auto advance = [&](Load& load, auto&& finished) {
            if (!load.inFlight) return;
            load.remaining -= dt;
            if (load.remaining > 0.0f) return;
            load.inFlight = false;
            finished(mode_ != AdMode::None);
        };
        advance(banner_, [&](bool ok) {
            bannerLoaded_ = ok;
            if (ok) Notify([this] { events().bannerLoaded.Invoke(); });
            else Notify([this] { events().bannerLoadFailed.Invoke(kNoFill); });
        });
        advance(interstitial_, [&](bool ok) {
            interstitialReady_ = ok;
            if (ok) Notify([this] { events().interstitialReady.Invoke(); });
            else Notify([this] { events().interstitialLoadFailed.Invoke(kNoFill); });
        });
        advance(rewarded_, [&](bool ok) {
            // A failed video load is retried by the network itself, as real networks do.
            rewardedAvailable_ = ok;
            if (ok) Notify([this] { events().rewardedAvailabilityChanged.Invoke(true); });
            else rewarded_ = Load{true, 10.0f};
        });
        if (showing_ != Showing::Nothing) {
            elapsed_ += dt;
            if (showing_ == Showing::Rewarded && elapsed_ >= kRewardedLength) {
                // The queue keeps its order: ended, rewarded, then the close from FinishShow.
                // AdManager pays on close only if the reward came before it.
                Notify([this] { events().rewardedEnded.Invoke(); });
                Notify([this] { events().rewardedRewarded.Invoke(AdPlacement{}); });
                FinishShow();
            }
        }
    }
    // Raised last, and from a copy: a handler may call back into the network.
    std::vector<std::function<void()>> due;
    // The swap leaves due_ empty, so whatever a handler queues waits for the next Tick and cannot
    // disturb the loop over due.
    due.swap(due_);
    for (auto& raise : due) raise();
}

}  // namespace Zephyrcraft

#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "services/ads/house_ad_presenter.hpp"

namespace Zephyrcraft {

// shared_from_this below needs a shared_ptr that already owns this network; on any other object it
// throws std::bad_weak_ptr.
void HouseAdNetwork::Attach(engine::World& world) {
    engine::GameObject& object = world.CreateGameObject("HouseAds", nullptr, std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(object.transform());
    rect.anchorMin({0, 0});
    rect.anchorMax({1, 1});
    rect.sizeDelta({0, 0});
    world.DontDestroyOnLoad(object);
    // Kept inactive while the presenter is added, so that its network is assigned before the
    // object becomes active.
    object.SetActive(false);
    // The presenter holds the network; the network never holds the presenter.
    object.AddComponent<HouseAdPresenter>().network = shared_from_this();
    object.SetActive(true);
}

}  // namespace Zephyrcraft
