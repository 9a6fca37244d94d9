/*
 * Plays the character's run headless in a physics world and checks what it leaves behind: states,
 * event order, launch velocity, fuel, score, saved values, analytics, vibrations and camera pose.
 * One fixture installs an in-memory save, a scripted analytics service and a vibration counter,
 * and subscribes to the controller's static events before a test builds the scene. A test then
 * sets preferences or milestones, builds, starts and taps, and steps frame by frame until a
 * condition holds. Values read while the scene is built, such as the stored best score, must be
 * set before that; the ramp angle and fuel time can be changed afterwards, before the launch.
 */
#include "game/player/player_controller.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/foundation/constant.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/game/player/run_scene.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Vector3;
using Zephyrcraft::Constant;
using Zephyrcraft::LaunchType;
using Zephyrcraft::PlayerController;
using Zephyrcraft::PlayerState;

// Indexes the table by the enumerator's number, so the strings must stay in the enum's order and
// cover each value. A state added or moved without its string would give a wrong name or read past
// the array.
const char* Name(PlayerState s) {
    static const char* names[] = {"Launch", "CanUseJetpack", "UsingJetPack", "FuelEnd", "Grounded", "Reset"};
    return names[static_cast<int>(s)];
}

// The run's scene with the run events, the states the character passed through, the analytics
// events and the vibrations recorded.
class Run : public testsupport::WorldFixture {
protected:
    // Runs before SetUp and before any Build, so the scene's first reads already go to the
    // in-memory save. The member analytics has its initializer, so it exists by the time it is
    // handed over here.
    Run() {
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        Zephyrcraft::AnalyticsHandler::UseService(analytics);
        engine::Platform::SetVibrateHandler([this] { ++vibrations; });
        listeners.push_back(PlayerController::OnLaunchCharacter.Subscribe([this] { events.push_back("launch"); }));
        listeners.push_back(PlayerController::OnGroundedCharacter.Subscribe([this] {
            events.push_back("grounded");
            // Taken inside the event, before the slide-out carries the body on, so later checks
            // can measure the slide-out from this point.
            landedAt = scene.body->position();
        }));
        listeners.push_back(PlayerController::OnGameOver.Subscribe([this](float distance, bool best) {
            events.push_back("gameover " + std::to_string(static_cast<int>(distance)) + (best ? " best" : ""));
            gameOverScore = distance;
        }));
        listeners.push_back(PlayerController::OnReset.Subscribe([this] { events.push_back("reset"); }));
    }
    // These three hooks are process-wide and would outlive the fixture. The vibration handler
    // captures this, so leaving it installed would let a later test call into a destroyed object.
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
        // Only the state at the end of a frame is noted, and repeats are folded. A state entered
        // and left within one step does not appear in the list.
        if (states.empty() || states.back() != Name(state())) states.push_back(Name(state()));
    }
    // Frames until the condition holds; false when it does not within the frames given.
    bool Until(const std::function<bool()>& condition, int frames = 3000) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // check after the loop covers the last frame. At 0.02 s a frame, 200 frames are 4 s of
        // game time and the default 3000 are a minute.
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    // The start button, the tap with a launch quality and the slide, as the menu and the indicator run them.
    void StartAndTap(LaunchType type = LaunchType::Ok) {
        player().TapToStartButton();
        // The start gets a frame of its own before the tap; the tap must come before the slide,
        // because it computes the velocity that the slide's end launches with.
        Frame();
        player().TapIvaluation(type);
        player().StartCoroutine(player().StartSlide());
    }
    // Starts a run and waits for the launch.
    void Launch(LaunchType type = LaunchType::Ok) {
        StartAndTap(type);
        // The fall of bTargetReady marks the launch, and the reset raises it again. ASSERT macros
        // return without a value, so this helper has to stay void.
        ASSERT_TRUE(Until([this] { return !player().bTargetReady; })) << "no launch";
        // Read after the frame in which the launch was seen, so the body may already be a step
        // beyond the ramp's end. At about 55 units a second a step covers 1.1 units, which is why
        // tests allow 3.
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
        // Set after the base fixture's own set-up. The frame counts and time tolerances below rest
        // on this length: changing it changes the fuel steps, the vibration counts and how long
        // each wait lasts.
        clock().SetFrameSeconds(0.02);  // one physics step a frame
    }

    runtest::RunScene scene;
    // Shared with the analytics handler, so the tests can read the recorded events while the game
    // code writes them.
    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
    std::vector<engine::Subscription> listeners;
    std::vector<std::string> events;
    std::vector<std::string> states;
    // Negative means that no game over has come yet. Tests wait for a value of 0 or more, since 0
    // is a valid score: a run that ends at 0.4 rounds to it.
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
    // The ramp's surface ends at about y = 23.9, some 28 above the ground, while the arc is aimed
    // to be 1 above launch height at the target. The fall from there carries the landing past the
    // target's 100.
    EXPECT_GT(landedAt.z, 100.0f);
    EXPECT_TRUE(scene.body->isKinematic());
    // A prefix test, because the recorded text goes on with the distance and perhaps " best". The
    // slide-out has 200 frames, or 4 s, to finish.
    ASSERT_TRUE(Until([this] { return !events.empty() && events.back().rfind("gameover", 0) == 0; }, 200));
    EXPECT_NEAR(scene.body->position().z, landedAt.z + 50.0f, 0.01f);
    // The ground's top at -4.2 plus the ball's radius of 0.5.
    EXPECT_NEAR(scene.body->position().y, -3.7f, 0.05f);
    EXPECT_FLOAT_EQ(gameOverScore, std::nearbyint(scene.body->position().z));
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, 0.0f), gameOverScore);
    ASSERT_TRUE(Until([this] { return state() == PlayerState::Reset; }, 200));

    // Built from the score of this run, since the exact landing point comes out of the physics.
    // The " best" is certain because the save starts without a best score.
    const std::string over = "gameover " + std::to_string(static_cast<int>(gameOverScore)) + " best";
    EXPECT_EQ(events, (std::vector<std::string>{"launch", "grounded", over, "reset"}));
    // UsingJetPack is missing because the screen is not pressed in this run.
    EXPECT_EQ(states, (std::vector<std::string>{"Reset", "Launch", "CanUseJetpack", "Grounded", "Reset"}));
    EXPECT_EQ(Count("SessionLength"), 1);
    EXPECT_EQ(Count("DistanceReached"), 1);
    // The jetpack is reported once for the run even though it was not fired.
    EXPECT_EQ(Count("UsingJetpack: Jetpack0"), 1);
    // The reset shows the game over screen, closes the HUD and puts the character back.
    Step(60);
    EXPECT_NE(scene.canvases->GetActiveCanvasByName("GameOver"), nullptr);
    EXPECT_EQ(scene.canvases->GetActiveCanvasByName("Hud"), nullptr);
    EXPECT_NEAR(glm::distance(scene.body->position(), runtest::RunLayout::kRest), 0.0f, 1e-4f);
    EXPECT_TRUE(player().bTargetReady);
    EXPECT_FLOAT_EQ(player().score, 0.0f);
    // The reset refills the bar, so the last value the HUD received is a full 1.
    EXPECT_EQ(scene.hud->fuel.back(), 1.0f);
    EXPECT_FALSE(scene.hud->canUseJetpack);
    EXPECT_TRUE(scene.bestScore->activeSelf());
    EXPECT_TRUE(scene.introCamera->activeSelf());
    EXPECT_FALSE(scene.followCamera->activeSelf());
}


