#pragma once

#include "game/screens/popup_screen.hpp"

namespace Zephyrcraft {

// Tells the player that no video ad can be played now.
class UINoAd : public PopupScreen {
public:
    void OnClickButtonElement(engine::Button& a_Item) override;
    void OnBackButton() override;
};

}  // namespace Zephyrcraft
