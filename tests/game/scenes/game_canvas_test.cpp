/*
 * Builds the whole game canvas without a display and checks what the game relies on: objects named
 * after the enumeration members, views and upgrade tracks tied to their own widgets, and controls
 * that stay on screen, apart and pressable. Each test calls BuildGameCanvas itself, and the
 * helpers then search the resulting object tree by name. One fixture points the builder at a
 * private copy of the layout files, spoils one file at a time and expects an exception that names
 * the problem before any object exists. The preference store, the window size and the asset folder
 * variable are shared by the process, so the tests put them back.
 */
#include "game/scenes/game_canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/screen.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/offline_bonus_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/screens/ui_exit_popup.hpp"
#include "game/screens/ui_hud.hpp"
#include "game/screens/ui_main_menu.hpp"
#include "game/screens/ui_no_ad.hpp"
#include "game/screens/ui_offline_earning.hpp"
#include "game/screens/ui_personalize_ad.hpp"
#include "game/screens/ui_rate_us.hpp"
#include "game/screens/ui_settings.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"
#include "lumenfox/gui/e_exit_popup.hpp"
#include "lumenfox/gui/e_game_over.hpp"
#include "lumenfox/gui/e_main_menu.hpp"
#include "lumenfox/gui/e_no_ad_popup.hpp"
#include "lumenfox/gui/e_offline_earning.hpp"
#include "lumenfox/gui/e_personalize_ad.hpp"
#include "lumenfox/gui/e_rate_us.hpp"
#include "lumenfox/gui/e_settings.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"
#include "services/ads/house_ad_network.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using namespace Lumenfox::GUI::Assembly::Gameplay;
using Lumenfox::Tweening::CTweenAnimation;

// The shipped canvas, built headless on the 1080 x 1920 reference screen over an in-memory save
// whose consent is answered (so that nothing opens a popup by itself).
class GameCanvasTest : public testsupport::ScreenFixture {
protected:
    // The store is put in place before a test body can build anything, so the canvas finds the
    // consent already answered. The addresses are sample values that a later test compares with
    // what the views received.
    GameCanvasTest() {
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Zephyrcraft::Constant::TRUE);
        settings.termsOfServiceUrl = "https://zephyrcraft.example/terms";
        settings.privacyPolicyUrl = "https://zephyrcraft.example/privacy";
        settings.adNetworkPrivacyUrl = "https://ads.zephyrcraft.example/privacy";
        settings.storeUrl = "https://zephyrcraft.example/store";
        settings.versionTag = "test";
    }
    // The store is held statically and would outlive the fixture, so it is detached here and the
    // next test starts with its own.
    ~GameCanvasTest() override { engine::PlayerPrefs::Use(nullptr); }

    // Searches depth first below the root, testing a child before that child's own subtree; the
    // root itself is not tested. With several objects of one name the first in this order wins, so
    // callers start from a screen to tell its "YesButton" from another screen's. Returns null when
    // nothing matches.
    static engine::GameObject* Find(engine::GameObject& root, std::string_view name) {
        for (engine::GameObject* child : root.children()) {
            if (child->Name() == name) return child;
            if (engine::GameObject* found = Find(*child, name)) return found;
        }
        return nullptr;
    }
    // Works on canvas.root, so the canvas must be built first. The object's name is the text of
    // the enumeration member.
    engine::GameObject& ScreenObject(ECanvasScreen screen) {
        engine::GameObject* object = Find(*canvas.root, ToString(screen));
        EXPECT_NE(object, nullptr) << ToString(screen);
        return *object;
    }
    // Takes the member list of any button enumeration that has a ToString. A screen that has not
    // been opened is transparent but not inactive, so its buttons count as active in the hierarchy
    // here.
    template <class Members>
    void ExpectButtons(ECanvasScreen screen, const Members& members) {
        engine::GameObject& object = ScreenObject(screen);
        for (auto member : members) {
            engine::GameObject* button = Find(object, ToString(member));
            ASSERT_NE(button, nullptr) << ToString(screen) << " has no " << ToString(member);
            EXPECT_NE(button->GetComponent<engine::Button>(), nullptr) << ToString(member);
            EXPECT_TRUE(button->activeInHierarchy()) << ToString(member);
        }
    }

    // Passed to the builder by each test, and read again afterwards to check that the values
    // arrived in the views.
    Zephyrcraft::GameSettings settings;
    // Empty until a test assigns the builder's result. The broken layout tests leave it empty,
    // since their builds must fail.
    Zephyrcraft::GameCanvas canvas;
};

