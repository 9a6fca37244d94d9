#include "game/screens/ui_personalize_ad.hpp"

#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/ui/button.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/sound_controller.hpp"
#include "lumenfox/gui/e_personalize_ad.hpp"
#include "services/ads/ad_manager.hpp"

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::EPersonalizeAd;

void UiPersonalizeAd::OnClickButtonElement(engine::Button& a_Item) {
    PopupScreen::OnClickButtonElement(a_Item);
    auto button = Lumenfox::GUI::Assembly::Gameplay::EPersonalizeAdFromName(a_Item.gameObject().Name());
    if (!button) return;
    PressSequence(a_Item, [this, pressed = *button] {
        switch (pressed) {
            case EPersonalizeAd::YesButton:
                Answer(true);
                break;
            case EPersonalizeAd::NoButton:
                Answer(false);
                break;
            case EPersonalizeAd::LearnMoreButton:
                // The popup stays open behind the browser.
                ButtonSound(0);
                engine::Platform::OpenURL(adNetworkPrivacyUrl);
                break;
        }
    });
}

void UiPersonalizeAd::Answer(bool a_Consent) {
    ButtonSound(0);
    Close(ECanvasScreen::PersonalizeAd);
    if (AdManager* ads = AdManager::Instance()) ads->SetAdConsent(a_Consent);
    // Before the first run the answer is followed by the tap sound, and the close is asked once
    // more, which restarts the exit animation.
    if (engine::PlayerPrefs::GetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::FALSE) == Constant::FALSE) {
        if (SoundController* sound = SoundController::GetInstance(); sound && sound->tapClip)
            sound->PlayButtonSound(sound->tapClip);
        Close(ECanvasScreen::PersonalizeAd);
    }
}

}  // namespace Zephyrcraft
