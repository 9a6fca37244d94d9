#pragma once

#include "game/screens/game_screen.hpp"

namespace Zephyrcraft {

// What the small popups share: their "Entry" tweens restart on entry, and the ones with a back key
// close themselves with a button sound when they are the front screen.
class PopupScreen : public GameScreen {
public:
    void OnCompleteEntryAnimation() override;

protected:
    // The back key's dismissal of the popup `self`, playing button sound k; only the front screen
    // acts, and only if it was open before the press (FrontForBackKey).
    void DismissOnBack(ECanvasScreen self, int k);
};

}  // namespace Zephyrcraft
