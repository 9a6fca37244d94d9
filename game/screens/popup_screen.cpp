/*
 * Restarts a popup's tweens after the base entry step and closes it on an accepted back key.
 */
#include "game/screens/popup_screen.hpp"

namespace Zephyrcraft {

void PopupScreen::OnCompleteEntryAnimation() {
    GameScreen::OnCompleteEntryAnimation();
    RestartEntryTweens();
}

void PopupScreen::DismissOnBack(ECanvasScreen self, int k) {
    if (!FrontForBackKey()) return;
    ButtonSound(k);
    Close(self);
}

}  // namespace Zephyrcraft
