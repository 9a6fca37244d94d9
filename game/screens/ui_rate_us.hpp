#pragma once

#include <string>

#include "game/screens/popup_screen.hpp"

namespace Zephyrcraft {

// Invites the player, once in the game's life, to rate it on its store page.
class UiRateUs : public PopupScreen {
public:
    // The game's store page (a build setting).
    std::string storeUrl;

    void OnClickButtonElement(engine::Button& a_Item) override;
    void OnBackButton() override;
};

}  // namespace Zephyrcraft
