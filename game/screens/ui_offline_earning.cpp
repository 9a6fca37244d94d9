/*
 * Offers the coins earned while the game was away, plainly or multiplied for a rewarded video.
 * SetReward has to run first: it stores both amounts and arms the pending flag, without which
 * neither button pays. Both ways end in collect, which clears the flag, saves the payment and
 * closes the screen.
 */
#include "game/screens/ui_offline_earning.hpp"

#include "engine/core/player_prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/progression/coin_controller.hpp"
#include "game/progression/offline_bonus_controller.hpp"
#include "game/progression/sound_controller.hpp"
#include "lumenfox/gui/e_offline_earning.hpp"
#include "services/ads/ad_manager.hpp"

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::EOfflineEarning;

void UiOfflineEarning::SetReward(std::int32_t a_Bonus) {
    rewardPending_ = true;
    // Kept apart from the shared constant, which a later draw may change, so that the video is
    // requested with the multiplier on display. A bonus of 120 at 3 shows "3X" and 360.
    offeredMultiplier_ = Constant::MULTIPLIER_VALUE;
    offlineBonus = a_Bonus;
    offlineMultipleBonus = a_Bonus * Constant::MULTIPLIER_VALUE;
    Write(rewardText, std::to_string(a_Bonus));
    Write(multiplierText, std::to_string(Constant::MULTIPLIER_VALUE) + "X");
    Write(multipleCoinText, std::to_string(offlineMultipleBonus));
    Write(defaultCoinText, std::to_string(a_Bonus));
}

void UiOfflineEarning::OnEnable() {
    GameScreen::OnEnable();
    PutOnTop();
}

void UiOfflineEarning::OnCompleteEntryAnimation() {
    GameScreen::OnCompleteEntryAnimation();
    if (SoundController* sound = SoundController::GetInstance(); sound && apearAudio) sound->PlaySFX(apearAudio, false);
    RestartEntryTweens();
}

void UiOfflineEarning::OnClickButtonElement(engine::Button& a_Item) {
    GameScreen::OnClickButtonElement(a_Item);
    auto button = Lumenfox::GUI::Assembly::Gameplay::EOfflineEarningFromName(a_Item.gameObject().Name());
    if (!button) return;
    if (*button == EOfflineEarning::CollectButton) {
        PressSequence(a_Item, [this] {
            ButtonSound(0);
            // False means that the reward was paid before, so no burst is shown for a press that
            // earned nothing.
            if (!collect(offlineBonus)) return;
            if (engine::GameObject* burst = coinEffect.Get()) burst->SetActive(true);
        });
    } else if (*button == EOfflineEarning::DoubleButton) {
        PressSequence(a_Item, [this] {
            ButtonSound(0);
            AdManager* ads = AdManager::Instance();
            // Collected already (a press on Collect acted first): nothing is left to multiply.
            if (!rewardPending_) return;
            if (ads && ads->IsRewardedVideoAvailable()) {
                // The video may end after the screen has gone, so the completion looks it up again
                // and does nothing if it is not there.
                engine::Ref<UiOfflineEarning> self = this;
                ads->ShowRewardedVideo(
                    [self] {
                        if (UiOfflineEarning* screen = self.Get()) screen->multipleCoinCollect();
                    },
                    offeredMultiplier_);
            } else {
                // The offer stays pending here, so the plain collect still works afterwards.
                Open(ECanvasScreen::NoAdPopup);
            }
        });
    }
}

void UiOfflineEarning::multipleCoinCollect() { collect(offlineMultipleBonus); }

bool UiOfflineEarning::collect(std::int32_t amount) {
    // Two quick presses, or a collect and a video's late completion, pay once.
    if (!rewardPending_) return false;
    // Cleared before the payment, so that a second call made while the coins are being paid is
    // turned away.
    rewardPending_ = false;
    {
        // The coins and the moment they were reckoned to are saved together: a kill after the
        // collect neither loses the coins nor pays them again.
        engine::PlayerPrefs::Batch paid;
        PayCoins(amount);
        // Has to stay inside the batch's scope, along with the payment. The coins are paid even
        // when the object carries no such controller.
        if (auto* controller = GetComponent<OfflineBonusController>()) controller->MarkPaid();
    }
    Close(ECanvasScreen::OfflineEarning);
    return true;
}

}  // namespace Zephyrcraft