TEST_F(GameCanvasTest, EveryScreenAndButtonBearsItsMemberNameAndNoScreenOpensByItself) {
    canvas = Zephyrcraft::BuildGameCanvas(world(), settings);
    // Opening is the game manager's: the builder opens nothing.
    ASSERT_NE(canvas.controller, nullptr);
    EXPECT_TRUE(canvas.controller->ActiveCanvas().empty());
    ASSERT_NE(canvas.root, nullptr);
    EXPECT_EQ(canvas.root->Name(), "Canvas");
    ASSERT_NE(canvas.controller, nullptr);
    // The lookup by member finds missing screens; the equal count also catches a surplus one.
    EXPECT_EQ(canvas.controller->allCanvasObjects().size(), kECanvasScreenMembers.size());
    for (ECanvasScreen member : kECanvasScreenMembers) {
        engine::GameObject& screen = ScreenObject(member);
        // Screens must hang directly below the canvas, whereas the name search would accept them
        // at any depth.
        EXPECT_EQ(screen.transform().parent(), &canvas.root->transform()) << ToString(member);
        EXPECT_NE(canvas.controller->GetAnyCanvasByName(ToString(member)), nullptr) << ToString(member);
        // Hidden until the game opens it, and able to play its way in and out.
        EXPECT_EQ(screen.GetComponent<engine::CanvasGroup>()->alpha(), 0.0f) << ToString(member);
        EXPECT_NE(screen.GetComponent<Lumenfox::GUI::CanvasAnimation>(), nullptr) << ToString(member);
        int entries = 0, exits = 0;
        for (CTweenAnimation* tween : screen.GetComponentsInChildren<CTweenAnimation>()) {
            // Mode and Id must agree on the same tween: one in entry mode with another Id counts
            // as 0, and the check for exactly one then fails. A second matching tween fails it
            // too.
            entries += tween->AnimationMode == CTweenAnimation::EAnimationMode::OnEntry && tween->Id == "OnEntry";
            exits += tween->AnimationMode == CTweenAnimation::EAnimationMode::OnExit && tween->Id == "OnExit";
        }
        EXPECT_EQ(entries, 1) << ToString(member);
        EXPECT_EQ(exits, 1) << ToString(member);
    }
    ExpectButtons(ECanvasScreen::MainMenu, kEMainMenuMembers);
    ExpectButtons(ECanvasScreen::Settings, kESettingsMembers);
    ExpectButtons(ECanvasScreen::OfflineEarning, kEOfflineEarningMembers);
    ExpectButtons(ECanvasScreen::GameOver, kEGameOverMembers);
    ExpectButtons(ECanvasScreen::PersonalizeAd, kEPersonalizeAdMembers);
    ExpectButtons(ECanvasScreen::RateUs, kERateUsMembers);
    ExpectButtons(ECanvasScreen::ExitPopup, kEExitPopupMembers);
    ExpectButtons(ECanvasScreen::NoAdPopup, kENoAdPopupMembers);
}

