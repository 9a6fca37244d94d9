#pragma once

#include "game/screens/game_settings.hpp"

namespace engine {
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

namespace Lumenfox::GUI {
class CanvasController;
}  // namespace Lumenfox::GUI

namespace Zephyrcraft {

class UiHud;
class UiMainMenu;
class UiOfflineEarning;
class OfflineBonusController;
class UiSettings;
class UiPersonalizeAd;
class UiRateUs;
class UiExitPopup;
class UINoAd;
class UiGameOver;
class RampController;
class BoostController;
class BonusController;

// The canvas of the Gameplay scene: every screen of ECanvasScreen named after its member, each with its
// widgets and buttons named after its button enumeration, built from assets/screens/*.json.
struct GameCanvas {
    engine::GameObject* root = nullptr;  // the root canvas object ("Canvas")
    Lumenfox::GUI::CanvasController* controller = nullptr;
    UiMainMenu* mainMenu = nullptr;
    UiOfflineEarning* offlineEarning = nullptr;
    OfflineBonusController* offlineBonus = nullptr;  // on the OfflineEarning screen's object
    UiSettings* settings = nullptr;
    UiPersonalizeAd* personalizeAd = nullptr;
    UiRateUs* rateUs = nullptr;
    UiExitPopup* exitPopup = nullptr;
    UINoAd* noAd = nullptr;
    UiHud* hud = nullptr;                         // the Hud screen's view
    UiGameOver* gameOverScreen = nullptr;         // the GameOver screen's view
    engine::GameObject* gameOver = nullptr;       // the GameOver screen (likewise)
    RampController* ramp = nullptr;               // on the menu's RampUpdate button
    BoostController* boost = nullptr;             // on BoostUpdate
    BonusController* bonus = nullptr;             // on BonusUpdate
    engine::Image* gearChangeImage = nullptr;     // the picture on GearChange
    engine::Image* jetpackChangeImage = nullptr;  // the picture on JetpackChange
    engine::GameObject* gearNewRibbon = nullptr;
    engine::GameObject* jetpackNewRibbon = nullptr;
    engine::Text* gearCounter = nullptr;
    engine::Text* jetpackCounter = nullptr;
};

// The drawing layer of the game over's coin burst: over every screen, under the house ads (30000).
inline constexpr int kCoinBurstSortingOrder = 500;

// Builds the canvas under a new root object; raises std::invalid_argument naming the file and the field
// when a layout file is malformed. The screens are built inactive and activated at the end (views bind
// their controls when enabled); the canvas controller is added last (it collects the views when it wakes).
GameCanvas BuildGameCanvas(engine::World& world, const GameSettings& settings);

// Reads every screen's layout and checks the widgets the views and tracks need, as the build does,
// without building anything; raises the build's std::invalid_argument.
void CheckGameCanvasLayouts();

}  // namespace Zephyrcraft
