/*
 * Drives the run HUD through its setters and reads back the texts, colours, active flags and
 * positions they leave on the widgets. The fixture builds the whole game canvas and keeps a
 * pointer to its HUD, so a test can call a setter straight away. What belongs to a screen entry,
 * such as the tap area or the banner's once-per-run rule, needs LoadScreen on the canvas
 * controller first, then enough frames for the entry to finish. Timed effects are followed by
 * running a set number of frames between checks.
 */
#include "game/screens/ui_hud.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/scenes/game_canvas.hpp"
#include "game/screens/count_down_text_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using Zephyrcraft::UiHud;

// The HUD as the game builds it from assets/screens/Hud.json, headless, over a save whose consent
// is answered.
class UiHudTest : public testsupport::ScreenFixture {
protected:
    UiHudTest() {
        // The save goes in before the canvas is built, so whatever the screens read while being
        // built comes from it.
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Zephyrcraft::Constant::TRUE);
        canvas = Zephyrcraft::BuildGameCanvas(world(), {});
        hud = canvas.hud;
        Step();
    }
    // PlayerPrefs is static, so the save is taken out again and does not reach the next test.
    ~UiHudTest() override { engine::PlayerPrefs::Use(nullptr); }

    // Runs s seconds at sixty frames a second. Adding a half rounds to the nearest frame: 0.15 s
    // gives 9.5, cut to 9, and a product that lands just under a whole number does not lose a
    // frame.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    engine::Text& Rating() { return *hud->launchTypeText.Get(); }
    engine::RectTransform& Marker() { return *hud->topImage.Get(); }

    Zephyrcraft::GameCanvas canvas;
    UiHud* hud = nullptr;
};

TEST_F(UiHudTest, TheViewHasEveryWidgetItDrives) {
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->scoreText.Get(), nullptr);
    EXPECT_NE(hud->launchTypeText.Get(), nullptr);
    EXPECT_NE(hud->completeWorldText.Get(), nullptr);
    EXPECT_NE(hud->jetpackFillbar.Get(), nullptr);
    EXPECT_NE(hud->topImage.Get(), nullptr);
    EXPECT_NE(hud->jetpack.Get(), nullptr);
    EXPECT_NE(hud->tapDetection.Get(), nullptr);
    ASSERT_NE(hud->countDownText.Get(), nullptr);
    EXPECT_NE(hud->countDownText.Get()->GetComponent<Zephyrcraft::CountDownTextAnimation>(), nullptr);
    // The cast starts from the CanvasView base and must reach RunHud at run time, so code that
    // holds the screen only as a view can still find the run's HUD.
    EXPECT_EQ(dynamic_cast<Zephyrcraft::RunHud*>(static_cast<Lumenfox::CanvasView*>(hud)), hud);
}

TEST_F(UiHudTest, TheScoreIsTheGeneralNumberWithMetres) {
    hud->Score(1250.0f);
    EXPECT_EQ(hud->scoreText.Get()->text(), "1250m");
    hud->Score(12.5f);
    EXPECT_EQ(hud->scoreText.Get()->text(), "12.5m");
    hud->Score(0.0f);
    EXPECT_EQ(hud->scoreText.Get()->text(), "0m");
}

TEST_F(UiHudTest, EachRatingHasItsColourAndOtherTextsKeepTheLastOne) {
    struct Case {
        const char* text;
        int r, g, b;
    };
    // The table is in 0 to 255 steps while the widget holds 0 to 1, so each channel is scaled back
    // up before comparing; the small tolerance covers float rounding, as in 107 / 255 * 255.
    for (const Case& c : {Case{"Totally Epic!!!", 255, 107, 249}, Case{"Epic", 0, 234, 56}, Case{"Awesome", 255, 239, 63},
                          Case{"Ok", 162, 250, 255}}) {
        hud->LaunchType(c.text);
        EXPECT_EQ(Rating().text(), c.text);
        const engine::Color colour = Rating().color();
        EXPECT_NEAR(colour.r * 255.0f, c.r, 0.01f) << c.text;
        EXPECT_NEAR(colour.g * 255.0f, c.g, 0.01f) << c.text;
        EXPECT_NEAR(colour.b * 255.0f, c.b, 0.01f) << c.text;
        EXPECT_EQ(colour.a, 1.0f) << c.text;
    }
    // "Ok" is last in the table, so (162, 250, 255) is the colour that the two unmatched texts
    // below must leave in place.
    const engine::Color ok = Rating().color();
    hud->LaunchType("");
    EXPECT_EQ(Rating().text(), "");
    EXPECT_EQ(Rating().color(), ok);
    hud->LaunchType("Totally Epic");  // not the HUD text of any rating
    EXPECT_EQ(Rating().text(), "Totally Epic");
    EXPECT_EQ(Rating().color(), ok);
}