// The launch's speed: the horizontal speed that passes 1 unit above the launch height at the
// target's distance, the upward part capped at 100 with the excess moved forward.
Vector3 ExpectedLaunch(double d, double degrees) {
    const double theta = degrees * 0.017453292;
    // With t = d / v, the height at the target is d * tan(theta) - 9.81 * d² / (2 * v²). Setting
    // it to 1 and solving for v gives this line. Both halves of the fraction are negative, so d *
    // tan(theta) must be above 1 or there is no real speed. For d = 101 and 10 degrees: -100072 /
    // -33.62 is about 2977, whose root is 54.56, and the upward part is 54.56 * 0.1763 = 9.62.
    const double v = std::sqrt(d * d * -9.81 / (2.0 * (1.0 - d * std::tan(theta))));
    const double vy = v * std::tan(theta);
    return vy <= 100.0 ? Vector3(0.0f, static_cast<float>(vy), static_cast<float>(v))
                       : Vector3(0.0f, 100.0f, static_cast<float>(v + vy - 100.0));
}

// The quality acts in two places: its push lengthens the distance the launch is aimed at, and its
// boost becomes the jetpack's power. Tapping repeatedly without launching is enough here, because
// the tap itself computes the velocity.
TEST_F(Run, TheTapSetsTheLaunchByItsQuality) {
    struct Case {
        LaunchType type;
        const char* text;
        float push, boost;
        int voice;  // -1: none
    };
    const Case cases[] = {
        {LaunchType::Totally_Epic, "Totally Epic!!!", 30.0f, 1.0f, 6},
        {LaunchType::Epic, "Epic", 20.0f, 0.95f, 5},
        {LaunchType::Awesome, "Awesome", 10.0f, 0.9f, 4},
        {LaunchType::Ok, "Ok", 1.0f, 0.85f, -1},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so that Ok, which plays no voice, is not compared against the
        // clip left by the case before it.
        scene.sound->asForVoiceHover.Get()->clip(nullptr);
        player().TapIvaluation(c.type);
        EXPECT_EQ(player().launchType, c.type);
        EXPECT_EQ(scene.hud->launchType, c.text);
        EXPECT_FLOAT_EQ(player().boostPower, c.boost);
        const Vector3 expected = ExpectedLaunch(100.0 + c.push, 10.0);
        // The length of the difference covers the three components in one check.
        EXPECT_NEAR(glm::distance(player().projectileVelocity, expected), 0.0f, 1e-3f);
        const auto& voice = scene.sound->asForVoiceHover.Get()->clip();
        const auto expectedVoice = c.voice < 0 ? nullptr : scene.sound->voiceOverList[static_cast<std::size_t>(c.voice)];
        EXPECT_EQ(voice, expectedVoice);
    }
    // The worked example: 100 ahead, 10 degrees, Ok.
    player().TapIvaluation(LaunchType::Ok);
    EXPECT_NEAR(player().projectileVelocity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(player().projectileVelocity.y, 9.62f, 0.01f);
    EXPECT_NEAR(player().projectileVelocity.z, 54.56f, 0.01f);

    // None records the type and changes nothing else.
    scene.hud->launchType = "unchanged";
    // Holds the velocity of the Ok tap just above. That tap also explains the 0.85 expected at the
    // end.
    const Vector3 before = player().projectileVelocity;
    player().TapIvaluation(LaunchType::None);
    EXPECT_EQ(player().launchType, LaunchType::None);
    EXPECT_EQ(scene.hud->launchType, "unchanged");
    EXPECT_EQ(player().projectileVelocity, before);
    EXPECT_FLOAT_EQ(player().boostPower, 0.85f);
}

TEST_F(Run, TheUpwardPartIsCappedAtAHundredAndTheExcessGoesForward) {
    Build(4000.0f);
    scene.ramp->launchAngle = 60.0f;
    player().TapIvaluation(LaunchType::Ok);
    // Worked out here without the cap, because ExpectedLaunch returns capped values. For 4001 at
    // 60 degrees, v is about 106.5 and the upward part about 184.4, so the launch becomes 100 up
    // and about 190.8 forward.
    const Vector3 uncapped = [] {
        const double theta = 60.0 * 0.017453292;
        const double v = std::sqrt(4001.0 * 4001.0 * -9.81 / (2.0 * (1.0 - 4001.0 * std::tan(theta))));
        return Vector3(0.0f, static_cast<float>(v * std::tan(theta)), static_cast<float>(v));
    }();
    // Without an excess over 100 the cap would not act and the checks below would prove nothing
    // about it.
    ASSERT_GT(uncapped.y, 100.0f);
    EXPECT_FLOAT_EQ(player().projectileVelocity.y, 100.0f);
    EXPECT_NEAR(player().projectileVelocity.z, uncapped.z + uncapped.y - 100.0f, 1e-2f);
    // Moving an excess e forward changes the squared length by 2 * e * (v - 100). With v at about
    // 106.5 that is a gain, so the capped launch is no slower: about 215.4 against 212.9.
    EXPECT_GT(glm::length(player().projectileVelocity), glm::length(uncapped) - 1e-2f);
}

TEST_F(Run, HoldingTheScreenBurnsTheFuelOverItsTimeAndEndsItOnce) {
    Build();
    Launch();
    ASSERT_TRUE(Until([this] { return state() == PlayerState::CanUseJetpack; }, 5));
    int fuelEnds = 0;
    Pointer(true);
    float speed = 0.0f;
    // 25 steps are 0.5 s, well past the 0.3 s of fuel, so the held screen also covers the steps
    // after the end.
    for (int i = 0; i < 25; ++i) {
        const PlayerState was = state();
        // Read before the step, so the difference below is what a single step added: the 0.85 that
        // an Ok tap sets as boost power.
        speed = scene.body->velocity().z;
        Frame();
        // Counts entries into FuelEnd, not frames spent in it, by comparing the state on both
        // sides of the step.
        if (state() == PlayerState::FuelEnd && was != PlayerState::FuelEnd) ++fuelEnds;
        if (i == 0) {
            EXPECT_EQ(state(), PlayerState::UsingJetPack);
            EXPECT_NEAR(scene.body->velocity().z - speed, 0.85f, 1e-3f) << "boost per step";
        }
    }
    // 0.3 s of fuel at 0.02 s a step: the bar falls step by step to about 0, and the step after
    // the fuel passes its time ends it.
    const auto& bar = scene.hud->fuel;
    // 0.3 s at 0.02 s a step makes 15 burning steps. The assert also guards the front and back
    // reads below against an empty list.
    ASSERT_GE(bar.size(), 15u);
    // The first recorded value is already one step down, 1 - 0.0667 = 0.9333, so nothing wrote to
    // the bar before the press.
    EXPECT_NEAR(bar.front(), 1.0f - 0.02f / 0.3f, 1e-4f);
    for (std::size_t i = 1; i < bar.size(); ++i) EXPECT_LT(bar[i], bar[i - 1]);
    // One step is worth 0.0667 of the bar, so the last value may lie up to one step from empty;
    // the time check below allows one step likewise.
    EXPECT_NEAR(bar.back(), 0.0f, 0.07f);
    EXPECT_NEAR(player().totaltime, 0.3f, 0.021f);
    EXPECT_EQ(fuelEnds, 1);
    EXPECT_EQ(state(), PlayerState::FuelEnd);
    EXPECT_FALSE(scene.player->jetpackTrail[0].Get()->activeSelf());
    // Releasing in FuelEnd keeps it; pressing again fires nothing.
    Pointer(false);
    Frame();
    EXPECT_EQ(state(), PlayerState::FuelEnd);
    Pointer(true);
    Frame();
    EXPECT_EQ(state(), PlayerState::FuelEnd);
    // Copied as a number: bar is a reference to the HUD's list and would grow along with any new
    // entry.
    const std::size_t bars = bar.size();
    Frame();
    EXPECT_EQ(bar.size(), bars) << "no fuel burnt after the end";
}

TEST_F(Run, TheJetpacksSoundLoopsWhileItFires) {
    Build();
    Launch();
    ASSERT_TRUE(Until([this] { return state() == PlayerState::CanUseJetpack; }, 5));
    Pointer(true);
    Frame();
    ASSERT_EQ(state(), PlayerState::UsingJetPack);
    const engine::AudioSource* jet = player().WaterJetPack.Get();
    ASSERT_NE(jet, nullptr);
    // A firing longer than the clip keeps sounding: the channel wraps instead of falling silent.
    EXPECT_TRUE(jet->loop());
    EXPECT_TRUE(jet->isPlaying());
}

// The event is static and can be raised without a HUD firing it. Raised while the controller is
// disabled it must change nothing, and enabling the controller must make it listen again.
TEST_F(Run, TheHudsFuelEndReachesTheControllerOnlyWhileItIsEnabled) {
    Build();
    Launch();
    // One step takes the state from Launch to CanUseJetpack, the state the first check expects to
    // be kept.
    Frame();
    player().enabled(false);
    Zephyrcraft::RunHud::OnFuelEnd.Invoke();
    EXPECT_EQ(state(), PlayerState::CanUseJetpack);
    player().enabled(true);
    Zephyrcraft::RunHud::OnFuelEnd.Invoke();
    EXPECT_EQ(state(), PlayerState::FuelEnd);
}

TEST_F(Run, AReleaseAndANewPressGoOnFromTheFuelLeft) {
    Build();
    // Long enough that the few steps burnt here do not reach the end. Three steps make 0.06 s, the
    // released frames add nothing, and the next press makes it 0.08 s, which leaves the bar at 1 -
    // 0.08 = 0.92.
    scene.boost->jetpackFuelTime = 1.0f;
    Launch();
    Frame();
    Pointer(true);
    Frame(); Frame(); Frame();
    EXPECT_EQ(state(), PlayerState::UsingJetPack);
    Pointer(false);
    Frame();
    EXPECT_EQ(state(), PlayerState::CanUseJetpack);
    EXPECT_NEAR(player().totaltime, 0.06f, 1e-4f);
    Frame();
    Pointer(true);
    Frame();
    EXPECT_EQ(state(), PlayerState::UsingJetPack);
    EXPECT_NEAR(player().totaltime, 0.08f, 1e-4f);
    EXPECT_NEAR(scene.hud->fuel.back(), 0.92f, 1e-4f);
}

TEST_F(Run, HoldingTheScreenOnTheRampOrOnTheGroundNeverFires) {
    Build();
    Pointer(true);
    player().TapToStartButton();
    Frame();
    player().TapIvaluation(LaunchType::Ok);
    player().StartCoroutine(player().StartSlide());
    // Held from before the slide: the state stays Reset until the launch, no fuel goes.
    ASSERT_TRUE(Until([this] { return !player().bTargetReady; }));
    EXPECT_EQ(std::find(states.begin(), states.end(), "UsingJetPack"), states.end());
    // Released as soon as the launch is seen, so the flight itself burns no fuel through a held
    // screen.
    Pointer(false);
    Frame();
    ASSERT_TRUE(Until([this] { return Landed(); }));
    // Remembered after landing, so that the 30 held frames on the ground show any fuel they would
    // burn.
    const float used = player().totaltime;
    Pointer(true);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(state(), PlayerState::Grounded);
    EXPECT_FLOAT_EQ(player().totaltime, used);
    EXPECT_EQ(vibrations, 0);
}

TEST_F(Run, ALandingAfterTheFuelRanOutStaysGrounded) {
    // The fuel passes its time in the last held step and the screen is held again on the ground:
    // the landed character keeps its state.
    Build();
    // Two steps reach 0.04 s and the third 0.06 s, so the time is passed in the last held step and
    // the release comes before a further step could end the fuel.
    scene.boost->jetpackFuelTime = 0.05f;
    Launch();
    Frame();
    Pointer(true);
    Frame(); Frame(); Frame();
    Pointer(false);
    Frame();
    // This and the next check confirm the special situation: the time is used up, yet the end has
    // not been handled. The press on the ground is then the first chance to handle it.
    ASSERT_GE(player().totaltime, 0.05f);
    ASSERT_FALSE(player().fuelEnded);
    ASSERT_TRUE(Until([this] { return Landed(); }));
    Pointer(true);
    Frame(); Frame();
    EXPECT_EQ(state(), PlayerState::Grounded);
}

TEST_F(Run, TheScoreRoundsHalvesToEvenAndTheWorldEndsPast22100) {
    struct Case {
        float z, score;
        bool message;
    };
    // The message goes by the rounded score: 22100.5 rounds to the even 22100 and shows nothing,
    // while 22101 does. The pairs 2.5 to 2 and 3.5 to 4 show ties going to the even neighbour, not
    // upward.
    const Case cases[] = {
        {22100.0f, 22100.0f, false}, {22100.5f, 22100.0f, false}, {22101.0f, 22101.0f, true},
        {22101.5f, 22102.0f, true},  {2.5f, 2.0f, false},         {3.5f, 4.0f, false},
    };
    Build();
    Launch();
    // Kinematic, so gravity does not move the body from the z each case sets; the height of 500
    // keeps it clear of the ground and of a landing.
    scene.body->isKinematic(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        // The counter adds up over the frames, so it restarts for each case.
        scene.hud->completeWorldTextShown = 0;
        scene.body->position({0.0f, 500.0f, c.z});
        scene.body->velocity(Vector3(0.0f));
        Frame();
        EXPECT_FLOAT_EQ(player().score, c.score);
        EXPECT_FLOAT_EQ(scene.hud->score, c.score);
        EXPECT_EQ(scene.hud->completeWorldTextShown > 0, c.message);
    }
}

TEST_F(Run, TheBestScoreMarkerHidesOnlyPastTheStoredBest) {
    // Stored before Build, because the marker takes its z from the saved best while the scene
    // wakes.
    engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, 50.0f);
    Build();
    EXPECT_EQ(scene.bestScore->transform().position(), Vector3(runtest::RunLayout::kRest.x, 5.5f, 50.0f));
    Launch();
    scene.body->isKinematic(true);
    scene.body->velocity(Vector3(0.0f));
    // 50.2 scores 50, equal to the stored best, so the marker stays. The next position scores 51
    // and hides it.
    scene.body->position({0.0f, 500.0f, 50.2f});
    Frame();
    EXPECT_TRUE(scene.bestScore->activeSelf()) << "equal";
    scene.body->position({0.0f, 500.0f, 51.0f});
    Frame();
    EXPECT_FALSE(scene.bestScore->activeSelf()) << "greater";
}

