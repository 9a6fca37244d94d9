/*
 * Tests the swinging arrow that turns the moment of a tap into a launch type. Showing the tap area
 * starts the swing and allows one tap; the tap stops the swing, picks the band of the arrow's
 * angle, gives it to the player and starts a slide that ends in an analytics event. The tests set
 * the angle by hand, feed input frame by frame and read the result from the player, the log and
 * the recording HUD and analytics. Hiding and showing the tap area again stands for the next run.
 */
#include "game/player/arrow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/dev_shortcuts.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/game/player/run_scene.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using Zephyrcraft::Arrow;
using Zephyrcraft::Constant;
using Zephyrcraft::LaunchType;

// Indexes by the enum's value, so the strings must stay in the enum's order. It lets a failed
// comparison print names rather than numbers.
const char* Name(LaunchType t) {
    static const char* names[] = {"Totally_Epic", "Epic", "Awesome", "Ok", "None"};
    return names[static_cast<int>(t)];
}

// The run's scene with a tap area on its HUD: an arrow image (pivot at its left end) at the
// screen's centre, swinging while the area is shown.
class ArrowTest : public testsupport::ScreenFixture {
protected:
    // Preferences and analytics are put in place before the scene is built, so nothing in it meets
    // those of another test. The tap area is switched off before the arrow is added, which leaves
    // the first showing to each test.
    ArrowTest() {
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        Zephyrcraft::AnalyticsHandler::UseService(analytics);
        scene.Build(world());
        tapArea = &world().CreateGameObject("TapDetection", &scene.hud->gameObject(), std::make_unique<engine::RectTransform>());
        tapArea->SetActive(false);
        engine::GameObject& object = world().CreateGameObject("Arrow", tapArea, std::make_unique<engine::RectTransform>());
        rect = static_cast<engine::RectTransform*>(&object.transform());
        rect->pivot({0.0f, 0.5f});
        rect->sizeDelta({300.0f, 60.0f});
        object.AddComponent<engine::Image>();
        arrow = &object.AddComponent<Arrow>();
    }
    // Undoes the two settings of the constructor, so the next test does not inherit this one's
    // store or recorder.
    ~ArrowTest() override {
        Zephyrcraft::AnalyticsHandler::UseService(nullptr);
        engine::PlayerPrefs::Use(nullptr);
    }