TEST_F(UiHudTest, TheFuelMarkerRidesTheTopOfTheFillByTheUnlimitedValue) {
    struct Case {
        float value;
        float fill;
        bool shown;
        float y;
    };
    const float x = Marker().localPosition().x;
    // The height is -515 + 655 * value with no clamping, while the fill is clamped to 0 to 1. A
    // value of 1.5 fills the bar to 1 but puts the marker at -515 + 982.5 = 467.5; -0.2 gives -646
    // with the marker hidden.
    for (const Case& c : {Case{1.0f, 1.0f, true, 140.0f}, Case{0.0f, 0.0f, false, -515.0f}, Case{0.5f, 0.5f, true, -187.5f},
                          Case{1.5f, 1.0f, true, 467.5f}, Case{-0.2f, 0.0f, false, -646.0f}}) {
        hud->FillFuelBar(c.value);
        EXPECT_EQ(hud->jetpackFillbar.Get()->fillAmount(), c.fill) << c.value;
        EXPECT_EQ(Marker().gameObject().activeSelf(), c.shown) << c.value;
        EXPECT_NEAR(Marker().localPosition().y, c.y, 1e-3f) << c.value;
        EXPECT_EQ(Marker().localPosition().x, x) << c.value;
    }
}

// The marker's travel (-515 empty, 140 full) is the fill bar's extent on the shipped layout.
TEST_F(UiHudTest, TheGaugesBarSpansTheMarkersTravel) {
    canvas.controller->LoadScreen("Hud", true);
    Seconds(1.0f);  // the entry's pop is over
    const engine::Rect bar = static_cast<engine::RectTransform&>(hud->jetpackFillbar.Get()->transform()).screenRect();
    hud->FillFuelBar(1.0f);
    Step();
    const engine::Rect full = Marker().screenRect();
    // A rect's y is its lower edge, so y + height is the top of the bar, where the marker's centre
    // must stand when full.
    EXPECT_NEAR(full.y + full.height / 2, bar.y + bar.height, 0.5f);
    // Zero would hide the marker, so a sliver of fuel is used. It lifts the marker 0.655 units
    // above -515, which the wider tolerance below allows for.
    hud->FillFuelBar(0.001f);
    Step();
    const engine::Rect empty = Marker().screenRect();
    EXPECT_NEAR(empty.y + empty.height / 2, bar.y, 1.0f);
    EXPECT_NEAR(bar.x + bar.width / 2, full.x + full.width / 2, 0.5f) << "the marker stands on the bar";
}

