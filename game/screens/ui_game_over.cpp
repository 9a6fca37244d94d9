/*
 * Turns the distance of a finished run into coins: a game over event works out the figures and
 * marks the reward as pending, the entry animation counts them up, and a button press pays. The
 * event has to come before the entry, because the animation reads the stored figures and computes
 * none of its own. Both buttons end in Collect, at once or from an ad's completion, and the
 * pending flag checked there lets one payment through per game over.
 */
#include "game/screens/ui_game_over.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/world_context.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/count_up.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "game/progression/sound_controller.hpp"
#include "lumenfox/gui/e_game_over.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/analytics/analytics_handler.hpp"

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::EGameOver;

namespace {

// Toward zero, held at the ends of the 32-bit range (NaN reads 0), so that no conversion is undefined.
std::int32_t Truncated(double value) {
    if (std::isnan(value)) return 0;
    // Double holds both 32-bit ends exactly, and the infinities are caught by these two
    // comparisons, so the last cast only sees values that fit.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The voice lines' choices: one of the world's random sources.
std::mt19937& VoiceRandom() {
    static engine::WorldRandomSource<std::mt19937> random;
    return random.get();
}

}  // namespace

// The generator takes its seed modulo 2^32, so seeds that differ only in their upper half choose
// the same voice lines.
void SeedGameOverVoices(std::uint64_t seed) { VoiceRandom().seed(static_cast<std::mt19937::result_type>(seed)); }

GameOverReward ComputeGameOverReward(float a_Distance, float bonusPerDistance, std::int32_t multiplier) {
    GameOverReward reward;
    reward.distance = Truncated(a_Distance);
    // Single precision throughout, as the figures are shown; nearbyint rounds a half to the even neighbour.
    const float bonus = bonusPerDistance * a_Distance;
    reward.bonus = Truncated(std::nearbyint(bonus));
    // The bonus is whole by now, while the distance keeps its fraction. For 10.6 m at 0.25 a
    // metre, 2.65 rounds to 3, the sum 13.6 is cut to 13, and a multiplier of 3 makes 39.
    const float total = static_cast<float>(reward.bonus) + a_Distance;
    reward.defaultReward = Truncated(total);
    // The product is formed in double so that it can pass the 32-bit range before it is held:
    // 1,500,000,000 times 2 gives 2,147,483,647.
    reward.multipliedReward = Truncated(static_cast<double>(reward.defaultReward) * multiplier);
    return reward;
}

void UiGameOver::OnEnable() {
    GameScreen::OnEnable();
    // The handler captures a bare this, so the subscription is kept in a member and dropped in
    // OnDisable.
    gameOverListener_ = PlayerController::OnGameOver.Subscribe([this](float a_Distance, bool a_isBestScore) {
        updateValues(a_Distance, a_isBestScore);
    });
}

void UiGameOver::OnDisable() {
    GameScreen::OnDisable();
    gameOverListener_.Reset();
}

void UiGameOver::updateValues(float a_Distance, bool a_isBestScore) {
    GameManager* manager = GameManager::Instance();
    // The draw comes first because the multiplier read below, and the interstitial schedule read
    // at the collect, are its results. Without a manager the values already in force stand.
    if (ProbablityCalculation* chance = manager ? manager->probablityCalculation.Get() : nullptr)
        chance->CalculatingProbablity();
    const float perMetre = engine::PlayerPrefs::GetFloat(Constant::BONUS_PER_DISTANCE, Constant::INITIAL_BONUS_PER_VALUE);
    const GameOverReward reward = ComputeGameOverReward(a_Distance, perMetre, Constant::MULTIPLIER_VALUE);
    distance = reward.distance;
    bonus = reward.bonus;
    defaultCoinReward = reward.defaultReward;
    multipleCoinReward = reward.multipliedReward;
    // Arms Collect for this run. A reward still unpaid from an earlier game over is replaced, not
    // added to.
    rewardPending_ = true;

    if (engine::GameObject* badge = newBest.Get()) badge->SetActive(a_isBestScore);
    Write(multiplierText, std::to_string(Constant::MULTIPLIER_VALUE) + "X");
    Write(multipleCoinText, std::to_string(multipleCoinReward));
    Write(defaultCoinText, std::to_string(defaultCoinReward));

    PlayJournal::GameOver.Invoke(GameOverFigures{
        a_Distance, a_isBestScore, engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, 0.0f), perMetre, distance, bonus,
        defaultCoinReward, Constant::MULTIPLIER_VALUE, multipleCoinReward, Constant::CAN_SHOW_INTERSTITIAL_ADS});
}

void UiGameOver::OnCompleteEntryAnimation() {
    GameScreen::OnCompleteEntryAnimation();
    // A showing before this one may still be counting on the same texts.
    StopAllCoroutines();
    // The three count-ups start at different times; without the blanking, the coins and the bonus
    // of the previous run would stay readable until their turn came.
    Write(distanceText, "");
    Write(rewardText, "");
    Write(bonusText, "");
    if (engine::Image* picture = multipleRewardButtonImage.Get()) {
        const int multiplier = Constant::MULTIPLIER_VALUE;
        // Multipliers 2, 3 and 5 pick pictures 0, 1 and 2. Another multiplier gives -1, and that,
        // like a list too short for the index, leaves the present picture in place.
        const int index = multiplier == 2 ? 0 : multiplier == 3 ? 1 : multiplier == 5 ? 2 : -1;
        if (index >= 0 && static_cast<std::size_t>(index) < buttonSprites.size()) picture->sprite(buttonSprites[index]);
    }
    SoundController* sound = SoundController::GetInstance();
    if (sound && apearAudio) sound->PlayBackgroundMusic(apearAudio, false);
    RestartEntryTweens();
    if (sound && coinCounterClip) sound->PlaySFX(coinCounterClip, false);
    StartCoroutine(PageApperAnimationSequence());
    engine::Debug::Log("GameOver");
}

