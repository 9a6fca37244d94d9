#pragma once

#include <string>

#include "game/screens/popup_screen.hpp"

namespace Zephyrcraft {

// Asks for consent to personalised ads and passes the answer to the ad manager; the game itself
// keeps no record of it. Opened at each start until the first run has begun, and from the
// settings screen. It has no back key.
class UiPersonalizeAd : public PopupScreen {
public:
    // The ad network's privacy page (a build setting).
    std::string adNetworkPrivacyUrl;

    void OnClickButtonElement(engine::Button& a_Item) override;

private:
    void Answer(bool a_Consent);
};

}  // namespace Zephyrcraft
