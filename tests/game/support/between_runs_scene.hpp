#pragma once

#include <memory>
#include <string>

#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/coin_controller.hpp"
#include "game/progression/gear_controller.hpp"
#include "game/progression/gear_mile_stone.hpp"
#include "game/progression/jetpack_controller.hpp"
#include "game/progression/jetpack_milestone.hpp"
#include "game/progression/offline_bonus_controller.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/screens/ui_main_menu.hpp"
#include "game/screens/ui_offline_earning.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/lumenfox/gui/gui_fixture.hpp"

namespace gametest {

// The game between runs, built headless the way the game's scene is: the screens under a canvas
// controller, the upgrade tracks on the menu's buttons, the controllers and the game manager that
// ties them, over an in-memory save, a scripted ad network and a scripted analytics service.
// Tests change the save or the tuned values before Build(), which wakes the scene.
class BetweenRunsScene : public guitest::GuiFixture {
protected:
    BetweenRunsScene() {
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        Zephyrcraft::Constant::RAMP_UPDATE_COIN_VALUE = 50;
        Zephyrcraft::Constant::BOOST_UPDATE_COIN_VALUE = 60;
        Zephyrcraft::Constant::BONUS_UPDATE_COIN_VALUE = 70;
        Zephyrcraft::Constant::ANGLE_UPDATE_VALUE = 0.2f;
        Zephyrcraft::Constant::JETPACK_UPDATE_VALUE = 0.1f;
        Zephyrcraft::Constant::BONUS_UPDATE_VALUE = 0.05f;
        Zephyrcraft::Constant::OFFLINE_BONUS_INTERVAL_IN_MIN = 30.0f;
        Zephyrcraft::Constant::MULTIPLIER_VALUE = 2;
        Zephyrcraft::Constant::FREQUENCY_OF_UPGRADE_BY_ADS = 0.0f;
        Zephyrcraft::AdManager::UseNetwork(ads);
        Zephyrcraft::AnalyticsHandler::UseService(analytics);
        engine::Platform::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    ~BetweenRunsScene() override {
        Zephyrcraft::AdManager::UseNetwork(nullptr);
        Zephyrcraft::AnalyticsHandler::UseService(nullptr);
        engine::Platform::SetReachabilityOverride(std::nullopt);
        engine::Platform::SetClock(nullptr);
        engine::PlayerPrefs::Use(nullptr);
    }

    template <class T> T& Track(const std::string& name, engine::GameObject& menu) {
        engine::Button& button = MakeButton(name, menu);
        engine::GameObject& object = button.gameObject();
        auto& track = object.AddComponent<T>();
        track.updateCounterText = &Child<engine::Text>("Counter", object);
        track.updateCoinValueText = &Child<engine::Text>("Price", object);
        track.updateByVideo = &world().CreateGameObject("Video", &object);
        track.updateByCoin = &world().CreateGameObject("Coin", &object);
        track.updateCompleteIcon = &world().CreateGameObject("Complete", &object);
        track.buttonOverlayImage = &world().CreateGameObject("Overlay", &object);
        return track;
    }
    template <class T> T& Child(const std::string& name, engine::GameObject& parent) {
        return world().CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>()).AddComponent<T>();
    }

