/*
 * Turns a press on the rating popup into an answer: every recognised button plays its sound and
 * closes the popup, and only the yes button goes on to open the store page.
 */
#include "game/screens/ui_rate_us.hpp"

#include "engine/core/platform.hpp"
#include "engine/ui/button.hpp"
#include "lumenfox/gui/e_rate_us.hpp"

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::ERateUs;

void UiRateUs::OnClickButtonElement(engine::Button& a_Item) {
    PopupScreen::OnClickButtonElement(a_Item);
    auto button = Lumenfox::GUI::Assembly::Gameplay::ERateUsFromName(a_Item.gameObject().Name());
    // An object name that ERateUs does not know ends here.
    if (!button) return;
    PressSequence(a_Item, [this, pressed = *button] {
        ButtonSound(0);
        Close(ECanvasScreen::RateUs);
        if (pressed == ERateUs::YesButton) engine::Platform::OpenURL(storeUrl);
    });
}

void UiRateUs::OnBackButton() {
    PopupScreen::OnBackButton();
    DismissOnBack(ECanvasScreen::RateUs, 0);
}

}  // namespace Zephyrcraft
