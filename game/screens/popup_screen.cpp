#include "game/screens/popup_screen.hpp"

#include <algorithm>

#include "lumenfox/gui/canvas_controller.hpp"

namespace Zephyrcraft {

void PopupScreen::OnCompleteEntryAnimation() {
    GameScreen::OnCompleteEntryAnimation();
    RestartEntryTweens();
}

bool PopupScreen::IsListedOpen() const {
    auto* controller = Controller() ? Controller() : Lumenfox::GUI::CanvasController::Instance();
    if (!controller) return false;
    auto active = controller->ActiveCanvas();
    return std::find(active.begin(), active.end(), this) != active.end();
}

void PopupScreen::LateUpdate() { openBeforeKeys_ = IsListedOpen(); }

void PopupScreen::DismissOnBack(ECanvasScreen self, int k) {
    if (!openBeforeKeys_ || !IsFrontScreen()) return;
    ButtonSound(k);
    Close(self);
}

}  // namespace Zephyrcraft