    // Builds and wakes the scene; the first frame runs the starts.
    void Build() {
        menu = &Screen<Zephyrcraft::UiMainMenu>("MainMenu");
        engine::GameObject& menuObject = menu->gameObject();
        menu->totalCoinText = &Child<engine::Text>("TotalCoin", menuObject);
        menu->bestDistanceText = &Child<engine::Text>("BestDistance", menuObject);
        MakeButton("TapToSlideButton", menuObject);
        MakeButton("SettingsButton", menuObject);
        ramp = &Track<Zephyrcraft::RampController>("RampUpdate", menuObject);
        boost = &Track<Zephyrcraft::BoostController>("BoostUpdate", menuObject);
        bonus = &Track<Zephyrcraft::BonusController>("BonusUpdate", menuObject);
        engine::Button& gearButton = MakeButton("GearChange", menuObject);
        engine::Button& jetpackButton = MakeButton("JetpackChange", menuObject);
        for (const char* name : {"Settings", "Hud", "GameOver", "PersonalizeAd", "RateUs", "NoAdPopup", "ExitPopup"})
            Screen(name);
        offline = &Screen<Zephyrcraft::UiOfflineEarning>("OfflineEarning");
        offline->rewardText = &Child<engine::Text>("Reward", offline->gameObject());
        offline->multiplierText = &Child<engine::Text>("Multiplier", offline->gameObject());
        offline->multipleCoinText = &Child<engine::Text>("Multiple", offline->gameObject());
        offline->defaultCoinText = &Child<engine::Text>("Default", offline->gameObject());
        offlineController = &offline->gameObject().AddComponent<Zephyrcraft::OfflineBonusController>();
        controller = &Root().AddComponent<Lumenfox::GUI::CanvasController>();
        controller->parentCanvas(Root().GetComponent<engine::Canvas>());

        engine::GameObject& playerObject = world().CreateGameObject("Player");
        player = &playerObject.AddComponent<Zephyrcraft::PlayerController>();
        engine::GameObject& target = world().CreateGameObject("Target");
        target.transform().position({0.0f, 0.0f, 100.0f});
        player->targetObjectTF = &target.transform();

        engine::GameObject& gearsObject = world().CreateGameObject("Gears");
        gears = &gearsObject.AddComponent<Zephyrcraft::GearController>();
        gears->gearImage = &gearButton.GetComponent<engine::Image>()[0];
        for (int i = 0; i < 18; ++i) gears->gearImages.push_back("gear_" + std::to_string(i));
        gears->tShirtTextureList.resize(6);
        gears->hoodieTextureList.resize(6);
        gears->sweaterTextureList.resize(6);
        gears->counter = &Child<engine::Text>("GearCounter", menuObject);
        engine::GameObject& jetpacksObject = world().CreateGameObject("Jetpacks");
        jetpacks = &jetpacksObject.AddComponent<Zephyrcraft::JetpackController>();
        jetpacks->jetpackImage = &jetpackButton.GetComponent<engine::Image>()[0];
        for (int i = 0; i < 9; ++i) jetpacks->jetpackImages.push_back("jetpack_" + std::to_string(i));
        jetpacks->tJetpackTextureList.resize(9);
        jetpacks->counter = &Child<engine::Text>("JetpackCounter", menuObject);

        engine::GameObject& services = world().CreateGameObject("Services");
        coins = &services.AddComponent<Zephyrcraft::CoinController>();
        probability = &services.AddComponent<Zephyrcraft::ProbablityCalculation>();
        probability->Seed(3);

        engine::GameObject& managerObject = world().CreateGameObject("GameManager");
        managerObject.SetActive(false);
        manager = &managerObject.AddComponent<Zephyrcraft::GameManager>();
        manager->playerController = player;
        manager->rampController = ramp;
        manager->boostController = boost;
        manager->bonusController = bonus;
        manager->coinController = coins;
        manager->probablityCalculation = probability;
        manager->gearController = gears;
        manager->jetpackController = jetpacks;
        manager->offlineBonusController = offlineController;
        managerObject.SetActive(true);
        Step();
    }

    std::vector<std::string> ActiveNames() const {
        std::vector<std::string> names;
        for (auto* view : controller->ActiveCanvas()) names.push_back(view->gameObject().Name());
        return names;
    }
    // Clicks a button of the menu by its object name and lets its work finish.
    void ClickMenu(const std::string& name) {
        engine::GameObject* object = nullptr;
        for (engine::GameObject* child : menu->gameObject().children())
            if (child->Name() == name) object = child;
        ASSERT_NE(object, nullptr) << name;
        engine::Rect r = static_cast<engine::RectTransform&>(object->transform()).screenRect();
        Click({r.x + r.width / 2, r.y + r.height / 2});
    }

    std::shared_ptr<Zephyrcraft::ScriptedAdNetwork> ads = std::make_shared<Zephyrcraft::ScriptedAdNetwork>();
    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
    Zephyrcraft::UiMainMenu* menu = nullptr;
    Zephyrcraft::UiOfflineEarning* offline = nullptr;
    Zephyrcraft::OfflineBonusController* offlineController = nullptr;
    Lumenfox::GUI::CanvasController* controller = nullptr;
    Zephyrcraft::PlayerController* player = nullptr;
    Zephyrcraft::RampController* ramp = nullptr;
    Zephyrcraft::BoostController* boost = nullptr;
    Zephyrcraft::BonusController* bonus = nullptr;
    Zephyrcraft::GearController* gears = nullptr;
    Zephyrcraft::JetpackController* jetpacks = nullptr;
    Zephyrcraft::CoinController* coins = nullptr;
    Zephyrcraft::ProbablityCalculation* probability = nullptr;
    Zephyrcraft::GameManager* manager = nullptr;
};

}  // namespace gametest