// The waits space out the starts and do not wait for a count to finish: distance at 0 s, coins at
// 1.2 s, bonus at 1.7 s. Each count runs as a coroutine of its own, so they may overlap. The coins
// line counts to the distance again, as a metre earns one coin.
engine::Coroutine UiGameOver::PageApperAnimationSequence() {
    if (SoundController* sound = SoundController::GetInstance())
        sound->PlayVoiceHover(std::uniform_int_distribution<int>(8, 10)(VoiceRandom()));
    StartCountUp(distanceText, distance, 40, "m");
    co_await engine::WaitSeconds{1.2f};
    StartCountUp(rewardText, distance, 20, "");
    co_await engine::WaitSeconds{0.5f};
    StartCountUp(bonusText, bonus, 20, "");
}

void UiGameOver::StartCountUp(const engine::Ref<engine::Text>& text, std::int32_t to, std::int32_t frames,
                              const char* suffix) {
    StartCoroutine(CountUp(text, 0, to, frames, suffix));
}

void UiGameOver::OnClickButtonElement(engine::Button& a_Item) {
    GameScreen::OnClickButtonElement(a_Item);
    auto button = Lumenfox::GUI::Assembly::Gameplay::EGameOverFromName(a_Item.gameObject().Name());
    if (!button) return;
    if (*button == EGameOver::CollectButton)
        PressSequence(a_Item, [this] { CollectButton(); });
    else if (*button == EGameOver::DoubleButton)
        PressSequence(a_Item, [this] { DoubleButton(); });
}

void UiGameOver::CollectButton() {
    ButtonSound(0);
    AdManager* ads = AdManager::Instance();
    if (Constant::CAN_SHOW_INTERSTITIAL_ADS && ads && ads->IsIntertitialReady()) {
        engine::Debug::Log("Show Intertitial Ad..........");
        engine::Ref<UiGameOver> self = this;
        // The flag spans just the call, so a completion run inside it sees true and one that
        // arrives later sees false. Payment is left to the completion, which looks the screen up
        // again through the reference in case it has gone by then.
        insideInterstitialShow_ = true;
        ads->ShowIntertitialAd([self] {
            if (UiGameOver* screen = self.Get()) screen->onInterstitialAdComplete();
        });
        insideInterstitialShow_ = false;
        return;
    }
    engine::Debug::Log("Don't Show Intertitial Ad..........");
    Collect(CollectKind::Default, false);
}

void UiGameOver::DoubleButton() {
    ButtonSound(0);
    AdManager* ads = AdManager::Instance();
    if (ads && ads->IsRewardedVideoAvailable() &&
        engine::Platform::InternetReachability() != engine::NetworkReachability::NotReachable) {
        engine::Ref<UiGameOver> self = this;
        ads->ShowRewardedVideo(
            [self] {
                if (UiGameOver* screen = self.Get()) screen->onRewardedAdComplete();
            },
            Constant::MULTIPLIER_VALUE);
    } else {
        // The reward stays pending, so the plain collect is still open to the player after the
        // popup.
        Open(ECanvasScreen::NoAdPopup);
    }
}

void UiGameOver::onInterstitialAdComplete() {
    // Run within ShowIntertitialAd when it found no ad after all, or when the ad failed to show:
    // then none was shown.
    AdManager* ads = AdManager::Instance();
    // The coins are paid either way; the second argument only tells the journal whether an
    // interstitial was really shown before them.
    Collect(CollectKind::Default, !insideInterstitialShow_ && !(ads && ads->InterstitialShowFailed()));
}

void UiGameOver::onRewardedAdComplete() { Collect(CollectKind::Multiplied, false); }

void UiGameOver::Collect(CollectKind kind, bool afterInterstitial) {
    // Two quick presses, or an interstitial's late completion after another collect, pay once.
    if (!rewardPending_) return;
    // Cleared before the screens change and the listeners run, so a collect set off by one of them
    // finds nothing left to pay.
    rewardPending_ = false;
    const std::int32_t amount = kind == CollectKind::Multiplied ? multipleCoinReward : defaultCoinReward;
    Open(ECanvasScreen::MainMenu);
    Close(ECanvasScreen::GameOver);
    // The journal tells of the collect before the coins it pays.
    PlayJournal::Collected.Invoke(CollectFigures{kind, amount, afterInterstitial});
    PayCoins(amount);
    AnalyticsHandler::CustomEvents("CoinCollected", AnalyticsValue(amount));
    ShowCoinEffect();
}

void UiGameOver::ShowCoinEffect() {
    engine::GameObject* burst = coinEffect.Get();
    if (!burst) return;
    // Shown again while it still plays, it starts over.
    if (burst->activeSelf()) burst->SetActive(false);
    burst->SetActive(true);
}

}  // namespace Zephyrcraft
