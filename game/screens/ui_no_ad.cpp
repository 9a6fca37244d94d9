/*
 * Closes the no-ad popup with button sound 1, after a press on one of its known buttons or the
 * back key.
 */
#include "game/screens/ui_no_ad.hpp"

#include "engine/ui/button.hpp"
#include "lumenfox/gui/e_no_ad_popup.hpp"

namespace Zephyrcraft {

void UINoAd::OnClickButtonElement(engine::Button& a_Item) {
    PopupScreen::OnClickButtonElement(a_Item);
    // Which button it was makes no difference, only that its name is known.
    if (!Lumenfox::GUI::Assembly::Gameplay::ENoAdPopupFromName(a_Item.gameObject().Name())) return;
    PressSequence(a_Item, [this] {
        ButtonSound(1);
        Close(ECanvasScreen::NoAdPopup);
    });
}

void UINoAd::OnBackButton() {
    PopupScreen::OnBackButton();
    DismissOnBack(ECanvasScreen::NoAdPopup, 1);
}

}  // namespace Zephyrcraft