TEST_F(UiHudTest, TheWorldCompleteBannerShowsOncePerRun) {
    engine::GameObject& banner = *hud->completeWorldText.Get();
    auto* play = banner.GetComponent<Lumenfox::Tweening::CTweenAnimation>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->Id, "Play");
    EXPECT_FALSE(hud->CompleteWorldText());
    hud->CompleteWorldText(true);
    EXPECT_TRUE(banner.activeSelf());
    EXPECT_TRUE(hud->CompleteWorldText());
    Seconds(0.3f);
    // No frame runs between this reading and the comparison after the second write, so a
    // difference could come only from that write.
    const engine::Vector3 pulsing = banner.transform().localScale();
    EXPECT_GT(pulsing.x, 1.0f) << "its Play tween runs";
    // A second write in the same run does nothing: it does not restart the tween.
    hud->CompleteWorldText(true);
    EXPECT_EQ(banner.transform().localScale(), pulsing);
    // Hiding the banner by hand separates the once-per-run memory from the object's active flag:
    // the next write must be refused although the banner is not showing.
    banner.SetActive(false);
    hud->CompleteWorldText(true);
    EXPECT_FALSE(banner.activeSelf()) << "shown once in this run already";

    // A new run's entry lets it show again.
    canvas.controller->LoadScreen("Hud", true);
    Seconds(1.0f);
    EXPECT_FALSE(hud->CompleteWorldText());
    hud->CompleteWorldText(true);
    EXPECT_TRUE(banner.activeSelf());

    // Without a banner nothing happens.
    hud->completeWorldText = nullptr;
    // The flag is cleared by hand so that the call is not stopped by the once-per-run rule before
    // it meets the missing banner.
    hud->isShownCompleteWorldText = false;
    hud->CompleteWorldText(true);
    EXPECT_FALSE(hud->CompleteWorldText());
}

TEST_F(UiHudTest, TheEntryShowsTheTapAreaAndTheJetpackFollowsItsProperty) {
    EXPECT_FALSE(hud->tapDetection.Get()->activeSelf());
    canvas.controller->LoadScreen("Hud", true);
    Seconds(1.0f);
    EXPECT_TRUE(hud->tapDetection.Get()->activeSelf());
    hud->TapDetaction(false);
    EXPECT_FALSE(hud->tapDetection.Get()->activeSelf());
    hud->CanUseJetpack(true);
    EXPECT_TRUE(hud->jetpack.Get()->activeSelf());
    hud->CanUseJetpack(false);
    EXPECT_FALSE(hud->jetpack.Get()->activeSelf());
}

TEST_F(UiHudTest, TheTapPromptShrinksInHoldsFadesAndHidesItselfAndReplays) {
    engine::GameObject& prompt = *hud->countDownText.Get();
    engine::Text& text = *prompt.GetComponent<engine::Text>();
    // The first pass ends hidden, at scale 2 and alpha 0; the second proves that a new showing
    // resets all of that.
    for (int replay = 0; replay < 2; ++replay) {
        hud->StartCountDown(true);
        EXPECT_EQ(text.text(), "Tap");
        EXPECT_EQ(prompt.transform().localScale(), engine::Vector3(12.0f)) << replay;
        Seconds(0.15f);
        // The scale goes from 12 to 2 in 0.3 s, so half way is 7. One frame moves it by about
        // 0.56, so the tolerance is less than a frame.
        EXPECT_NEAR(prompt.transform().localScale().x, 7.0f, 0.4f) << "linear: half way at 0.15 s";
        EXPECT_GT(text.color().a, 0.3f);
        EXPECT_LT(text.color().a, 1.0f);
        Seconds(0.2f);
        EXPECT_EQ(prompt.transform().localScale(), engine::Vector3(2.0f));
        EXPECT_EQ(text.color().a, 1.0f);
        Seconds(0.2f);  // 0.55 s: the hold is over, the fade-out has begun
        EXPECT_TRUE(prompt.activeSelf());
        EXPECT_LT(text.color().a, 1.0f);
        Seconds(0.2f);  // 0.75 s
        EXPECT_FALSE(prompt.activeSelf()) << replay;
        EXPECT_EQ(text.color().a, 0.0f);
    }
    // Hidden half way, the prompt replays from the start when shown again.
    hud->StartCountDown(true);
    Seconds(0.4f);
    hud->StartCountDown(false);
    hud->StartCountDown(true);
    EXPECT_EQ(prompt.transform().localScale(), engine::Vector3(12.0f));
    // This is 0.9 s after the first showing began, past the 0.75 s by which it would have hidden
    // the prompt, but only 0.5 s into the replay.
    Seconds(0.5f);
    EXPECT_TRUE(prompt.activeSelf()) << "the first showing's fade-out does not hide the replay";
    Seconds(0.3f);
    EXPECT_FALSE(prompt.activeSelf());
}

}  // namespace
