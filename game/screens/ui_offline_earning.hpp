#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/object.hpp"
#include "game/screens/game_screen.hpp"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Zephyrcraft {

// The offline earning screen: the coins earned while the game was away, collected plainly or
// multiplied by the current multiplier for a rewarded video.
class UiOfflineEarning : public GameScreen {
public:
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Text> multiplierText;
    engine::Ref<engine::Text> multipleCoinText;
    engine::Ref<engine::Text> defaultCoinText;
    std::shared_ptr<engine::AudioClip> apearAudio;
    // The coin burst of a plain collect.
    engine::Ref<engine::GameObject> coinEffect;
    std::int32_t offlineBonus = 0;
    std::int32_t offlineMultipleBonus = 0;

    // Fills the screen with the plain and the multiplied reward.
    void SetReward(std::int32_t a_Bonus);

    // Whether the reward set is still to be paid.
    bool RewardPending() const { return rewardPending_; }

    void OnClickButtonElement(engine::Button& a_Item) override;
    void OnCompleteEntryAnimation() override;

protected:
    void OnEnable() override;

private:
    void multipleCoinCollect();
    // Pays that amount and closes the screen, the first time only; whether it paid.
    bool collect(std::int32_t amount);

    bool rewardPending_ = false;
    // The multiplier of the offer the screen shows.
    std::int32_t offeredMultiplier_ = 0;
};

}  // namespace Zephyrcraft
