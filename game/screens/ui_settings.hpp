#pragma once

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/screens/game_screen.hpp"

namespace engine {
class Image;
}

namespace Zephyrcraft {

// Switches sound and vibration, opens the legal pages, the consent popup and the player's
// personal-data page. It replaces the main menu while open; closing it brings the menu back.
class UiSettings : public GameScreen {
public:
    engine::Ref<engine::Image> soundOnOffImage;
    engine::Ref<engine::Image> vibrationOnOffImage;
    // Sprite names: entry 0 shows a switch on, entry 1 off.
    std::vector<std::string> onOffSprites;
    // The publisher's legal pages (build settings).
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;

    void OnClickButtonElement(engine::Button& a_Item) override;
    void OnBackButton() override;
    void OnCompleteEntryAnimation() override;

private:
    // Shows each switch's stored state.
    void checkToggleValue();
    // Flips the stored vibration setting.
    void ToggleVibration();
    void BackToMainMenu();
    void ShowSwitch(const engine::Ref<engine::Image>& image, bool on);
};

}  // namespace Zephyrcraft
