#pragma once

#include "game/screens/popup_screen.hpp"

namespace Zephyrcraft {

// Confirms leaving the game. Yes quits: the application is first told that it goes to the
// background (so the departure time is saved), then the world is asked to end.
class UiExitPopup : public PopupScreen {
public:
    void OnClickButtonElement(engine::Button& a_Item) override;
    void OnBackButton() override;
};

}  // namespace Zephyrcraft
