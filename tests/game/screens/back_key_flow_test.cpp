// The back key on the real game scene: every screen hears the same press, so the press that
// closes one screen must not also act on the screen it brings back.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_element.hpp"
#include "game/foundation/constant.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using Zephyrcraft::Constant;

// Runs the gameplay scene on scripted ads and analytics and on preferences held in memory. The
// constructor only registers the scene; a test has to load it and step it before any screen is
// open.
class BackKeyFlowTest : public testsupport::ScreenFixture {
protected:
    BackKeyFlowTest() {
        // Must come before SetString, which writes to whichever store is in use at that moment.
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        // A returning player: no consent popup over the menu.
        engine::PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
        Zephyrcraft::AdManager::UseNetwork(ads_);
        Zephyrcraft::AnalyticsHandler::UseService(analytics_);
        Zephyrcraft::RegisterGameplayScene(world().scenes(), Zephyrcraft::ReadGameSettings());
    }
    // These three are set through static calls and outlast the fixture, so they are reset here.
    // The body runs before the members and the base fixture are destroyed, while the world still
    // exists.
    ~BackKeyFlowTest() override {
        Zephyrcraft::AdManager::UseNetwork(nullptr);
        Zephyrcraft::AnalyticsHandler::UseService(nullptr);
        engine::PlayerPrefs::Use(nullptr);
    }

    // Keeps the controller's order, which the tests compare too, and gives an empty list when
    // there is no controller.
    static std::vector<std::string> OpenScreens() {
        std::vector<std::string> names;
        if (auto* controller = Lumenfox::GUI::CanvasController::Instance())
            for (auto* view : controller->ActiveCanvas()) names.push_back(view->gameObject().Name());
        return names;
    }
    // A missing controller, screen, button or centre ends in the same failure. ADD_FAILURE is used
    // because a fatal assertion cannot return a value, so the test runs on with a point at (-1,
    // -1).
    engine::Vector2 Centre(const std::string& screen, const std::string& button) {
        auto* controller = Lumenfox::GUI::CanvasController::Instance();
        Lumenfox::CanvasView* view = controller ? controller->GetAnyCanvasByName(screen) : nullptr;
        engine::GameObject* object = view ? Find(view->gameObject(), button) : nullptr;
        const std::optional<engine::Vector2> centre = object ? engine::ScreenCentreOf(object->transform()) : std::nullopt;
        if (!centre) {
            ADD_FAILURE() << "no " << button << " on " << screen;
            return {-1.0f, -1.0f};
        }
        return *centre;
    }
    // PressKey takes a step of its own, so Back(0) stops right after the step that saw the key go
    // down, and the release waits for the next one.
    void Back(int frames) {
        PressKey(engine::KeyCode::Escape);
        Step(frames);
    }
    void PressKey(engine::KeyCode key) {
        input().QueueKey(key, true);
        Step();
        input().QueueKey(key, false);
    }

private:
    // Searches depth first below root, without testing root itself: a child's whole subtree comes
    // before its next sibling, and the first match wins.
    static engine::GameObject* Find(engine::GameObject& root, const std::string& name) {
        for (engine::GameObject* child : root.children()) {
            if (child->Name() == name) return child;
            if (engine::GameObject* found = Find(*child, name)) return found;
        }
        return nullptr;
    }

    // Both are built before the constructor's body runs, which hands them to the services.
    std::shared_ptr<Zephyrcraft::ScriptedAdNetwork> ads_ = std::make_shared<Zephyrcraft::ScriptedAdNetwork>();
    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics_ =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
};

TEST_F(BackKeyFlowTest, TheEscapeThatClosesTheSettingsBringsTheMenuBackWithoutTheExitPopup) {
    ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kGameplayScene));
    Step(90);
    ASSERT_EQ(OpenScreens(), std::vector<std::string>{"MainMenu"});

    Click(Centre("MainMenu", "SettingsButton"));
    Step(60);
    ASSERT_EQ(OpenScreens(), std::vector<std::string>{"Settings"});

    // No further frames, to catch the moment when both screens are listed. Had the menu acted on
    // this press too, ExitPopup would show up here or after the 60 steps below.
    Back(0);
    // The settings screen is closing (listed until its exit has played) and the menu is back.
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"Settings", "MainMenu"}));
    Step(60);
    EXPECT_EQ(OpenScreens(), std::vector<std::string>{"MainMenu"}) << "no exit popup from the same press";

    // The next press is the menu's: it opens the exit popup, and the one after dismisses it.
    Back(60);
    // The popup opens over the menu, which stays listed, whereas the settings screen took the
    // menu's place.
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu", "ExitPopup"}));
    Back(60);
    EXPECT_EQ(OpenScreens(), std::vector<std::string>{"MainMenu"});
    // The second press only dismisses the popup; it must not count as agreeing to quit.
    EXPECT_FALSE(world().QuitRequested());
}

}  // namespace
