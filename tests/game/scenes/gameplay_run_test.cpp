// Whole runs on the real game scene, headless: the menu's start button, an "Ok" launch (the tap the
// launch timing indicator would make), the slide down the ramp, the flight, the landing on "Ground",
// the slide-out, the game over and the reset, over the range of launch angles and target distances
// the upgrades reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/jetpack_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_data.hpp"
#include "game/world/ramp.hpp"
#include "tests/game/scenes/gameplay_fixture.hpp"

namespace {

using Zephyrcraft::LaunchType;
using Zephyrcraft::PlayerController;
using Zephyrcraft::PlayerState;

// What one run did, as the checks and the printed figures need it.
struct RunTrace {
    bool launched = false;
    engine::Vector3 launchAt{0.0f};
    bool landed = false;
    engine::Vector3 landAt{0.0f};
    // The least height above the ramp's surface while over the ramp, the widest step off x = 0.
    float leastAboveRamp = std::numeric_limits<float>::max();
    float widestX = 0.0f;
    int gameOvers = 0;
    float score = -1.0f;
    int resets = 0;
    // Jetpack firing: steps seen firing with the trail shown and flaming; dust shown after landing.
    int firingSteps = 0;
    int firingWithFlame = 0;
    bool dustAfterLanding = false;
    // The fuel ran out in flight, and the trail was hidden then.
    bool fuelEnded = false;
    bool trailHiddenAtFuelEnd = false;
};

class GameplayRunTest : public testsupport::GameplayFixture {
protected:
    // Where the jetpack's hold presses: above the middle of the screen, clear of every button.
    static inline const engine::Vector2 kSky = At({0.0f, 200.0f});

    void SetUp() override {
        // One physics step a frame.
        clock().SetFrameSeconds(static_cast<double>(engine::Time::kDefaultFixedDeltaTime));
        engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "True");
        Zephyrcraft::RegisterGameplayScene(world().scenes(), Zephyrcraft::ReadGameSettings());
        ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kGameplayScene));
        Step(2);
        manager = Zephyrcraft::GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        player = manager->playerController.Get();
        ASSERT_NE(player, nullptr);
        body = player->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        data = Zephyrcraft::ReadGameplaySceneData();
    }

    // The ramp's surface height at a world z.
    float RampSurface(float z) const {
        return data.rampPosition.y +
               Zephyrcraft::RampProfile::SurfaceY((z - data.rampPosition.z) / data.rampSize.z) * data.rampSize.y;
    }
    float RampFront() const { return data.rampPosition.z + 0.5f * data.rampSize.z; }

    // A run at the angle and the target z, from the menu to the reset; with jetpack true the
    // screen is held from the launch on.
    RunTrace Run(float angle, float targetZ, bool jetpack) {
        RunTrace trace;
        manager->rampController.Get()->launchAngle = angle;
        player->TargetPosition({0.0f, data.groundTop, targetZ});
        auto launch = PlayerController::OnLaunchCharacter.Subscribe([&] {
            trace.launched = true;
            trace.launchAt = player->transform().position();
        });
        auto land = PlayerController::OnGroundedCharacter.Subscribe([&] {
            trace.landed = true;
            trace.landAt = player->transform().position();
        });
        auto over = PlayerController::OnGameOver.Subscribe([&](float score, bool) {
            ++trace.gameOvers;
            trace.score = score;
        });
        auto reset = PlayerController::OnReset.Subscribe([&] { ++trace.resets; });

        EXPECT_TRUE(Has(OpenScreens(), "MainMenu"));
        PressStart();
        EXPECT_TRUE(Has(OpenScreens(), "Hud"));
        player->TapIvaluation(LaunchType::Ok);
        player->StartCoroutine(player->StartSlide());

        engine::GameObject* trail = player->jetpackTrail.at(
            static_cast<std::size_t>(manager->jetpackController.Get()->activeJetpack)).Get();
        // At most a minute of game time: the longest flight takes some 21 s.
        for (int frame = 0; frame < 3000 && trace.resets == 0; ++frame) {
            if (jetpack && trace.launched && !trace.landed) Pointer(true, kSky);
            if (jetpack && trace.landed) Pointer(false, kSky);
            Step();
            const engine::Vector3 at = player->transform().position();
            trace.widestX = std::max(trace.widestX, std::abs(at.x));
            // From the moment the slide lets go of the body until the ramp lies behind.
            if (!trace.landed && at.z <= RampFront() && !body->isKinematic())
                trace.leastAboveRamp = std::min(trace.leastAboveRamp, at.y - RampSurface(at.z));
            if (player->playerCurrentState == PlayerState::UsingJetPack) {
                ++trace.firingSteps;
                auto* flame = trail->GetComponent<engine::ParticleSystem>();
                auto* ribbon = trail->GetComponent<engine::TrailRenderer>();
                if (trail->activeInHierarchy() && flame && flame->main().maxParticles > 0 && ribbon)
                    ++trace.firingWithFlame;
            }
            if (player->playerCurrentState == PlayerState::FuelEnd && !trace.fuelEnded) {
                trace.fuelEnded = true;
                trace.trailHiddenAtFuelEnd = !trail->activeSelf();
            }
            if (trace.landed && player->dustParticle.Get()->activeSelf()) trace.dustAfterLanding = true;
        }
        return trace;
    }

    // Back to the menu, as the game over screen's buttons do.
    void BackToMenu() {
        auto* canvases = Lumenfox::GUI::CanvasController::Instance();
        canvases->DestroyScreen("GameOver", false, false);
        canvases->LoadScreen("MainMenu", false);
        Step(2);
    }

    Zephyrcraft::GameManager* manager = nullptr;
    PlayerController* player = nullptr;
    engine::Rigidbody* body = nullptr;
    Zephyrcraft::GameplaySceneData data;
};