// The stored best, the unrounded z where the run ends, whether that counts as a new best, and the
// value the save must hold afterwards.
struct BestCase {
    float stored, endZ;
    bool best;
    float kept;
};
class BestTest : public Run, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestTest, TakesTheUnroundedEndOfTheRun) {
    const BestCase& c = GetParam();
    engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, c.stored);
    Build();
    // Landing puts the end of the slide-out 50 further on.
    auto moveLanding = PlayerController::OnGroundedCharacter.Subscribe(
        [this, &c] { scene.body->position({0.0f, scene.body->position().y, c.endZ - 50.0f}); });
    Launch();
    ASSERT_TRUE(Until([this] { return gameOverScore >= 0.0f; }));
    EXPECT_NEAR(scene.body->position().z, c.endZ, 1e-3f);
    EXPECT_EQ(events.back(),
              "gameover " + std::to_string(static_cast<int>(std::nearbyint(c.endZ))) + (c.best ? " best" : ""));
    // The comparison takes the raw end but the save takes the rounded one: 100.3 beats 100 and
    // stores 100 again, while 100.6 does not beat 101 although it displays as 101. The default of
    // -1 tells a missing key from a stored 0.
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(Constant::BEST_SCORE, -1.0f), c.kept);
    if (c.best) {
        EXPECT_EQ(scene.bestScore->transform().position(), Vector3(0.0f, 5.5f, scene.body->position().z));
        EXPECT_EQ(scene.menu->bestDistanceText.Get()->text(), Zephyrcraft::GeneralNumber(std::nearbyint(c.endZ)) + "m");
    }
}
INSTANTIATE_TEST_SUITE_P(Run, BestTest,
                         ::testing::Values(BestCase{100.0f, 100.3f, true, 100.0f},   // stored rounded: 100 again
                                           BestCase{101.0f, 100.6f, false, 101.0f},  // rounds to 101, ends short
                                           BestCase{0.0f, 0.4f, true, 0.0f}));       // fresh: anything beyond 0

