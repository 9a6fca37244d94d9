/*
 * Gives the scene tests a headless game to drive. The constructor puts fresh preferences and
 * scripted services in place, Seconds lets frames pass, and the other helpers read which screens
 * are open or find and click objects by name. A test still registers and loads its scenes itself.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_element.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/support/screen_fixture.hpp"

namespace testsupport {

// The game's scenes headless, over a fresh in-memory save and scripted services, installed in the
// fixture's world (they go with it).
class GameplayFixture : public ScreenFixture {
protected:
    GameplayFixture() {
        // Runs before SetUp and the test body, so a scene loaded there already meets the empty
        // save and both scripted services.
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        Zephyrcraft::AdManager::UseNetwork(ads);
        Zephyrcraft::AnalyticsHandler::UseService(analytics);
    }
    // Sixty frames count as a second. The half rounds to the nearest frame: 1.05f * 60 can land
    // just under 63, which the cast alone would cut to 62.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

    std::vector<std::string> OpenScreens() const {
        std::vector<std::string> names;
        if (auto* controller = Lumenfox::GUI::CanvasController::Instance())
            for (auto* view : controller->ActiveCanvas()) names.push_back(view->gameObject().Name());
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Searches depth first and leaves out the root itself: a child, then its whole subtree, then
    // the next sibling, so the first of several equal names wins.
    static engine::GameObject* Descendant(engine::GameObject& root, const std::string& name) {
        for (engine::GameObject* child : root.children()) {
            if (child->Name() == name) return child;
            if (engine::GameObject* found = Descendant(*child, name)) return found;
        }
        return nullptr;
    }

    // Clicks the main menu's start button where it is drawn.
    void PressStart() {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        engine::GameObject* canvas = world().Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        engine::GameObject* start = Descendant(*canvas, "TapToSlideButton");
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(engine::TapCentreOf(world(), start->transform()));
    }

    std::shared_ptr<Zephyrcraft::ScriptedAdNetwork> ads = std::make_shared<Zephyrcraft::ScriptedAdNetwork>();
    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
};

}  // namespace testsupport
