#pragma once

#include "game/screens/game_screen.hpp"

namespace Zephyrcraft {

// What the small popups share: their "Entry" tweens restart on entry, and the ones with a back key
// close themselves with a button sound when they are the front screen.
class PopupScreen : public GameScreen {
public:
    void OnCompleteEntryAnimation() override;

protected:
    // Notes, before the interface hears this frame's keys, whether the popup is open.
    void LateUpdate() override;
    // The back key's dismissal of the popup `self`, playing button sound k; only the front screen
    // acts, and only if it was open before the press: every screen hears the same press, so the
    // press that opened the popup (the main menu's back key) must not close it again.
    void DismissOnBack(ECanvasScreen self, int k);

private:
    bool IsListedOpen() const;

    bool openBeforeKeys_ = false;
};

}  // namespace Zephyrcraft