TEST_F(Run, ASecondGroundContactReplaysTheTriggerButNotTheSlideOut) {
    Build();
    Launch();
    // Waits until the first slide-out is over; only then does a further move of the body mean a
    // second one.
    ASSERT_TRUE(Until([this] { return gameOverScore >= 0.0f; }));
    // Something tagged "Ground" drops on the waiting character.
    scene.player->characterAnimator.Get()->TriggerToPlayAnimation("Idle");
    engine::GameObject& clod = world().CreateGameObject("Clod");
    clod.tag("Ground");
    // The box starts 1.75 clear of the ball (2.5 less the radius 0.5 and the half size 0.25) and
    // falls in about 0.6 s, or 30 frames. That and the 10 steps below fit within the 2.5 s before
    // a run without unlocks resets.
    clod.transform().position(scene.body->position() + Vector3(0.0f, 2.5f, 0.0f));
    clod.AddComponent<engine::BoxCollider>().size({0.5f, 0.5f, 0.5f});
    clod.AddComponent<engine::Rigidbody>();
    const Vector3 at = scene.body->position();
    ASSERT_TRUE(Until([this] { return scene.player->characterAnimator.Get()->previousTrigger == "IsGrounded"; }, 60));
    EXPECT_EQ(std::count(events.begin(), events.end(), "grounded"), 1);
    Step(10);
    EXPECT_NEAR(scene.body->position().z, at.z, 1e-3f) << "no second slide-out";
    EXPECT_EQ(Count("SessionLength"), 1);
}