TEST_F(GameCanvasTest, TheViewsAndTracksHoldTheirWidgets) {
    canvas = Zephyrcraft::BuildGameCanvas(world(), settings);
    Step();
    // The view has to sit on the screen's root object itself and not on something below it. The
    // assertion leaves only this lambda, so the remaining screens are still checked.
    auto on = [&](ECanvasScreen screen, const engine::Component* part) {
        ASSERT_NE(part, nullptr) << ToString(screen);
        EXPECT_EQ(&part->gameObject(), &ScreenObject(screen)) << ToString(screen);
    };
    on(ECanvasScreen::MainMenu, canvas.mainMenu);
    on(ECanvasScreen::OfflineEarning, canvas.offlineEarning);
    on(ECanvasScreen::OfflineEarning, canvas.offlineBonus);
    on(ECanvasScreen::Settings, canvas.settings);
    on(ECanvasScreen::PersonalizeAd, canvas.personalizeAd);
    on(ECanvasScreen::RateUs, canvas.rateUs);
    on(ECanvasScreen::ExitPopup, canvas.exitPopup);
    on(ECanvasScreen::NoAdPopup, canvas.noAd);
    on(ECanvasScreen::Hud, canvas.hud);
    EXPECT_EQ(canvas.gameOver, &ScreenObject(ECanvasScreen::GameOver));
    EXPECT_NE(canvas.gameOver->GetComponent<Lumenfox::CanvasView>(), nullptr);

    EXPECT_NE(canvas.mainMenu->bestDistanceText.Get(), nullptr);
    EXPECT_NE(canvas.mainMenu->totalCoinText.Get(), nullptr);
    // Joins a track to the menu button it belongs to, so the three tracks, which have different
    // types, go through one loop by their common base.
    struct Track {
        Zephyrcraft::UpgradeTrack* track;
        EMainMenu button;
    };
    for (Track t : {Track{canvas.ramp, EMainMenu::RampUpdate}, Track{canvas.boost, EMainMenu::BoostUpdate},
                    Track{canvas.bonus, EMainMenu::BonusUpdate}}) {
        ASSERT_NE(t.track, nullptr) << ToString(t.button);
        EXPECT_EQ(t.track->gameObject().Name(), ToString(t.button));
        engine::GameObject& button = t.track->gameObject();
        // Each track's widgets are its own button's, so a refresh never draws on another card.
        for (const engine::GameObject* widget :
             {&t.track->updateCounterText->gameObject(), &t.track->updateCoinValueText->gameObject(),
              t.track->updateByVideo.Get(), t.track->updateByCoin.Get(), t.track->updateCompleteIcon.Get(),
              t.track->buttonOverlayImage.Get()}) {
            ASSERT_NE(widget, nullptr) << ToString(t.button);
            // The search starts at the track's own button, so finding this very object proves that
            // it lies below it. Another widget of the same name earlier in that button would also
            // fail the check.
            EXPECT_EQ(Find(button, widget->Name()), widget) << ToString(t.button) << " " << widget->Name();
        }
        // The badges are distinct objects: the refresh shows one and hides the other.
        EXPECT_NE(t.track->updateByVideo.Get(), t.track->updateByCoin.Get());
    }
    ASSERT_NE(canvas.gearChangeImage, nullptr);
    // Looks for the picture below its own button. A picture taken from the jetpack's button would
    // not be found here.
    EXPECT_NE(Find(*Find(ScreenObject(ECanvasScreen::MainMenu), "GearChange"), canvas.gearChangeImage->Name()), nullptr);
    ASSERT_NE(canvas.jetpackChangeImage, nullptr);
    EXPECT_NE(Find(*Find(ScreenObject(ECanvasScreen::MainMenu), "JetpackChange"), canvas.jetpackChangeImage->Name()), nullptr);
    EXPECT_NE(canvas.gearNewRibbon, nullptr);
    EXPECT_NE(canvas.jetpackNewRibbon, nullptr);
    EXPECT_NE(canvas.gearCounter, nullptr);
    EXPECT_NE(canvas.jetpackCounter, nullptr);

    const Zephyrcraft::UiOfflineEarning& offline = *canvas.offlineEarning;
    for (const auto* text : {offline.rewardText.Get(), offline.multiplierText.Get(), offline.multipleCoinText.Get(),
                             offline.defaultCoinText.Get()})
        EXPECT_NE(text, nullptr);
    EXPECT_NE(offline.coinEffect.Get(), nullptr);

    const Zephyrcraft::UiSettings& screen = *canvas.settings;
    ASSERT_NE(screen.soundOnOffImage.Get(), nullptr);
    ASSERT_NE(screen.vibrationOnOffImage.Get(), nullptr);
    ASSERT_EQ(screen.onOffSprites.size(), 2u);
    // Equal sprites would make the on and off states look the same.
    EXPECT_NE(screen.onOffSprites[0], screen.onOffSprites[1]);
    // These checks follow the settings from the builder's argument into the views that use them.
    EXPECT_EQ(screen.termsOfServiceUrl, settings.termsOfServiceUrl);
    EXPECT_EQ(screen.privacyPolicyUrl, settings.privacyPolicyUrl);
    EXPECT_EQ(canvas.personalizeAd->adNetworkPrivacyUrl, settings.adNetworkPrivacyUrl);
    EXPECT_EQ(canvas.rateUs->storeUrl, settings.storeUrl);

    // Every picture the layouts name is one of the icons: none draws as a plain square.
    engine::UiAtlas& atlas = world().Extension<engine::UiSystem>().atlas();
    // Begins with the on and off pair, because an image holds one sprite at a time and the other
    // would be missed. The walk below adds the sprites of inactive images too and skips images
    // without a name.
    std::vector<std::string> sprites = screen.onOffSprites;
    for (engine::Image* image : canvas.root->GetComponentsInChildren<engine::Image>(true))
        if (!image->sprite().empty()) sprites.push_back(image->sprite());
    // An index of 0 is a valid find, so only a negative result counts as missing.
    for (const std::string& sprite : sprites) EXPECT_GE(atlas.FindSprite(sprite), 0) << sprite;
}