    // Counts in frames of a sixtieth of a second. The added half rounds to the nearest frame: 0.35
    // s is 21 frames even if the product comes out just under 21.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    float Angle() const { return rect->localEulerAngles().z; }
    void Show(bool value) { tapArea->SetActive(value); }
    // A press of the primary pointer in the next frame, and its release in the one after.
    void Tap() {
        // The point lies well below the arrow at the screen's centre: a tap need not hit the arrow
        // to count.
        Pointer(true, {540, 300});
        Step();
        Pointer(false, {540, 300});
        Step();
    }
    // Counts whole-line matches among the info messages; tests call ClearLog first where earlier
    // lines would be counted too.
    int Lines(const std::string& line) const {
        const auto lines = Messages(engine::LogType::Info);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Finding the prefix at position 0 means the name starts with it; whatever follows the colon
    // is left open.
    bool SlideEventSent() const {
        return std::any_of(analytics->events.begin(), analytics->events.end(),
                           [](const auto& e) { return e.name.rfind("UsingJetpack: ", 0) == 0; });
    }

    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
    runtest::RunScene scene;
    engine::GameObject* tapArea = nullptr;
    engine::RectTransform* rect = nullptr;
    Arrow* arrow = nullptr;
};

// A band includes its lower edge: 9.99 is still Ok and 10 is Totally_Epic. The far end is the
// exception, as 180 itself is Ok and only an angle beyond it, such as 180.01, is Totally_Epic.
TEST(ArrowBands, EveryEdgeFallsInTheBandAboveIt) {
    struct Case {
        float angle;
        LaunchType type;
    };
    const Case cases[] = {{0.0f, LaunchType::Ok},       {9.99f, LaunchType::Ok},          {10.0f, LaunchType::Totally_Epic},
                          {19.99f, LaunchType::Totally_Epic}, {20.0f, LaunchType::Epic}, {44.99f, LaunchType::Epic},
                          {45.0f, LaunchType::Awesome}, {89.99f, LaunchType::Awesome},    {90.0f, LaunchType::Ok},
                          {180.0f, LaunchType::Ok},     {180.01f, LaunchType::Totally_Epic}, {270.0f, LaunchType::Totally_Epic},
                          {359.9f, LaunchType::Totally_Epic}};
    for (const Case& c : cases) EXPECT_STREQ(Name(Arrow::Band(c.angle)), Name(c.type)) << c.angle;
    // These are the texts the tap writes to the log, compared letter by letter; they differ from
    // the enum names, for instance in the space of "Totally Epic".
    EXPECT_STREQ(Arrow::BandLine(LaunchType::Ok), "Ok");
    EXPECT_STREQ(Arrow::BandLine(LaunchType::Totally_Epic), "Totally Epic");
    EXPECT_STREQ(Arrow::BandLine(LaunchType::Epic), "Epic");
    EXPECT_STREQ(Arrow::BandLine(LaunchType::Awesome), "Awsome");
}

// The tap reads the arrow's turn as the frame's update sees it (before the tweens of the frame).
TEST_F(ArrowTest, ATapAtAnEdgeGivesTheBandAboveItAndTheRestAt180IsOk) {
    struct Case {
        float angle;
        LaunchType type;
        const char* line;
    };
    const Case cases[] = {{10.0f, LaunchType::Totally_Epic, "Totally Epic"}, {20.0f, LaunchType::Epic, "Epic"},
                          {45.0f, LaunchType::Awesome, "Awsome"},           {90.0f, LaunchType::Ok, "Ok"},
                          {180.0f, LaunchType::Ok, "Ok"},                   {5.0f, LaunchType::Ok, "Ok"},
                          {300.0f, LaunchType::Totally_Epic, "Totally Epic"}};
    for (const Case& c : cases) {
        Show(true);
        Step();
        ASSERT_TRUE(arrow->canTap);
        // Set after the frame has run, so it replaces the swing's own angle and is what the press
        // in the next frame reads.
        rect->localEulerAngles({0.0f, 0.0f, c.angle});
        // Drops the lines of the earlier cases and of the first showing, so that exactly one of
        // each is expected below.
        ClearLog();
        Tap();
        EXPECT_FALSE(arrow->canTap);
        EXPECT_STREQ(Name(scene.player->launchType), Name(c.type)) << c.angle;
        EXPECT_EQ(Lines(c.line), 1) << c.angle;
        EXPECT_EQ(Lines("Tap,,,,,,,,,,,"), 1) << c.angle;
        // Hiding the area lets the next case's showing allow a tap again.
        Show(false);
    }
}

TEST_F(ArrowTest, ItSwingsOverTheTopThroughEveryBandAndATapStopsItWhereItIs) {
    Show(true);
    std::set<int> bands;
    // Both start outside the swing's range, so the first frame replaces them.
    float lowest = 360.0f, highest = -1.0f;
    // Sixty frames are one second, enough for the way up to 180 and back.
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        const float a = Angle();
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
        bands.insert(static_cast<int>(Arrow::Band(a)));
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(lowest, 2.0f) << "back near 0 after a second";
    EXPECT_LE(highest, 180.01f) << "never under the dial";
    EXPECT_GT(highest, 178.0f);
    EXPECT_EQ(bands.size(), 4u) << "Ok, Totally Epic, Epic and Awesome";
    // Stays put at 180 for a frame or so, then swings back: the far end is met exactly.
    Seconds(0.25f);
    const float before = Angle();
    // The arrow must be between its ends here, or standing still after the tap would not prove
    // that the swing had stopped.
    ASSERT_GT(before, 1.0f);
    ASSERT_LT(before, 179.0f);
    Tap();
    const float stopped = Angle();
    Seconds(1.0f);
    // Exact equality is meant: a single further step of the tween would change the angle.
    EXPECT_EQ(Angle(), stopped) << "the swing was killed where it was";
    EXPECT_FALSE(arrow->mySequence.IsActive());
    EXPECT_STREQ(Name(scene.player->launchType), Name(Arrow::Band(stopped)));
}

TEST_F(ArrowTest, ASecondTapInTheSameRunIsIgnored) {
    Show(true);
    Step();
    rect->localEulerAngles({0.0f, 0.0f, 30.0f});
    Tap();
    ASSERT_EQ(scene.player->launchType, LaunchType::Epic);
    // 60 degrees is in the Awesome band while the first tap was Epic at 30, so a second tap that
    // counted would change the type.
    rect->localEulerAngles({0.0f, 0.0f, 60.0f});
    ClearLog();
    Tap();
    EXPECT_EQ(scene.player->launchType, LaunchType::Epic);
    EXPECT_EQ(Lines("Tap,,,,,,,,,,,"), 0);
    EXPECT_NEAR(Angle(), 60.0f, 1e-3f) << "no new swing";
    // The next run swings again from where it stopped.
    Show(false);
    Show(true);
    Step(3);
    EXPECT_TRUE(arrow->canTap);
    // More than 60 shows that the new swing went on from the old angle and did not start again at
    // 0.
    EXPECT_GT(Angle(), 60.0f);
}

TEST_F(ArrowTest, TheFirstShowingOnAFreshInstallAnswersTheConsentOnce) {
    // A new empty store, so nothing written while the scene was built can answer for the first
    // showing.
    engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
    ASSERT_FALSE(engine::PlayerPrefs::HasKey(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP));
    // No frame is run in this test: the consent is answered within the showing itself. The log is
    // not cleared either, so the counts of "Tap" lines add up from 1 to 2.
    Show(true);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP), "True");
    EXPECT_EQ(Lines("Tap,,,,,,,,,,,"), 1);
    Show(false);
    Show(true);
    EXPECT_EQ(Lines("Tap,,,,,,,,,,,"), 1) << "later showings leave it alone";
    // A stored "False" is answered too.
    engine::PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "False");
    Show(false);
    Show(true);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP), "True");
    EXPECT_EQ(Lines("Tap,,,,,,,,,,,"), 2);
}