// A milestone at 1e9 lies beyond any landing and so stays locked. The reset delay is counted in
// seconds from the game over.
struct RevealCase {
    const char* name;
    float gearAt, jetpackAt;
    int gears, jetpacks;  // collected after the reveal
    float resetAfter;
};
class Reveal : public Run, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(Reveal, UnlocksWhatTheRunPassedAndResetsAfterItsDelay) {
    const RevealCase& c = GetParam();
    const engine::Color yellow{1.0f, 0.8f, 0.2f, 0.05f}, pink{0.7f, 0.1f, 0.4f, 0.05f};
    // Set before Build, which copies these lists into the milestones.
    scene.gearAt[0] = c.gearAt;
    scene.jetpackAt[0] = c.jetpackAt;
    Build();
    Launch();
    ASSERT_TRUE(Until([this] { return gameOverScore >= 0.0f; }));
    const float scoredAt = world().time().time();
    const Vector3 at = scene.body->position();
    const bool any = c.gears + c.jetpacks > 0;
    EXPECT_EQ(scene.gearBox->activeSelf(), any);
    if (any) {
        EXPECT_EQ(scene.gearBox->transform().position(), Vector3(at.x + 3.0f, -3.5f, at.z + 4.0f));
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0), c.gears);
    if (c.gears && c.jetpacks) {
        // The jetpack follows the gear 6 s later.
        EXPECT_EQ(scene.boxParticles->main().startColor, yellow);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0), 0);
        // 400 frames are 8 s, enough for the 6 s gap. The 0.03 allowed below is a little more than
        // one frame.
        ASSERT_TRUE(Until([] { return engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0) == 1; }, 400));
        EXPECT_NEAR(world().time().time() - scoredAt, 6.0f, 0.03f);
        EXPECT_TRUE(scene.boxAnimator->IsTriggerSet("JetCollect"));
        EXPECT_EQ(scene.player->characterAnimator.Get()->previousTrigger, "JetCollectedAfterGear");
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0), c.jetpacks);
    if (any) {
        // The box keeps the colour of the last item revealed, so pink wins when both were
        // unlocked.
        EXPECT_EQ(scene.boxParticles->main().startColor, c.jetpacks ? pink : yellow);
    }
    ASSERT_TRUE(Until([this] { return state() == PlayerState::Reset; }, 700));
    EXPECT_NEAR(world().time().time() - scoredAt, c.resetAfter, 0.03f);
    EXPECT_FALSE(scene.gearBox->activeSelf());
    EXPECT_EQ(Count("GearUnlocked"), c.gears);
    EXPECT_EQ(Count("JetpackUnlocked"), c.jetpacks);
}
INSTANTIATE_TEST_SUITE_P(Run, Reveal,
                         ::testing::Values(RevealCase{"both", 60.0f, 60.0f, 1, 1, 10.0f},
                                           RevealCase{"gear", 60.0f, 1e9f, 1, 0, 4.5f},
                                           RevealCase{"jetpack", 1e9f, 60.0f, 0, 1, 4.5f},
                                           RevealCase{"none", 1e9f, 1e9f, 0, 0, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run's unlock and its best distance are saved together: a game killed as the second of them
// goes out leaves neither in the file, never the gear without the distance that earned it.
TEST_F(Run, ARunsUnlockAndBestDistanceAreSavedTogether) {
    testsupport::TempDir dir("zc_run_save");
    scene.gearAt[0] = 60.0f;
    // The child gets its own copy of the fixture and plays the run, so it can die in the middle of
    // saving while the parent survives to open the file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto store = std::shared_ptr<engine::Preferences>(engine::Preferences::Open(dir / "save.db"));
            // Replaces the in-memory save from the constructor, and must come before Build so the
            // whole run uses the file.
            engine::PlayerPrefs::Use(store);
            int rows = 0;
            // Used as a probe: returning false lets the write go on. On the second of the two
            // keys, whichever it is, the process ends before that write is done.
            store->SetWriteFault([&rows](std::string_view key) {
                const bool scoring = key == Constant::COLLECTED_GEAR || key == Constant::BEST_SCORE;
                if (scoring && ++rows == 2) _exit(0);  // killed between the two
                return false;
            });
            Build();
            Launch();
            Until([this] { return gameOverScore >= 0.0f; });
        } catch (...) {
            // The child leaves through _exit on each path, so it does not return into the test
            // runner or run the fixture's clean-up. The codes tell the parent what happened: 0 for
            // the intended kill, 3 for an exception, 4 for a run that did not write both keys.
            _exit(3);
        }
        _exit(4);  // the scoring never wrote both
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    auto saved = engine::Preferences::OpenReadOnly(dir / "save.db");
    EXPECT_EQ(saved->HasKey(Constant::COLLECTED_GEAR), saved->HasKey(Constant::BEST_SCORE));
    // Equality alone would also hold with both keys present; this pins down that the kill left
    // neither.
    EXPECT_FALSE(saved->HasKey(Constant::COLLECTED_GEAR));
}

struct VibrationCase {
    const char* setting;
    int heldSteps;
    int expected;
    // The 2 s timer falls on the step where its time is reached or, in float time, the next.
    int slack;
};
class Vibration : public Run, public ::testing::WithParamInterface<VibrationCase> {};

TEST_P(Vibration, EveryStepOfAFiringUntilReleaseOrTwoSecondsUnlessSwitchedOff) {
    const VibrationCase& c = GetParam();
    engine::PlayerPrefs::SetString(Constant::IS_VIBRATION_ON, c.setting);
    // The far target and steep angle keep the character in the air for the longest hold, 150 steps
    // or 3 s. The 5 s of fuel outlast it too, so only the release or the 2 s timer can stop the
    // vibration.
    Build(4000.0f);
    scene.boost->jetpackFuelTime = 5.0f;
    scene.ramp->launchAngle = 40.0f;
    Launch();
    Frame();
    // Restarted here so that only the hold is counted. 2 s at 0.02 s a step gives the 100 expected
    // of the long hold.
    vibrations = 0;
    Pointer(true);
    for (int i = 0; i < c.heldSteps; ++i) Frame();
    ASSERT_EQ(state(), PlayerState::UsingJetPack);
    Pointer(false);
    // Further frames after the release would raise the count if the vibration went on.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_NEAR(vibrations, c.expected, c.slack);
}
INSTANTIATE_TEST_SUITE_P(Run, Vibration,
                         ::testing::Values(VibrationCase{"True", 10, 10, 0},    // released after 10 steps
                                           VibrationCase{"True", 150, 100, 1},  // the 2 s timer ends it
                                           VibrationCase{"False", 10, 0, 0}));

// Every launch over the range the upgrades reach (angles 10 to 60 degrees, the target from its
// start to 500 upgrades of 80 further) leaves the ramp's end, lands on the ground in the plane of
// the track and slides out.
class Sweep : public Run, public ::testing::WithParamInterface<std::tuple<float, float>> {};

TEST_P(Sweep, TheLaunchLeavesTheRampAndLandsOnTheGround) {
    const auto [angle, targetZ] = GetParam();
    Build(targetZ);
    // Set after Build, which creates the ramp, and before Launch, whose tap turns the angle into a
    // velocity.
    scene.ramp->launchAngle = angle;
    Launch(LaunchType::Totally_Epic);
    EXPECT_NEAR(launchedAt.z, runtest::RunLayout::kRampEndZ, 3.0f);
    bool belowRamp = false;
    float offTrack = 0.0f;
    ASSERT_TRUE(Until([&] {
        const Vector3 p = scene.body->position();
        // The origin rides about 0.5 above the surface, so 0.5 below it means the body went
        // through the ramp. Beyond z = 1 the ramp has ended and falling below its line is
        // expected.
        belowRamp = belowRamp || (p.z < 1.0f && p.y < runtest::RunLayout::SurfaceY(p.z) - 0.5f);
        offTrack = std::max(offTrack, std::abs(p.x));
        // The cap of 100 on the upward part bounds the flight: returning to launch height takes
        // 200 / 9.81, about 20 s, well inside these 4000 frames of 0.02 s.
        return Landed();
    }, 4000));
    EXPECT_FALSE(belowRamp) << "the character fell off the ramp";
    // Landing jolts it by a few centimetres at most.
    EXPECT_LT(offTrack, 0.1f);
    EXPECT_GT(landedAt.z, 2.0f);
    // A hard landing sinks into the ground within a step before the contact stops it.
    EXPECT_NEAR(landedAt.y, runtest::RunLayout::kGroundTop + 0.5f, 1.0f) << "on the ground's top";
    ASSERT_TRUE(Until([this] { return state() == PlayerState::Reset; }, 400));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], "grounded");
}
INSTANTIATE_TEST_SUITE_P(Run, Sweep,
                         ::testing::Combine(::testing::Values(10.0f, 35.0f, 60.0f),
                                            ::testing::Values(100.0f, 4100.0f, 40100.0f)));

