#include "game/screens/ui_exit_popup.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "lumenfox/gui/e_exit_popup.hpp"

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::EExitPopup;

void UiExitPopup::OnClickButtonElement(engine::Button& a_Item) {
    PopupScreen::OnClickButtonElement(a_Item);
    auto button = Lumenfox::GUI::Assembly::Gameplay::EExitPopupFromName(a_Item.gameObject().Name());
    if (!button) return;
    PressSequence(a_Item, [this, pressed = *button] {
        ButtonSound(0);
        Close(ECanvasScreen::ExitPopup);
        if (pressed != EExitPopup::YesButton) return;
        // A phone pauses an app before it ends; the offline earnings and the ad network hear it.
        world().SetApplicationPaused(true);
        world().Quit();
    });
}

void UiExitPopup::OnBackButton() {
    PopupScreen::OnBackButton();
    DismissOnBack(ECanvasScreen::ExitPopup, 0);
}

}  // namespace Zephyrcraft