// The tap area hides as the slide's last step; the slide runs on the arrow and still finishes.
TEST_F(ArrowTest, TheSlideTheTapStartsFinishesAsItHidesTheTapArea) {
    Show(true);
    scene.hud->TapDetaction(true);
    Step();
    rect->localEulerAngles({0.0f, 0.0f, 50.0f});
    Tap();
    EXPECT_EQ(scene.hud->launchType, "Awesome");
    // The scene's HUD records; here its tap area is hidden as the real one would be.
    Seconds(1.0f);
    // One second after the tap the slide is still under way; it ends within the next 0.35 s.
    EXPECT_TRUE(tapArea->activeSelf());
    EXPECT_FALSE(SlideEventSent());
    Seconds(0.35f);
    EXPECT_FALSE(scene.hud->tapDetaction);
    EXPECT_EQ(scene.hud->launchType, "");
    EXPECT_TRUE(SlideEventSent()) << "the slide's last step ran";
    // With the slide over, the body is handed back to the physics.
    EXPECT_FALSE(scene.body->isKinematic());
}

TEST_F(ArrowTest, TheDevelopmentKeysLaunchWithTheirTypeTapOrNot) {
    struct Case {
        engine::KeyCode key;
        LaunchType type;
    };
    world().Extension<Zephyrcraft::DevShortcuts>().enabled = true;
    Show(true);
    Step();
    for (const Case& c : {Case{engine::KeyCode::T, LaunchType::Totally_Epic}, Case{engine::KeyCode::E, LaunchType::Epic},
                          Case{engine::KeyCode::A, LaunchType::Awesome}, Case{engine::KeyCode::O, LaunchType::Ok}}) {
        // Press and release take a frame each, so every case is a new key press. Each replaces the
        // launch type left by the one before.
        input().QueueKey(c.key, true);
        Step();
        input().QueueKey(c.key, false);
        Step();
        EXPECT_STREQ(Name(scene.player->launchType), Name(c.type));
    }
    EXPECT_TRUE(arrow->canTap) << "the keys leave the tap alone";
    // Longer than the slide, so its closing event must have been sent.
    Seconds(1.4f);
    EXPECT_TRUE(SlideEventSent());
}

// A player's Ok tap stays Ok whatever keys follow; only a game started for development takes them.
TEST_F(ArrowTest, ThePlayersKeysLaunchNothingUnlessTheDevelopmentKeysAreOn) {
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "development keys on" : "a player's game");
        world().Extension<Zephyrcraft::DevShortcuts>().enabled = dev;
        // Hiding first makes the showing below a new one in the second pass too, where the area is
        // still up and its tap used.
        Show(false);
        Step();
        Show(true);
        Step();
        rect->localEulerAngles({0.0f, 0.0f, 5.0f});
        Tap();
        ASSERT_STREQ(Name(scene.player->launchType), "Ok");
        // A comes last, so with the keys on the type ends as Awesome; with them off the 5 degree
        // tap keeps it Ok.
        for (const engine::KeyCode key : {engine::KeyCode::T, engine::KeyCode::E, engine::KeyCode::A}) {
            input().QueueKey(key, true);
            Step();
            input().QueueKey(key, false);
            Step();
        }
        EXPECT_STREQ(Name(scene.player->launchType), dev ? "Awesome" : "Ok");
    }
}

TEST_F(ArrowTest, TheTurnedArrowIsHitWhereItIsDrawn) {
    Show(true);
    // Stops the swing where it is, so that it cannot overwrite the angle set below.
    arrow->mySequence.Kill(false);
    arrow->GetComponent<engine::Image>()->raycastTarget(true);
    // The screen is shown; the turned arrow points straight up from the centre.
    scene.hud->GetComponent<engine::CanvasGroup>()->alpha(1.0f);
    scene.hud->GetComponent<engine::CanvasGroup>()->blocksRaycasts(true);
    rect->localEulerAngles({0.0f, 0.0f, 90.0f});
    Step();
    auto& ui = world().Extension<engine::UiSystem>();
    const engine::Graphic* image = arrow->GetComponent<engine::Image>();
    // The arrow is 300 long from its pivot at (540, 960), so upright it reaches past 1200.
    EXPECT_EQ(ui.Raycast({540, 1200}), image) << "along the turned arrow";
    // 160 to the right is within the length of an arrow lying flat, but an upright one reaches
    // only 30 to either side.
    EXPECT_NE(ui.Raycast({700, 960}), image) << "where it would lie unturned";
}

}  // namespace
