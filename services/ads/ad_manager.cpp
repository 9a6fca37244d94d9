/*
 * Connects the game to whichever ad network the world's services hold, and turns the network's
 * notifications into sound, popup and callback effects. Awake settles which instance is live,
 * takes the network and starts it; Start then subscribes the handlers. From there an operation
 * such as ShowIntertitialAd stores a callback and passes the request on, and the callback runs
 * later from a close or failure handler. A null network_ is the single sign that ads are off, so
 * the operations test it before they forward anything.
 */
#include "services/ads/ad_manager.hpp"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_context.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_root.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"

namespace Zephyrcraft {

namespace {

// Kept as a view rather than a copy, so the text that ToString returns has to live as long as this
// constant.
const std::string_view kNoAdPopup = Lumenfox::GUI::Assembly::Gameplay::ToString(Lumenfox::GUI::Assembly::Gameplay::ECanvasScreen::NoAdPopup);

void Log(const std::string& line) { engine::Debug::Log(line); }

}  // namespace

void AdManager::UseNetwork(std::shared_ptr<AdNetwork> network) {
    // A manager reads this service once, in Awake, and keeps its own pointer; a network provided
    // afterwards does not reach a manager that is already awake.
    engine::WorldContext::Current().services.Provide(std::move(network));
}

AdNetwork* AdManager::Network() { return engine::WorldContext::Current().services.Find<AdNetwork>(); }

bool AdManager::IsValidAppKey(const std::string& key) {
    // The length is compared first, so an empty key is refused even though all_of is true for an
    // empty range. Uppercase A to F are refused too.
    return key.size() == 8 &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void AdManager::Awake() {
    if (AdManager* live = instance_->Get(); live && live != this) {
        // Start and OnApplicationPause test this flag, so a copy that is on its way out does not
        // subscribe or forward pauses. It returns before taking a network, which leaves its
        // network_ null.
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    *instance_ = this;
    world().DontDestroyOnLoad(gameObject());

    // Shared ownership keeps the network alive for as long as this manager holds it.
    network_ = engine::WorldContext::Current().services.Shared<AdNetwork>();
    if (!network_) {
        engine::Debug::LogWarning("AdManager: no ad network is installed; the game runs without ads", this);
    } else if (!IsValidAppKey(appKey)) {
        engine::Debug::LogError("AdManager: the ad application key \"" + appKey +
                                    "\" is not 8 lowercase hexadecimal characters; the game runs without ads",
                                this);
        // Dropping the pointer puts a bad key on the same path as a missing network: the later
        // null checks cover both cases.
        network_.reset();
    } else {
        network_->Init(appKey);
        started_ = true;
    }
    // Both requests go out before Start has subscribed. That works because a network reports
    // results later through events(), not from inside the call. Without a network these two calls
    // only log.
    LoadBannerAd();
    LoadIntertitialAd();
}

void AdManager::Start() {
    if (duplicate_ || !network_) return;
    AdNetworkEvents& e = network_->events();
    // Binds one event to one member function, whatever arguments the event carries. The stored
    // closure holds a bare this, and the subscription that comes back is kept in subscriptions_
    // with the manager.
    auto on = [this](auto& event, auto handler) {
        subscriptions_.push_back(event.Subscribe([this, handler](auto&&... args) {
            (this->*handler)(std::forward<decltype(args)>(args)...);
        }));
    };
    on(e.interstitialReady, &AdManager::InterstitialAdReadyEvent);
    on(e.interstitialLoadFailed, &AdManager::InterstitialAdLoadFailedEvent);
    on(e.interstitialShowSucceeded, &AdManager::InterstitialAdShowSucceededEvent);
    on(e.interstitialShowFailed, &AdManager::InterstitialAdShowFailedEvent);
    on(e.interstitialClicked, &AdManager::InterstitialAdClickedEvent);
    on(e.interstitialOpened, &AdManager::InterstitialAdOpenedEvent);
    on(e.interstitialClosed, &AdManager::InterstitialAdClosedEvent);
    on(e.bannerLoaded, &AdManager::BannerAdLoadedEvent);
    on(e.bannerLoadFailed, &AdManager::BannerAdLoadFailedEvent);
    on(e.bannerClicked, &AdManager::BannerAdClickedEvent);
    on(e.bannerScreenPresented, &AdManager::BannerAdScreenPresentedEvent);
    on(e.bannerScreenDismissed, &AdManager::BannerAdScreenDismissedEvent);
    on(e.bannerLeftApplication, &AdManager::BannerAdLeftApplicationEvent);
    on(e.rewardedOpened, &AdManager::RewardedVideoAdOpenedEvent);
    on(e.rewardedClosed, &AdManager::RewardedVideoAdClosedEvent);
    on(e.rewardedAvailabilityChanged, &AdManager::RewardedVideoAvailabilityChangedEvent);
    on(e.rewardedStarted, &AdManager::RewardedVideoAdStartedEvent);
    on(e.rewardedEnded, &AdManager::RewardedVideoAdEndedEvent);
    on(e.rewardedRewarded, &AdManager::RewardedVideoAdRewardedEvent);
    on(e.rewardedShowFailed, &AdManager::RewardedVideoAdShowFailedEvent);
}

void AdManager::OnApplicationPause(bool paused) {
    if (!duplicate_ && network_) network_->OnApplicationPause(paused);
}

// ---- operations -----------------------------------------------------------------------------

void AdManager::SetAdConsent(bool a_Status) {
    if (network_) network_->SetConsent(a_Status);
}

void AdManager::LoadBannerAd() {
    Log("LoadBannerAd");
    if (network_) network_->LoadBanner();
}

void AdManager::DisplayBannerAd() {
    Log("DisplayBannerAd");
    if (network_) network_->DisplayBanner();
}

void AdManager::HideBannerAd() {
    Log("HideBannerAd");
    if (network_) network_->HideBanner();
}

void AdManager::LoadIntertitialAd() {
    Log("LoadIntertitialAd");
    if (network_) network_->LoadInterstitial();
}

bool AdManager::IsIntertitialReady() {
    // When no ad is ready this also requests one, so asking has a side effect. The house network
    // finishes a load in Tick, half a second later at the earliest, so there the second answer is
    // still false.
    if (!(network_ && network_->IsInterstitialReady())) {
        Log("Ad Not Ready.......");
        LoadIntertitialAd();
    }
    return network_ && network_->IsInterstitialReady();
}

void AdManager::ShowIntertitialAd(Action a_Callback) {
    Log("ShowIntertitialAd");
    if (IsIntertitialReady()) {
        // The callback and both flags are set before the network is told to show, so that whatever
        // notification follows finds the state of this request and not of the previous one.
        intersititialCallback = std::move(a_Callback);
        interstitialPending_ = true;
        interstitialShowFailed_ = false;
        network_->ShowInterstitial();
        return;
    }
    LoadIntertitialAd();
    // Run directly and not stored: no ad was shown, so no close notification will come to run it.
    if (a_Callback) a_Callback();
}

void AdManager::ShowRewardedVideo(Action a_Callback, int a_Multiplier) {
    Log("ShowRewardedVideo");
    // Unlike the interstitial path, the callback is neither stored nor run here. A caller that has
    // to react to a missing video asks IsRewardedVideoAvailable first.
    if (!IsRewardedVideoAvailable()) {
        Log("video not available");
        return;
    }
    // Cleared for each show, otherwise a reward earned by an earlier video would also pay for this
    // one if it were closed early.
    isRewarded = false;
    callback = std::move(a_Callback);
    network_->ShowRewardedVideo(a_Multiplier);
}

bool AdManager::IsRewardedVideoAvailable() { return network_ && network_->IsRewardedVideoAvailable(); }

// ---- notifications --------------------------------------------------------------------------

void AdManager::InterstitialAdReadyEvent() { Log("InterstitialAdReadyEvent"); }

void AdManager::InterstitialAdLoadFailedEvent(const AdError& error) {
    Log("InterstitialAdLoadFailedEvent" + error.description);
}

void AdManager::InterstitialAdShowSucceededEvent() { Log("InterstitialAdShowSucceededEvent"); }

void AdManager::InterstitialAdShowFailedEvent(const AdError& error) {
    Log("InterstitialAdShowFailedEvent" + error.description);
    // The player asked for no ad: what waited on it goes on without one, once, and no popup
    // tells of a video nobody wanted.
    if (!std::exchange(interstitialPending_, false)) return;
    // Set before the callback runs, so that the callback can ask InterstitialShowFailed and learn
    // that no ad was seen.
    interstitialShowFailed_ = true;
    if (intersititialCallback) intersititialCallback();
}

void AdManager::InterstitialAdClickedEvent() { Log("InterstitialAdClickedEvent"); }

void AdManager::InterstitialAdOpenedEvent() {
    MuteForAd();
    Log("InterstitialAdOpenedEvent");
}

void AdManager::InterstitialAdClosedEvent() {
    Log("InterstitialAdClosedEvent");
    interstitialPending_ = false;
    // The popup goes, the volume returns and the next ad is requested before the callback, so the
    // game resumes with its sound back and a load already asked for.
    DestroyNoAdPopup();
    RestoreAfterAd();
    LoadIntertitialAd();
    if (intersititialCallback) intersititialCallback();
}

void AdManager::BannerAdLoadedEvent() {
    Log("BannerAdLoadedEvent");
    // Loading and displaying are separate steps in the network; each successful load leads
    // straight to a display request.
    DisplayBannerAd();
}

void AdManager::BannerAdLoadFailedEvent(const AdError& error) { Log("BannerAdLoadFailedEvent" + error.description); }
void AdManager::BannerAdClickedEvent() { Log("BannerAdClickedEvent"); }
void AdManager::BannerAdScreenPresentedEvent() { Log("BannerAdScreenPresentedEvent"); }
void AdManager::BannerAdScreenDismissedEvent() { Log("BannerAdScreenDismissedEvent"); }
void AdManager::BannerAdLeftApplicationEvent() { Log("BannerAdLeftApplicationEvent"); }

void AdManager::RewardedVideoAdOpenedEvent() {
    Log("RewardedVideoAdOpenedEvent");
    MuteForAd();
}

void AdManager::RewardedVideoAdClosedEvent() {
    Log("RewardedVideoAdClosedEvent");
    RestoreAfterAd();
    DestroyNoAdPopup();
    // Relies on the reward notification arriving before the close. With the house network, a video
    // closed after 3 of its 5 seconds raises only the close, so isRewarded is still false and the
    // callback does not run.
    if (isRewarded && callback) callback();
}

void AdManager::RewardedVideoAvailabilityChangedEvent(bool available) {
    Log(std::string("RewardedVideoAvailabilityChangedEvent") + (available ? "True" : "False"));
}

void AdManager::RewardedVideoAdStartedEvent() { Log("RewardedVideoAdStartedEvent"); }
void AdManager::RewardedVideoAdEndedEvent() { Log("RewardedVideoAdEndedEvent"); }

void AdManager::RewardedVideoAdRewardedEvent(const AdPlacement& placement) {
    Log("RewardedVideoAdRewardedEvent" + placement.name);
    // Only records the reward; the callback waits for the close, when the sound is restored and
    // the ad is off the screen.
    isRewarded = true;
}

void AdManager::RewardedVideoAdShowFailedEvent(const AdError& error) {
    Log("RewardedVideoAdShowFailedEvent" + error.description);
    OpenNoAdPopup();
}

// ---- effects --------------------------------------------------------------------------------

void AdManager::MuteForAd() {
    // A second "opened" before a close keeps the volume from before the first.
    if (!volumeBeforeAd_) volumeBeforeAd_ = engine::AudioListener::volume();
    engine::AudioListener::volume(0.0f);
}

// Emptying the optional makes a restore happen once per mute. With the volume at 0.8, opening
// stores 0.8 and sets 0, the first close sets 0.8 again, and a second close finds nothing stored.
void AdManager::RestoreAfterAd() {
    // The player's own volume comes back (0 when sound is off in the settings). A close without
    // an open never happened to the player's ears: the volume stays as it is.
    if (volumeBeforeAd_) engine::AudioListener::volume(*std::exchange(volumeBeforeAd_, std::nullopt));
}

// The controller is looked up at each call, and without a "Main" controller the request is simply
// dropped.
void AdManager::OpenNoAdPopup() {
    if (auto* controller = Lumenfox::GUI::CanvasRoot::Instance().GetControllerOrDefault("Main"))
        controller->LoadScreen(kNoAdPopup, true);
}

void AdManager::DestroyNoAdPopup() {
    if (auto* controller = Lumenfox::GUI::CanvasRoot::Instance().GetControllerOrDefault("Main"))
        controller->DestroyScreen(kNoAdPopup, true, false);
}

}  // namespace Zephyrcraft
