#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/coroutine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/screens/game_screen.hpp"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Zephyrcraft {

// The screen after a run: the distance, the coins it earns (one a metre) and the bonus counted
// up, then the plain collect (which may first show an interstitial) or the multiplied reward for
// a rewarded video. The reward is computed at every game over, heard while the screen is enabled
// (screens stay enabled, so it hears each one whether shown or not); the run's reset opens it.
// Each game over draws the decks, computes the reward and raises PlayJournal::GameOver; the entry
// plays the fanfare and counts the distance, the coins and the bonus up. The collect (an
// interstitial first when the schedule and an ad allow it) and the video's multiplied reward pay
// once per game over (PlayJournal::Collected) and open the menu.
class UiGameOver : public GameScreen {
public:
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::GameObject> newBest;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Text> bonusText;
    engine::Ref<engine::Text> multiplierText;
    engine::Ref<engine::Text> multipleCoinText;
    engine::Ref<engine::Text> defaultCoinText;
    // The fanfare played on the background-music source once the screen has come in.
    std::shared_ptr<engine::AudioClip> apearAudio;
    // Played with the count-ups.
    std::shared_ptr<engine::AudioClip> coinCounterClip;
    // The coin burst of a collect.
    engine::Ref<engine::GameObject> coinEffect;
    // The picture on the double button, and its pictures for the multipliers 2, 3 and 5.
    engine::Ref<engine::Image> multipleRewardButtonImage;
    std::vector<std::string> buttonSprites;

    std::int32_t defaultCoinReward = 0;
    std::int32_t multipleCoinReward = 0;
    std::int32_t distance = 0;
    std::int32_t bonus = 0;

    // The reward of a run that ended at a_Distance: draws the multiplier and the interstitial
    // schedule, computes the figures and writes the offer's texts.
    void updateValues(float a_Distance, bool a_isBestScore);

    // Whether the last game over's reward is still to be paid.
    bool RewardPending() const { return rewardPending_; }

    void OnClickButtonElement(engine::Button& a_Item) override;
    void OnCompleteEntryAnimation() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Coroutine PageApperAnimationSequence();
    void CollectButton();
    void DoubleButton();
    void onInterstitialAdComplete();
    void onRewardedAdComplete();
    // Pays this game over's reward of that kind (once), opens the menu and plays the coin burst.
    void Collect(CollectKind kind, bool afterInterstitial);
    void ShowCoinEffect();
    void StartCountUp(const engine::Ref<engine::Text>& text, std::int32_t to, std::int32_t frames, const char* suffix);

    engine::Subscription gameOverListener_;
    bool rewardPending_ = false;
    // Set while the ad manager is inside ShowIntertitialAd: a completion then means none was shown.
    bool insideInterstitialShow_ = false;
};

// The reward figures of a run: distance truncated toward zero, the bonus per metre times the
// distance in single precision rounded half to even, the plain reward (bonus + distance in single
// precision, truncated) and the plain reward times the multiplier. Results beyond the 32-bit range
// (a corrupted save) are held at its ends instead of overflowing.
struct GameOverReward {
    std::int32_t distance = 0;
    std::int32_t bonus = 0;
    std::int32_t defaultReward = 0;
    std::int32_t multipliedReward = 0;
};
GameOverReward ComputeGameOverReward(float a_Distance, float bonusPerDistance, std::int32_t multiplier);

// Seeds the choice of the game over screen's voice lines.
void SeedGameOverVoices(std::uint64_t seed);

}  // namespace Zephyrcraft
