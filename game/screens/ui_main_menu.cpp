/*
 * Shows the stored best distance and coin total between runs and turns button presses into calls
 * on the game's controllers, found through GameManager. PlayerPrefs holds the real coin total;
 * coin remembers the one last shown, so that CoinAddAnimation can tell a rise from a fall, and
 * coinCountUp_ lets the entry step see whether a count still owns the text. The three upgrade
 * buttons share UpgradeStep and its one lock, so a tap on one also blocks the other two for a
 * moment.
 */
#include "game/screens/ui_main_menu.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/coroutine_scheduler.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/count_up.hpp"
#include "game/progression/gear_controller.hpp"
#include "game/progression/jetpack_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/progression/sound_controller.hpp"
#include "lumenfox/gui/e_main_menu.hpp"
#include "services/ads/ad_manager.hpp"

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::EMainMenu;

// Without a format argument, to_chars writes the shortest text that reads back as the same float,
// whatever the locale; a very large value may therefore get an exponent, such as 1e+20. The buffer
// is long enough for any float in this form. No terminator is written, so the string is built from
// the pointer range.
std::string GeneralNumber(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);  // 100 -> "100", 12.5 -> "12.5"
    return std::string(buffer, result.ptr);
}

// Taking the stored total as already shown keeps the first change from counting up from 0.
void UiMainMenu::Start() { coin = engine::PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0); }

void UiMainMenu::BestScore(float value) {
    if (engine::Text* text = bestDistanceText.Get()) text->text(GeneralNumber(value) + "m");
}

void UiMainMenu::TotalCoin(std::int32_t /*value*/) { CoinAddAnimation(); }

// With 100 shown and 150 stored, the text counts from 100 to 150 with the sound; with 40 stored it
// shows 40 at once. An unchanged total takes the silent way too.
void UiMainMenu::CoinAddAnimation() {
    const std::int32_t stored = engine::PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0);
    if (coin < stored) {
        if (SoundController* sound = SoundController::GetInstance(); sound && coinCounterClip)
            sound->PlaySFX(coinCounterClip, false);
        coinCountUp_ = StartCoroutine(CountUp(totalCoinText, coin, stored, 50, ""));
    } else if (engine::Text* text = totalCoinText.Get()) {
        text->text(std::to_string(stored));
    }
    // Set after the count-up has received the old value, and without waiting for its end, so a
    // further rise during the count starts from this total.
    coin = stored;
}

void UiMainMenu::OnCompleteEntryAnimation() {
    GameScreen::OnCompleteEntryAnimation();
    if (SoundController* sound = SoundController::GetInstance()) sound->PlayBackgroundMusic();
    BestScore(engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, 0.0f));
    // A count-up started as the menu came in (a reward just paid) ends on the stored total itself;
    // writing the total over it would jump the counter ahead and then back.
    if (engine::Text* text = totalCoinText.Get(); text && !world().coroutines().IsRunning(coinCountUp_))
        text->text(std::to_string(engine::PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0)));
    RestartEntryTweens();
    const std::int32_t jetpacks = engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0);
    const std::int32_t openCount = engine::PlayerPrefs::GetInt(Constant::GAME_OPEN_COUNT, 0);
    engine::Debug::Log("The Constant total number of jetpack........" + std::to_string(jetpacks) +
                       "The game open count....." + std::to_string(openCount));
    // Storing 1 makes this condition false at later entries, so the popup opens once. The jetpack
    // count must be exactly 1: a player who already has 2 on entering the menu is not asked.
    if (jetpacks == 1 && openCount == 0) {
        Open(ECanvasScreen::RateUs);
        engine::PlayerPrefs::SetInt(Constant::GAME_OPEN_COUNT, 1);
    }
}

void UiMainMenu::OnClickButtonElement(engine::Button& a_Item) {
    GameScreen::OnClickButtonElement(a_Item);
    auto button = Lumenfox::GUI::Assembly::Gameplay::EMainMenuFromName(a_Item.gameObject().Name());
    if (!button) return;
    GameManager* manager = GameManager::Instance();
    SoundController* sound = SoundController::GetInstance();
    switch (*button) {
        case EMainMenu::TapToSlideButton:
            if (sound && sound->tapClip) sound->PlayButtonSound(sound->tapClip);
            if (manager && manager->playerController.Get()) manager->playerController.Get()->TapToStartButton();
            break;
        case EMainMenu::RampUpdate:
            // A missing manager or controller gives a null track, which UpgradeStep ignores
            // without taking the lock.
            UpgradeStep(manager ? manager->rampController.Get() : nullptr);
            break;
        case EMainMenu::BoostUpdate:
            UpgradeStep(manager ? manager->boostController.Get() : nullptr);
            break;
        case EMainMenu::BonusUpdate:
            UpgradeStep(manager ? manager->bonusController.Get() : nullptr);
            break;
        case EMainMenu::SettingsButton:
            PressSequence(a_Item, [this] {
                ButtonSound(0);
                Open(ECanvasScreen::Settings);
                Close(ECanvasScreen::MainMenu);
            });
            break;
        case EMainMenu::GearChange:
            ButtonSound(0);
            if (manager && manager->gearController.Get()) manager->gearController.Get()->ChangeGear();
            break;
        case EMainMenu::JetpackChange:
            ButtonSound(0);
            if (manager && manager->jetpackController.Get()) manager->jetpackController.Get()->ChangeJetpack();
            break;
    }
}

void UiMainMenu::UpgradeStep(UpgradeTrack* track) {
    if (!canTapUpgrade || !track) return;
    // Taken before the upgrade starts and released by the timed call at the end, whether or not an
    // upgrade happened. The release does not wait for a video to finish.
    canTapUpgrade = false;
    if (SoundController* sound = SoundController::GetInstance(); sound && sound->upgradeClip)
        sound->PlayButtonSound(sound->upgradeClip);
    // Reached through a checked reference: a video's callback may come after the scene is gone.
    engine::Ref<UpgradeTrack> ref = track;
    auto upgrade = [ref] {
        if (UpgradeTrack* t = ref.Get()) t->Upgrade();
    };
    // A track upgraded by video changes only when the ad manager calls back. Without an ad manager
    // nothing is upgraded, yet the lock still runs its 0.3 seconds.
    if (!track->UpdateByVideo()) {
        upgrade();
    } else if (AdManager* ads = AdManager::Instance()) {
        ads->ShowRewardedVideo(upgrade);
    }
    Invoke("onCompleteUpgradeAnimation", 0.3f, [this] { onCompleteUpgradeAnimation(); });
}

void UiMainMenu::OnBackButton() {
    GameScreen::OnBackButton();
    // While a popup is in front of the menu this test fails, so a press meant for the popup does
    // not open the exit popup as well.
    if (!FrontForBackKey()) return;
    ButtonSound(0);
    Open(ECanvasScreen::ExitPopup);
}

}  // namespace Zephyrcraft