TEST_F(GameCanvasTest, NothingOfTheMenuReachesIntoTheBannerStripOrOffTheScreen) {
    canvas = Zephyrcraft::BuildGameCanvas(world(), settings);
    Step();
    canvas.controller->LoadScreen(ToString(ECanvasScreen::MainMenu), true);
    // Every state at once: ribbons, badges, overlays and ticks shown.
    engine::GameObject& menu = ScreenObject(ECanvasScreen::MainMenu);
    // Widgets that exclude each other in play are switched on together, so one pass measures the
    // positions of all of them.
    for (engine::GameObject* widget : {canvas.gearNewRibbon, canvas.jetpackNewRibbon}) widget->SetActive(true);
    // The casts give three different pointer types the one type that the braced list needs.
    for (Zephyrcraft::UpgradeTrack* track : {static_cast<Zephyrcraft::UpgradeTrack*>(canvas.ramp),
                                             static_cast<Zephyrcraft::UpgradeTrack*>(canvas.boost),
                                             static_cast<Zephyrcraft::UpgradeTrack*>(canvas.bonus)})
        for (engine::GameObject* badge : {track->updateByVideo.Get(), track->updateByCoin.Get(),
                                          track->updateCompleteIcon.Get(), track->buttonOverlayImage.Get()})
            badge->SetActive(true);
    // Sixty frames are one second. Measured during the entry animation, the rectangles would still
    // be scaled.
    Step(60);  // the entry's pop has settled
    ASSERT_EQ(canvas.controller->ActiveCanvas().size(), 1u);

    // Used unscaled because this test runs at the 1080 x 1920 reference size, where the scale is
    // 1. The test of window shapes multiplies it by the scale.
    const float bottom = Zephyrcraft::HouseAdNetwork::kBannerHeight;
    int checked = 0;
    for (engine::Graphic* graphic : menu.GetComponentsInChildren<engine::Graphic>()) {
        const auto& rect = static_cast<const engine::RectTransform&>(graphic->transform());
        const engine::Rect r = rect.screenRect();
        const std::string& name = graphic->Name();
        EXPECT_GE(r.y, bottom) << name << " reaches into the banner strip";
        EXPECT_GE(r.x, 0.0f) << name;
        EXPECT_LE(r.x + r.width, 1080.0f) << name;
        EXPECT_LE(r.y + r.height, 1920.0f) << name;
        // A graphic without area could pass the four limits above while showing nothing.
        EXPECT_GT(r.width * r.height, 0.0f) << name;
        ++checked;
    }
    // Guards against a walk that finds few or no graphics, which would pass the checks in the loop
    // without testing much.
    EXPECT_GT(checked, 40);
}