TEST_F(Run, TheCameraFollowsBesideAndAboveAndTiltsAtLaunchAndLanding) {
    Build();
    // Taken before the start, while the camera still stands where the scene put it: 4 above and 12
    // behind the waiting character.
    const Vector3 creationOffset = scene.followCamera->transform().position() - runtest::RunLayout::kRest;
    player().TapToStartButton();
    Step(80);  // the intro move hands over to the follow camera after 1.5 s
    ASSERT_TRUE(scene.followCamera->activeSelf());
    EXPECT_FALSE(scene.introCamera->activeSelf());
    EXPECT_NEAR(glm::distance(scene.follow->Offset(), creationOffset), 0.0f, 1e-4f);
    player().TapIvaluation(LaunchType::Ok);
    player().StartCoroutine(player().StartSlide());
    ASSERT_TRUE(Until([this] { return !player().bTargetReady; }));
    Step(30);
    // The launch replaces the sideways and height parts and keeps the distance behind from
    // creation.
    EXPECT_NEAR(glm::distance(scene.follow->Offset(), Vector3(1.5f, 8.0f, creationOffset.z)), 0.0f, 1e-4f);
    // Exactly, in the frame as drawn: not a physics step behind (a metre at launch speed).
    EXPECT_NEAR(glm::distance(scene.followCamera->transform().position() - scene.body->transform().position(),
                              Vector3(1.5f, 8.0f, creationOffset.z)), 0.0f, 1e-3f);
    EXPECT_NEAR(scene.followCamera->transform().eulerAngles().x, 25.0f, 0.01f);

    // Hidden and shown again in flight: back to the creation pose and offset.
    const engine::Quaternion creationTurn = engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    scene.followCamera->SetActive(false);
    scene.followCamera->SetActive(true);
    EXPECT_NEAR(glm::distance(scene.follow->Offset(), creationOffset), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(scene.followCamera->transform().rotation(), creationTurn)), 1.0f, 1e-5f);

    // Back beside and above at the next launch event; at landing only the height and tilt change.
    PlayerController::OnLaunchCharacter.Invoke();
    ASSERT_TRUE(Until([this] { return Landed(); }));
    Step(30);
    EXPECT_NEAR(glm::distance(scene.follow->Offset(), Vector3(1.5f, 8.0f, creationOffset.z)), 0.0f, 1e-4f);
    EXPECT_NEAR(scene.followCamera->transform().eulerAngles().x, 18.0f, 0.01f);
}

}  // namespace
