/*
 * Shows and changes two stored switches and sends the other buttons to web pages or other screens.
 * The switch pictures hold no state of their own: a toggle changes the setting first, then
 * checkToggleValue reads the settings again and redraws both pictures. Buttons are told apart by
 * the name of their object, so renaming one in the scene cuts it off from its case.
 */
#include "game/screens/ui_settings.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/sound_controller.hpp"
#include "lumenfox/gui/e_settings.hpp"
#include "services/analytics/analytics_handler.hpp"

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::ESettings;

namespace {
// A key that was never stored counts as on, while any stored text other than Constant::TRUE counts
// as off.
bool IsOn(const std::string& key) { return engine::PlayerPrefs::GetString(key, Constant::TRUE) == Constant::TRUE; }
}  // namespace

void UiSettings::ShowSwitch(const engine::Ref<engine::Image>& image, bool on) {
    // With a single sprite in the list, "on" (entry 0) still shows, but "off" (entry 1) is logged
    // and the old picture stays.
    const std::size_t index = on ? 0 : 1;
    if (index >= onOffSprites.size()) {
        engine::Debug::LogError("UiSettings: onOffSprites has no entry " + std::to_string(index), this);
        return;
    }
    if (engine::Image* picture = image.Get()) picture->sprite(onOffSprites[index]);
}

void UiSettings::checkToggleValue() {
    ShowSwitch(vibrationOnOffImage, IsOn(Constant::IS_VIBRATION_ON));
    engine::Debug::Log(engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON));
    ShowSwitch(soundOnOffImage, IsOn(Constant::IS_SOUND_ON));
}

void UiSettings::ToggleVibration() {
    // Because an absent key reads as on, the very first toggle stores FALSE.
    engine::PlayerPrefs::SetString(Constant::IS_VIBRATION_ON,
                                   IsOn(Constant::IS_VIBRATION_ON) ? Constant::FALSE : Constant::TRUE);
}

void UiSettings::OnCompleteEntryAnimation() {
    GameScreen::OnCompleteEntryAnimation();
    checkToggleValue();
    RestartEntryTweens();
}

void UiSettings::BackToMainMenu() {
    ButtonSound(1);
    Close(ECanvasScreen::Settings);
    Open(ECanvasScreen::MainMenu);
}

void UiSettings::OnClickButtonElement(engine::Button& a_Item) {
    GameScreen::OnClickButtonElement(a_Item);
    auto button = Lumenfox::GUI::Assembly::Gameplay::ESettingsFromName(a_Item.gameObject().Name());
    if (!button) return;
    switch (*button) {
        case ESettings::CloseImage:
            PressSequence(a_Item, [this] { BackToMainMenu(); });
            break;
        case ESettings::Sound_On_Off_Button:
            // The click plays before the switch, so it is heard only when sound goes off.
            ButtonSound(1);
            if (SoundController* sound = SoundController::GetInstance()) sound->ToggleSound();
            checkToggleValue();
            break;
        case ESettings::Vibration_On_Off_Button:
            ButtonSound(1);
            ToggleVibration();
            // Has to follow the toggle, since it draws what is stored and not what was pressed.
            checkToggleValue();
            break;
        case ESettings::Terms_Of_Service:
            ButtonSound(1);
            engine::Platform::OpenURL(termsOfServiceUrl);
            break;
        case ESettings::PrivacyPolicy:
            ButtonSound(1);
            engine::Platform::OpenURL(privacyPolicyUrl);
            break;
        case ESettings::AdsPrivacy:
            PressSequence(a_Item, [this] {
                ButtonSound(1);
                Open(ECanvasScreen::PersonalizeAd);
            });
            break;
        case ESettings::Privacy:
            ButtonSound(1);
            // The failure report is a static call, so it works when there is no handler to call it
            // on.
            if (AnalyticsHandler* analytics = AnalyticsHandler::instance())
                analytics->OpenDataURL();
            else
                AnalyticsHandler::OnFailure("no analytics handler is running");
            break;
    }
}

void UiSettings::OnBackButton() {
    GameScreen::OnBackButton();
    // When this returns false the method neither closes the settings nor opens the main menu.
    if (!FrontForBackKey()) return;
    BackToMainMenu();
}

}  // namespace Zephyrcraft