// A copy of the shipped layouts in a folder of its own, found first through ZEPHYRCRAFT_ASSETS.
class BrokenLayoutTest : public GameCanvasTest {
protected:
    // The process number keeps test programs that run side by side out of each other's folder. The
    // old folder is removed first because a plain copy refuses to overwrite existing files. The
    // test below relies on this when it calls SetUp again for each case.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("zc-layouts-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::copy(std::filesystem::path(ZC_SOURCE_DIR) / "assets" / "screens", folder_ / "screens");
        ::setenv("ZEPHYRCRAFT_ASSETS", folder_.c_str(), 1);
    }
    // The variable outlasts the test within the process, so it is cleared before the folder it
    // names is removed. Later builds then do not look there.
    void TearDown() override {
        ::unsetenv("ZEPHYRCRAFT_ASSETS");
        std::filesystem::remove_all(folder_);
    }
    // Replaces the private copy and leaves the source tree alone. The temporary stream closes at
    // the end of the statement, so the text is on disk before the builder reads it.
    void Write(const std::string& screen, const std::string& text) {
        std::ofstream(folder_ / "screens" / (screen + ".json"), std::ios::trunc) << text;
    }
    // Reads from the source tree and not from the private copy, so a case starts from the shipped
    // text whatever earlier cases wrote.
    static std::string Shipped(const std::string& screen) {
        std::ifstream in(std::filesystem::path(ZC_SOURCE_DIR) / "assets" / "screens" / (screen + ".json"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The text without the line that holds the mark.
    static std::string Without(const std::string& text, const std::string& mark) {
        const std::size_t at = text.find(mark);
        // An unknown mark leaves the text whole. The builder then accepts the file and Refusal()
        // reports it, so a mark that no longer matches the layout does not pass unnoticed.
        if (at == std::string::npos) return text;
        // For "a\nb\nc" and the mark "b", at is 2, begin is 2 and end is 3, which leaves "a\nc".
        // On the first line rfind finds nothing, and adding 1 to npos wraps round to 0, the start
        // of the text.
        const std::size_t begin = text.rfind('\n', at) + 1, end = text.find('\n', at);
        return text.substr(0, begin) + text.substr(end + 1);
    }
    // The shipped HUD whose "Tap" prompt is drawn as a picture instead of a text.
    static std::string PromptAsPicture() {
        std::string text = Shipped("Hud");
        const std::string mark = "\"name\": \"CountDownText\", \"parent\": \"Content\", \"component\": \"Text\"";
        const std::size_t at = text.find(mark);
        // The mark ends in Text and a quote, five characters. Stepping back five lands on the T,
        // and replacing four keeps the quote. The widget's text field stays behind, and that is
        // what the builder must object to.
        if (at != std::string::npos) text.replace(at + mark.size() - 5, 4, "Image");
        return text;
    }
    // The builder's refusal, which must name the file and the field.
    std::string Refusal() {
        // Only an invalid_argument counts as a refusal. An exception of another type leaves the
        // function and fails the test.
        try {
            Zephyrcraft::BuildGameCanvas(world(), settings);
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        // Reached only when the build went through. The empty string returned then fails the
        // checks for the mentions as well.
        ADD_FAILURE() << "the canvas was built";
        return {};
    }

    std::filesystem::path folder_;
};

TEST_F(BrokenLayoutTest, AMalformedOrIncompleteFileIsRefusedByNameAndBuildsNothing) {
    // A screen whose file is replaced, its new text, and the pieces that must all occur in the
    // message, in any order.
    struct Case {
        std::string screen;
        std::string text;
        std::vector<std::string> mentions;
    };
    // The cases run from a wrong value and a wrong screen name to missing widgets and wrong
    // component types. Indices in the messages count from 0, so widgets[1] in the last case is the
    // second widget, "NoButton".
    const std::vector<Case> cases{
        {"RateUs", "{\"screen\": \"RateUs\", \"widgets\": [{\"name\": \"YesButton\", \"component\": \"Button\", \"size\": [1]}]}",
         {"screens/RateUs.json: widgets[0].size: ", "YesButton"}},
        {"NoAdPopup", "{\"screen\": \"ExitPopup\", \"widgets\": []}", {"screens/NoAdPopup.json: screen: ", "ExitPopup"}},
        // Well formed, but the menu's best distance is gone.
        {"MainMenu", Without(Shipped("MainMenu"), "\"name\": \"BestDistance\""), {"screens/MainMenu.json", "BestDistance"}},
        // The HUD without its launch arrow, and with a prompt that is no text.
        {"Hud", Without(Shipped("Hud"), "\"name\": \"Arrow\""), {"screens/Hud.json", "Arrow"}},
        {"Hud", PromptAsPicture(), {"screens/Hud.json: widgets[", "CountDownText", ".text: only for a Text"}},
        // A button of the enumeration is a plain picture.
        {"ExitPopup",
         "{\"screen\": \"ExitPopup\", \"widgets\": [{\"name\": \"YesButton\", \"component\": \"Button\"},"
         " {\"name\": \"NoButton\", \"component\": \"Image\"}]}",
         {"screens/ExitPopup.json: widgets[1].component: not a Button", "NoButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Restores all the shipped files, so that only this case's file is spoilt and the message
        // cannot stem from the one before.
        SetUp();
        Write(c.screen, c.text);
        // Counts inactive objects too. An equal number after the refusal shows that the builder
        // checked the files before creating anything, or half a canvas would remain in the world.
        const std::size_t before = world().FindObjectsOfType<engine::RectTransform>(true).size();
        const std::string message = Refusal();
        for (const std::string& mention : c.mentions) EXPECT_NE(message.find(mention), std::string::npos) << message;
        EXPECT_EQ(world().FindObjectsOfType<engine::RectTransform>(true).size(), before) << "built before refusing";
    }
}

}  // namespace

namespace {

// Whether two screen rectangles share more than a pixel's sliver.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // The shared width is the smaller right edge minus the larger left edge: spans 0 to 100 and 98
    // to 200 share 2, while 0 to 100 and 110 to 200 give -10, a gap. Both directions must exceed
    // one pixel, so controls that merely touch, or meet at a corner, count as apart.
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 1.0f && h > 1.0f;
}

// Desktop windows of every shape a player gives the game: phones' portraits, a maximised or
// fullscreen 16:9 monitor, a 4K one, and the smallest sizes either way round.
constexpr std::pair<int, int> kWindows[] = {{540, 960},  {1080, 1920}, {1600, 900},  {1920, 1080},
                                            {720, 1600}, {360, 640},   {3840, 2160}, {640, 360}};

// Opens the screens one after another and takes each through all the window shapes before closing
// it. The order inside a shape matters: resize, run a frame, then measure.
TEST_F(GameCanvasTest, EveryScreenKeepsEveryControlInTheWindowPressableAndApartAtEveryWindowShape) {
    canvas = Zephyrcraft::BuildGameCanvas(world(), settings);
    Step();
    engine::UiSystem& ui = world().Extension<engine::UiSystem>();
    // The HUD's tap area with its dial shows during the launch; every screen's state is shown at once.
    Find(ScreenObject(ECanvasScreen::Hud), "TapDetection")->SetActive(true);
    for (ECanvasScreen member : kECanvasScreenMembers) {
        const std::string name(ToString(member));
        canvas.controller->LoadScreen(name, false);
        // One and a half seconds at 60 frames a second.
        Step(90);  // entries and count-ups have settled
        engine::GameObject& screen = ScreenObject(member);
        // One window resized again and again while the screen is open, as a player drags its edge.
        for (const auto& [width, height] : kWindows) {
            SCOPED_TRACE(name + " at " + std::to_string(width) + " x " + std::to_string(height));
            engine::Screen::SetSize(width, height);
            // The layout must follow the new size before rectangles are read, or the checks would
            // compare the old positions with the new window.
            Step();
            const float w = static_cast<float>(width), h = static_cast<float>(height);
            // The reference screen is fitted whole into the window, so the smaller ratio decides.
            // At 1600 x 900 the ratios are about 1.48 and 0.47, and 0.47 is used.
            const float scale = std::min(w / 1080.0f, h / 1920.0f);
            for (engine::Graphic* graphic : screen.GetComponentsInChildren<engine::Graphic>()) {
                const engine::Rect r = static_cast<const engine::RectTransform&>(graphic->transform()).screenRect();
                // Half a pixel of tolerance absorbs rounding at scales that do not divide evenly.
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= w + 0.5f && r.yMax() <= h + 0.5f)
                    << graphic->Name() << " leaves the window: " << r.x << ", " << r.y << " " << r.width << " x "
                    << r.height;
                // The menu and the HUD leave the banner's strip to the banner.
                if (member == ECanvasScreen::MainMenu || member == ECanvasScreen::Hud) {
                    EXPECT_GE(r.y, Zephyrcraft::HouseAdNetwork::kBannerHeight * scale - 0.5f) << graphic->Name();
                }
            }
            std::vector<engine::Selectable*> controls;
            for (engine::Selectable* control : screen.GetComponentsInChildren<engine::Selectable>()) {
                // Asked anew at each window shape, since a control that can be pressed in one
                // shape may be covered or displaced in another.
                EXPECT_TRUE(ui.IsClickable(*control)) << control->Name() << " cannot be pressed";
                controls.push_back(control);
            }
            // Without this a screen that lost its controls would pass, as the pair loop would have
            // nothing to compare. The HUD is exempt because it may have none.
            EXPECT_FALSE(controls.empty() && member != ECanvasScreen::Hud) << "no controls to check";
            for (std::size_t i = 0; i < controls.size(); ++i) {
                // Starting at i + 1 compares each pair once and no control with itself.
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const auto& a = static_cast<const engine::RectTransform&>(controls[i]->transform());
                    const auto& b = static_cast<const engine::RectTransform&>(controls[j]->transform());
                    EXPECT_FALSE(Overlap(a.screenRect(), b.screenRect()))
                        << controls[i]->Name() << " overlaps " << controls[j]->Name();
                }
            }
        }
        // The window size is static. Without this the next screen would open in the last shape of
        // the list, 640 x 360, and so would later tests.
        engine::Screen::SetSize(1080, 1920);
        // Closes the screen before the next one opens, so that its controls do not lie over the
        // ones measured next.
        canvas.controller->DestroyScreen(name, false, true);
        Step();
    }
}

}  // namespace