// Every launch leaves the ramp's front edge, never sinks into it, keeps to x = 0 and lands on
// "Ground", for the least, a middle and the greatest launch angle and the nearest, a middle and
// the farthest target the upgrades place.
TEST_F(GameplayRunTest, EveryLaunchInTheUpgradesRangeLeavesTheRampAndLandsOnTheGround) {
    const float nearest = data.targetZ;
    const float farthest = data.targetZ + Zephyrcraft::Constant::TARGATE_POSITION_UPDATE_VALUE_FOR_ANGLE_AND_JETPACK_UPDATE *
                                              2.0f * static_cast<float>(Zephyrcraft::Constant::MAX_NUMBER_OF_UPGRADE);
    const float lipY = RampSurface(RampFront());
    // Everything collected: no reveal, so each run resets 2.5 s after its score.
    engine::PlayerPrefs::SetInt(Zephyrcraft::Constant::COLLECTED_GEAR, Zephyrcraft::Constant::TOTAL_NUMBER_OF_GEAR - 1);
    engine::PlayerPrefs::SetInt(Zephyrcraft::Constant::COLLECTED_JETPACK, Zephyrcraft::Constant::TOTAL_NUMBER_OF_JETPACK - 1);
    const engine::Vector3 rest = player->transform().position();
    for (float angle : {Zephyrcraft::Constant::MIN_LAUNCH_ANGLE, 35.0f, Zephyrcraft::Constant::MAX_LAUNCH_ANGLE}) {
        for (float target : {nearest, 0.5f * (nearest + farthest), farthest}) {
            SCOPED_TRACE("angle " + std::to_string(angle) + ", target z " + std::to_string(target));
            const RunTrace run = Run(angle, target, false);
            std::printf("run: angle %4.1f target z %7.0f: launched at y %.2f z %.2f, least %.2f above the ramp, |x| <= %.4f, "
                        "landed at y %.2f z %.1f, score %.0f\n",
                        static_cast<double>(angle), static_cast<double>(target), static_cast<double>(run.launchAt.y),
                        static_cast<double>(run.launchAt.z), static_cast<double>(run.leastAboveRamp),
                        static_cast<double>(run.widestX), static_cast<double>(run.landAt.y), static_cast<double>(run.landAt.z),
                        static_cast<double>(run.score));
            ASSERT_TRUE(run.launched);
            // Just off the front edge, clear of the lip's tip (the ball's origin rides half a unit
            // above the surface; the bend throws it a little higher).
            EXPECT_GE(run.launchAt.z, RampFront());
            EXPECT_LE(run.launchAt.z, RampFront() + 3.0f);
            EXPECT_GE(run.launchAt.y, lipY + 0.4f);
            EXPECT_LE(run.launchAt.y, lipY + 2.5f);
            EXPECT_GE(run.leastAboveRamp, 0.4f) << "the ball of 0.5 sank into the ramp";
            EXPECT_LE(run.widestX, 0.1f);
            ASSERT_TRUE(run.landed);
            EXPECT_GT(run.landAt.z, RampFront());
            EXPECT_NEAR(run.landAt.y, data.groundTop + 0.5f, 1.5f) << "landed on something above the ground";
            EXPECT_EQ(run.gameOvers, 1);
            EXPECT_GE(run.score, std::round(run.landAt.z + 50.0f) - 1.0f) << "the slide-out's 50 count";
            EXPECT_EQ(run.resets, 1);
            EXPECT_EQ(player->playerCurrentState, PlayerState::Reset);
            EXPECT_TRUE(Has(OpenScreens(), "GameOver"));
            Step(2);
            EXPECT_LT(glm::distance(player->transform().position(), rest), 0.01f);
            EXPECT_TRUE(body->isKinematic());
            BackToMenu();
        }
    }
}

// The jetpack held from the launch: its trail shows and flames while it fires, the fuel runs
// out, and the landing raises dust.
TEST_F(GameplayRunTest, AHeldJetpackFlamesUntilItsFuelIsSpentAndTheLandingRaisesDust) {
    const RunTrace coast = Run(35.0f, data.targetZ, false);
    BackToMenu();
    const RunTrace boosted = Run(35.0f, data.targetZ, true);
    std::printf("run: jetpack held at 35 degrees: %d firing steps, landed at z %.1f (%.1f without)\n", boosted.firingSteps,
                static_cast<double>(boosted.landAt.z), static_cast<double>(coast.landAt.z));
    ASSERT_TRUE(boosted.landed);
    EXPECT_GT(boosted.firingSteps, 0);
    EXPECT_EQ(boosted.firingWithFlame, boosted.firingSteps);
    EXPECT_GT(boosted.landAt.z, coast.landAt.z + 5.0f) << "the boost carried the character further";
    EXPECT_TRUE(boosted.fuelEnded);
    EXPECT_TRUE(boosted.trailHiddenAtFuelEnd);
    EXPECT_TRUE(boosted.dustAfterLanding);
    EXPECT_EQ(boosted.gameOvers, 1);
    EXPECT_EQ(boosted.resets, 1);
    EXPECT_LE(boosted.widestX, 0.1f);
}

}  // namespace
