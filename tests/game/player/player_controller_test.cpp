#include "game/player/player_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/foundation/constant.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/game/player/run_scene.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Vector3;
using Zephyrcraft::Constant;
using Zephyrcraft::LaunchType;
using Zephyrcraft::PlayerController;
using Zephyrcraft::PlayerState;

const char* Name(PlayerState s) {
    static const char* names[] = {"Launch", "CanUseJetpack", "UsingJetPack", "FuelEnd", "Grounded", "Reset"};
    return names[static_cast<int>(s)];
}

// The run's scene with the run events, the states the character passed through, the analytics
// events and the vibrations recorded.
class Run : public testsupport::WorldFixture {
protected:
    Run() {
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        Zephyrcraft::AnalyticsHandler::UseService(analytics);
        engine::Platform::SetVibrateHandler([this] { ++vibrations; });
        listeners.push_back(PlayerController::OnLaunchCharacter.Subscribe([this] { events.push_back("launch"); }));
        listeners.push_back(PlayerController::OnGroundedCharacter.Subscribe([this] {
            events.push_back("grounded");
            landedAt = scene.body->position();
        }));
        listeners.push_back(PlayerController::OnGameOver.Subscribe([this](float distance, bool best) {
            events.push_back("gameover " + std::to_string(static_cast<int>(distance)) + (best ? " best" : ""));
            gameOverScore = distance;
        }));
        listeners.push_back(PlayerController::OnReset.Subscribe([this] { events.push_back("reset"); }));
    }
    ~Run() override {
        Zephyrcraft::AnalyticsHandler::UseService(nullptr);
        engine::Platform::SetVibrateHandler(nullptr);
        engine::PlayerPrefs::Use(nullptr);
    }

    void Build(float targetZ = 100.0f) { scene.Build(world(), targetZ); }
    PlayerController& player() { return *scene.player; }
    PlayerState state() { return scene.player->playerCurrentState; }

    // One frame (one physics step at 50 frames a second), noting a change of state.
    void Frame() {
        Step();
        if (states.empty() || states.back() != Name(state())) states.push_back(Name(state()));
    }
    // Frames until the condition holds; false when it does not within the frames given.
    bool Until(const std::function<bool()>& condition, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    // The start button, the tap with a launch quality and the slide, as the menu and the indicator run them.
    void StartAndTap(LaunchType type = LaunchType::Ok) {
        player().TapToStartButton();
        Frame();
        player().TapIvaluation(type);
        player().StartCoroutine(player().StartSlide());
    }
    // Starts a run and waits for the launch.
    void Launch(LaunchType type = LaunchType::Ok) {
        StartAndTap(type);
        ASSERT_TRUE(Until([this] { return !player().bTargetReady; })) << "no launch";
        launchedAt = scene.body->position();
    }
    bool Landed() { return state() == PlayerState::Grounded; }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : analytics->events) n += e.name == event ? 1 : 0;
        return n;
    }

    void SetUp() override {
        WorldFixture::SetUp();
        clock().SetFrameSeconds(0.02);  // one physics step a frame
    }

    runtest::RunScene scene;
    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
    std::vector<engine::Subscription> listeners;
    std::vector<std::string> events;
    std::vector<std::string> states;
    float gameOverScore = -1.0f;
    int vibrations = 0;
    Vector3 launchedAt{0.0f};
    Vector3 landedAt{0.0f};
};

TEST_F(Run, AWholeRunRaisesItsEventsInOrderAndEndsBackOnTheRamp) {
    Build();
    EXPECT_EQ(state(), PlayerState::Reset);
    Launch();
    // The launch leaves from the ramp's end, in the plane of the track.
    EXPECT_NEAR(launchedAt.z, runtest::RunLayout::kRampEndZ, 3.0f);
    EXPECT_NEAR(launchedAt.x, 0.0f, 1e-3f);
    ASSERT_TRUE(Until([this] { return Landed(); }));
    EXPECT_GT(landedAt.z, 100.0f);
    EXPECT_TRUE(scene.body->isKinematic());
    ASSERT_TRUE(Until([this] { return !events.empty() && events.back().rfind("gameover", 0) == 0; }, 200));
    EXPECT_NEAR(scene.body->position().z, landedAt.z + 50.0f, 0.01f);
    EXPECT_NEAR(scene.body->position().y, -3.7f, 0.05f);
    EXPECT_FLOAT_EQ(gameOverScore, std::nearbyint(scene.body->position().z));
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, 0.0f), gameOverScore);
    ASSERT_TRUE(Until([this] { return state() == PlayerState::Reset; }, 200));

    const std::string over = "gameover " + std::to_string(static_cast<int>(gameOverScore)) + " best";
    EXPECT_EQ(events, (std::vector<std::string>{"launch", "grounded", over, "reset"}));
    EXPECT_EQ(states, (std::vector<std::string>{"Reset", "Launch", "CanUseJetpack", "Grounded", "Reset"}));
    EXPECT_EQ(Count("SessionLength"), 1);
    EXPECT_EQ(Count("DistanceReached"), 1);
    EXPECT_EQ(Count("UsingJetpack: Jetpack0"), 1);
    // The reset shows the game over screen, closes the HUD and puts the character back.
    Step(60);
    EXPECT_NE(scene.canvases->GetActiveCanvasByName("GameOver"), nullptr);
    EXPECT_EQ(scene.canvases->GetActiveCanvasByName("Hud"), nullptr);
    EXPECT_NEAR(glm::distance(scene.body->position(), runtest::RunLayout::kRest), 0.0f, 1e-4f);
    EXPECT_TRUE(player().bTargetReady);
    EXPECT_FLOAT_EQ(player().score, 0.0f);
    EXPECT_EQ(scene.hud->fuel.back(), 1.0f);
    EXPECT_FALSE(scene.hud->canUseJetpack);
    EXPECT_TRUE(scene.bestScore->activeSelf());
    EXPECT_TRUE(scene.introCamera->activeSelf());
    EXPECT_FALSE(scene.followCamera->activeSelf());
}

}  // namespace
