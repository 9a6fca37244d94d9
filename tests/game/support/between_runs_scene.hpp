/*
 * Puts a small but complete game between runs into one world and gives tests pointers to its
 * parts. The constructor replaces the outside services first, Build then creates the objects,
 * connects them and wakes the game manager last, and after that tests act through the click
 * helpers and read the results from the parts, the save or the scripted services. Build must run
 * before ActiveNames, ClickMenu or ClickOffline, as these follow pointers that are null until
 * then. Tuned values travel from the tuned member into the static fields of Constant, which the
 * whole program shares.
 */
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
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/game/support/ui_kit.hpp"
#include "tests/lumenfox/gui/gui_fixture.hpp"

namespace gametest {

// The game between runs, built headless the way the game's scene is, of the interface kit's
// elements (ui_kit.hpp): the screens under a canvas controller, the upgrade tracks on the menu's
// buttons, the controllers and the game manager that ties them, over an in-memory save, a scripted
// ad network and a scripted analytics service, installed in the fixture's world (they go with it).
// Tests change the save or the tuned values before Build(), which wakes the scene.
class BetweenRunsScene : public guitest::GuiFixture {
protected:
    // The members ads and analytics are declared further down but are initialised before this body
    // runs, so they can be handed over here. All of this happens before any scene object exists,
    // so nothing in the scene can start on another save or network.
    BetweenRunsScene() {
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        Zephyrcraft::AdManager::UseNetwork(ads);
        Zephyrcraft::AnalyticsHandler::UseService(analytics);
        // Fixes the answer to whether the network is reachable, so results do not depend on the
        // machine running the tests.
        engine::Platform::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // Serves the three upgrade tracks, which share these six field names; a type without one of
    // them fails to compile. The track is added to the button's own object, and its labels and
    // icons become children of that object, one level below the menu's direct children.
    template <class T> T& Track(const std::string& name, engine::GameObject& menu, engine::Vector2 at) {
        engine::Button& button = uikit::Button(world(), name, menu, at);
        engine::GameObject& object = button.gameObject();
        auto& track = object.AddComponent<T>();
        track.updateCounterText = &uikit::Label<engine::Text>(world(), "Counter", object);
        track.updateCoinValueText = &uikit::Label<engine::Text>(world(), "Price", object);
        track.updateByVideo = &world().CreateGameObject("Video", &object);
        track.updateByCoin = &world().CreateGameObject("Coin", &object);
        track.updateCompleteIcon = &world().CreateGameObject("Complete", &object);
        track.buttonOverlayImage = &world().CreateGameObject("Overlay", &object);
        return track;
    }

    // The tuned values the scene runs with, put in place after the game manager's own tuning load.
    struct Tuned {
        // The three coin steps differ, so a price worked out with another track's step gives a
        // different number: one step more is 50 for the ramp, 60 for the boost and 70 for the
        // bonus.
        std::int32_t rampStep = 50, boostStep = 60, bonusStep = 70;
        float angleStep = 0.2f, fuelStep = 0.1f, bonusPerMetreStep = 0.05f;
        float offlineInterval = 30.0f;
        std::int32_t multiplier = 2;
        float upgradeByAdsFrequency = 0.0f;
    } tuned;
    // Copies the values once. A test that changes tuned after Build has to call this again for the
    // change to reach Constant.
    void ApplyTuned() const {
        using Zephyrcraft::Constant;
        Constant::RAMP_UPDATE_COIN_VALUE = tuned.rampStep;
        Constant::BOOST_UPDATE_COIN_VALUE = tuned.boostStep;
        Constant::BONUS_UPDATE_COIN_VALUE = tuned.bonusStep;
        Constant::ANGLE_UPDATE_VALUE = tuned.angleStep;
        Constant::JETPACK_UPDATE_VALUE = tuned.fuelStep;
        Constant::BONUS_UPDATE_VALUE = tuned.bonusPerMetreStep;
        Constant::OFFLINE_BONUS_INTERVAL_IN_MIN = tuned.offlineInterval;
        Constant::MULTIPLIER_VALUE = tuned.multiplier;
        Constant::FREQUENCY_OF_UPGRADE_BY_ADS = tuned.upgradeByAdsFrequency;
    }

    // Builds and wakes the scene; the first frame runs the starts.
    void Build() {
        world().Extension<engine::UiSystem>();
        engine::GameObject& ui = uikit::Root(world());
        menu = &uikit::AnimatedScreen<Zephyrcraft::UiMainMenu>(world(), "MainMenu", ui);
        engine::GameObject& menuObject = menu->gameObject();
        menu->totalCoinText = &uikit::Label<engine::Text>(world(), "TotalCoin", menuObject);
        menu->bestDistanceText = &uikit::Label<engine::Text>(world(), "BestDistance", menuObject);
        uikit::Button(world(), "TapToSlideButton", menuObject, {0, 600});
        uikit::Button(world(), "SettingsButton", menuObject, {0, 450});
        // The tracks stand at x -300, 0 and 300, and the gear and jetpack buttons 300 lower, so a
        // click on the centre of one does not land on the centre of another.
        ramp = &Track<Zephyrcraft::RampController>("RampUpdate", menuObject, {-300, 0});
        boost = &Track<Zephyrcraft::BoostController>("BoostUpdate", menuObject, {0, 0});
        bonus = &Track<Zephyrcraft::BonusController>("BonusUpdate", menuObject, {300, 0});
        engine::Button& gearButton = uikit::Button(world(), "GearChange", menuObject, {-300, -300});
        engine::Button& jetpackButton = uikit::Button(world(), "JetpackChange", menuObject, {300, -300});
        // These seven screens exist under their names so that the canvas controller can show them,
        // but they are RecordingViews and run none of the game's own screen code.
        for (const char* name : {"Settings", "Hud", "GameOver", "PersonalizeAd", "RateUs", "NoAdPopup", "ExitPopup"})
            uikit::Screen<guitest::RecordingView>(world(), name, ui);
        offline = &uikit::Screen<Zephyrcraft::UiOfflineEarning>(world(), "OfflineEarning", ui);
        engine::GameObject& offlineObject = offline->gameObject();
        offline->rewardText = &uikit::Label<engine::Text>(world(), "Reward", offlineObject);
        offline->multiplierText = &uikit::Label<engine::Text>(world(), "Multiplier", offlineObject);
        offline->multipleCoinText = &uikit::Label<engine::Text>(world(), "Multiple", offlineObject);
        offline->defaultCoinText = &uikit::Label<engine::Text>(world(), "Default", offlineObject);
        // Clear of the menu's buttons, which lie under the screen.
        uikit::Button(world(), "CollectButton", offlineObject, {0, -600});
        uikit::Button(world(), "DoubleButton", offlineObject, {0, -750});
        // The controller shares the screen's object, so switching that object off and on below
        // takes it in as well.
        offlineController = &offline->gameObject().AddComponent<Zephyrcraft::OfflineBonusController>();
        // A view binds the controls below it when it is enabled: switch the screens off and on
        // now that their controls exist, as a scene that builds them inactive does.
        for (Lumenfox::CanvasView* view : {static_cast<Lumenfox::CanvasView*>(menu), static_cast<Lumenfox::CanvasView*>(offline)}) {
            // The object is already active, so switching it on alone would change nothing and the
            // controls added since would stay unbound.
            view->gameObject().SetActive(false);
            view->gameObject().SetActive(true);
        }
        // Made once every screen is under the root, so none is added behind its back.
        controller = &uikit::Controller(ui);

        engine::GameObject& playerObject = world().CreateGameObject("Player");
        player = &playerObject.AddComponent<Zephyrcraft::PlayerController>();
        engine::GameObject& target = world().CreateGameObject("Target");
        target.transform().position({0.0f, 0.0f, 100.0f});
        player->targetObjectTF = &target.transform();

        engine::GameObject& gearsObject = world().CreateGameObject("Gears");
        gears = &gearsObject.AddComponent<Zephyrcraft::GearController>();
        // The result is dereferenced straight away, so the kit's button must carry an Image; the
        // address of it is the plain pointer the field keeps.
        gears->gearImage = &*gearButton.GetComponent<engine::Image>();
        // Eighteen pictures, gear_0 to gear_17, match the three texture lists of six below (3 x 6
        // = 18). The number in the name tells a test which one is shown.
        for (int i = 0; i < 18; ++i) gears->gearImages.push_back("gear_" + std::to_string(i));
        // resize fills the lists with default entries: the lengths are real, the textures are not.
        gears->tShirtTextureList.resize(6);
        gears->hoodieTextureList.resize(6);
        gears->sweaterTextureList.resize(6);
        gears->counter = &uikit::Label<engine::Text>(world(), "GearCounter", menuObject);
        engine::GameObject& jetpacksObject = world().CreateGameObject("Jetpacks");
        jetpacks = &jetpacksObject.AddComponent<Zephyrcraft::JetpackController>();
        jetpacks->jetpackImage = &*jetpackButton.GetComponent<engine::Image>();
        // Nine pictures, jetpack_0 to jetpack_8, as many as the texture list has entries. Keep the
        // two lengths equal.
        for (int i = 0; i < 9; ++i) jetpacks->jetpackImages.push_back("jetpack_" + std::to_string(i));
        jetpacks->tJetpackTextureList.resize(9);
        jetpacks->counter = &uikit::Label<engine::Text>(world(), "JetpackCounter", menuObject);

        engine::GameObject& services = world().CreateGameObject("Services");
        coins = &services.AddComponent<Zephyrcraft::CoinController>();
        probability = &services.AddComponent<Zephyrcraft::ProbablityCalculation>();
        // A fixed seed makes the random draws repeat from one test run to the next.
        probability->Seed(3);

        uikit::AdManager(world());

        engine::GameObject& managerObject = world().CreateGameObject("GameManager");
        // The object is off while its fields are filled, so the manager does not wake with null
        // references.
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
        // Wakes the manager with all nine references set; its own tuning load happens here.
        managerObject.SetActive(true);
        // Must stay between the two lines around it: earlier, the manager's load would overwrite
        // these values; later, the starts in the first frame would run with the loaded ones.
        ApplyTuned();
        Step();
    }

    std::vector<std::string> ActiveNames() const {
        std::vector<std::string> names;
        for (auto* view : controller->ActiveCanvas()) names.push_back(view->gameObject().Name());
        return names;
    }
    // Clicks a button of the menu by its object name and lets its work finish.
    void ClickMenu(const std::string& name) {
        // Looks at the menu's direct children only, so "RampUpdate" is found but the "Video"
        // inside it is not. The loop has no break, so the last of several children with one name
        // wins.
        engine::GameObject* object = nullptr;
        for (engine::GameObject* child : menu->gameObject().children())
            if (child->Name() == name) object = child;
        // Keeps a wrong name from being dereferenced. A failed ASSERT leaves this helper but not
        // the test that called it, which carries on without the click.
        ASSERT_NE(object, nullptr) << name;
        ClickCentreOf(*object);
    }

    // Clicks a button of the offline earning screen by its object name.
    void ClickOffline(const std::string& name) {
        // The same search among the offline screen's children, where Build puts "CollectButton"
        // and "DoubleButton".
        engine::GameObject* object = nullptr;
        for (engine::GameObject* child : offline->gameObject().children())
            if (child->Name() == name) object = child;
        ASSERT_NE(object, nullptr) << name;
        ClickCentreOf(*object);
    }

    // Shared with the ad manager, so a test can script answers and read recorded calls on the very
    // object the game uses.
    std::shared_ptr<Zephyrcraft::ScriptedAdNetwork> ads = std::make_shared<Zephyrcraft::ScriptedAdNetwork>();
    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
    // These pointers own nothing: the objects belong to the world, and a pointer dangles once its
    // object is destroyed there.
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
