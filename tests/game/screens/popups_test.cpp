/*
 * Drives the game scene's popups with simulated clicks and Escape presses, then checks which
 * screens stay open, which clip the button source holds, and what reached the scripted ad network
 * or the address launcher. Screens are opened through the canvas controller, and the results are
 * read back from the fixture. Press and Back clear the button clip before the input, so a clip
 * read afterwards belongs to that input and null means it was silent. MainMenu is often opened
 * underneath, so the list of open screens shows what a closing popup leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/constant.hpp"
#include "tests/game/screens/screens_fixture.hpp"

namespace {

using Zephyrcraft::Constant;

using PopupsTest = screentest::ScreensFixture;

TEST_F(PopupsTest, EachConsentAnswerReachesTheAdNetworkAndClosesThePopup) {
    struct Case {
        const char* button;
        const char* call;
        const char* firstRunBegun;  // IS_SHOWN_PERSONALIZED_AD_POPUP, or null when never written
        bool tapFollows;
    };
    for (Case c : {Case{"YesButton", "SetConsent:True", nullptr, true}, Case{"NoButton", "SetConsent:False", nullptr, true},
                   Case{"YesButton", "SetConsent:True", "True", false},
                   Case{"NoButton", "SetConsent:False", "True", false}}) {
        SCOPED_TRACE(std::string(c.button) + (c.firstRunBegun ? " after the first run" : " before the first run"));
        engine::PlayerPrefs::Use(nullptr);
        if (c.firstRunBegun) engine::PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, c.firstRunBegun);
        // Cleared before the popup opens, so the exact comparison below also fails if merely
        // opening a screen calls the network.
        network->calls.clear();
        Open("MainMenu");
        Open("PersonalizeAd");
        Press(*consent, c.button);

        EXPECT_EQ(network->calls, (std::vector<std::string>{c.call}));
        EXPECT_FALSE(IsOpen(*consent));
        EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu"}));
        // Before the first run the tap sound follows the click and replaces it.
        EXPECT_EQ(ButtonClip(), c.tapFollows ? sound->tapClip : sound->buttonSound[0]);
        // The game keeps no record of the answer: the popup comes back at the next start.
        EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "unset"),
                  c.firstRunBegun ? c.firstRunBegun : "unset");
        // The rounds share one world, so the menu has to go before the next round opens it again.
        controller->DestroyScreen("MainMenu", false, false);
    }
}

TEST_F(PopupsTest, LearnMoreOpensTheAdNetworksPrivacyPageAndKeepsThePopupOpen) {
    Open("PersonalizeAd");
    Press(*consent, "LearnMoreButton");
    EXPECT_EQ(Opened(), (std::vector<std::string>{screentest::kAdPrivacyUrl}));
    EXPECT_TRUE(IsOpen(*consent));
    // Reading the policy is no answer: neither consent value may have been sent.
    EXPECT_EQ(network->Count("SetConsent:True") + network->Count("SetConsent:False"), 0);
    EXPECT_EQ(ButtonClip(), sound->buttonSound[0]);
}

TEST_F(PopupsTest, TheBackKeyLeavesTheConsentPopupOpen) {
    Open("MainMenu");
    Open("PersonalizeAd");
    Back();
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu", "PersonalizeAd"}));
    EXPECT_EQ(ButtonClip(), nullptr);
}

TEST_F(PopupsTest, RateUsYesOpensTheStorePageAndNoOnlyCloses) {
    Open("RateUs");
    // No goes first, while nothing has been launched yet, so the empty list really speaks for this
    // button.
    Press(*rateUs, "NoButton");
    EXPECT_FALSE(IsOpen(*rateUs));
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(ButtonClip(), sound->buttonSound[0]);

    Open("RateUs");
    Press(*rateUs, "YesButton");
    EXPECT_FALSE(IsOpen(*rateUs));
    // Opened() yields "?" for a launch of any other form, so this checks the command as well as
    // the address.
    EXPECT_EQ(Opened(), (std::vector<std::string>{screentest::kStoreUrl}));
}

// Hears the application's pause and quit hooks, and whether quitting had been asked for by then.
class Departure : public engine::Component {
public:
    std::vector<std::string> heard;

protected:
    void OnApplicationPause(bool paused) override {
        // The suffix records the order of events: a pause arriving after the quit request would
        // read "pause after quit" and fail the comparison in the Yes test.
        heard.push_back(std::string(paused ? "pause" : "resume") + (world().QuitRequested() ? " after quit" : ""));
    }
    void OnApplicationQuit() override { heard.push_back("quit"); }
};

TEST_F(PopupsTest, ExitYesPausesTheAppThenQuitsTheWorld) {
    auto& departure = world().CreateGameObject("Departure").AddComponent<Departure>();
    Open("MainMenu");
    Open("ExitPopup");
    Press(*exitPopup, "YesButton");
    EXPECT_TRUE(world().QuitRequested());
    EXPECT_EQ(departure.heard, (std::vector<std::string>{"pause", "quit"}));
    EXPECT_EQ(network->Count("Pause:True"), 1) << "the ad network heard the departure";
    EXPECT_EQ(ButtonClip(), sound->buttonSound[0]);
}

TEST_F(PopupsTest, ExitNoClosesWithoutQuitting) {
    auto& departure = world().CreateGameObject("Departure").AddComponent<Departure>();
    Open("MainMenu");
    Open("ExitPopup");
    Press(*exitPopup, "NoButton");
    EXPECT_FALSE(world().QuitRequested());
    EXPECT_TRUE(departure.heard.empty());
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(ButtonClip(), sound->buttonSound[0]);
}

TEST_F(PopupsTest, TheNoVideoPopupClosesOnItsButton) {
    Open("MainMenu");
    Open("NoAdPopup");
    Press(*noAd, "OkButton");
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(ButtonClip(), sound->buttonSound[1]);
}

TEST_F(PopupsTest, TheBackKeyClosesAPopupOnlyWhenItIsTheFrontScreen) {
    struct Case {
        const char* popup;
        // Index into the sound controller's buttonSound; NoAdPopup uses the second click, the
        // other two the first.
        int sound;
    };
    for (Case c : {Case{"RateUs", 0}, Case{"ExitPopup", 0}, Case{"NoAdPopup", 1}}) {
        SCOPED_TRACE(c.popup);
        Lumenfox::CanvasView& popup = *controller->GetAnyCanvasByName(c.popup);
        Open(c.popup);
        // The consent popup over it has no back key, and the popup behind it must not act.
        Open("PersonalizeAd");
        Back();
        EXPECT_EQ(OpenScreens(), (std::vector<std::string>{c.popup, "PersonalizeAd"}));
        EXPECT_EQ(ButtonClip(), nullptr);

        // With the consent popup gone the same key reaches the popup behind it, so only the order
        // of the screens explains the different result.
        controller->DestroyScreen("PersonalizeAd", false, false);
        Back();
        EXPECT_FALSE(IsOpen(popup));
        EXPECT_EQ(ButtonClip(), sound->buttonSound[static_cast<std::size_t>(c.sound)]);
    }
    EXPECT_FALSE(world().QuitRequested()) << "the back key never quits";
}

TEST_F(PopupsTest, TheBackKeyTwiceOnTheMenuOpensThenDismissesTheExitPopup) {
    Open("MainMenu");
    Back();
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu", "ExitPopup"}))
        << "the press that opened the popup does not close it too";
    Back();
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu"}));
    // A third press shows that a dismissed popup can be opened again.
    Back();
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu", "ExitPopup"}));
    EXPECT_FALSE(world().QuitRequested());
}

TEST_F(PopupsTest, EveryPopupAndTheSettingsScreenRestartTheirEntryTweensOnEntry) {
    // Gives -1 when the glow is missing, which fails the check near 5 without dereferencing null.
    auto glowX = [this](const char* screen) {
        engine::GameObject* glow = world().Find(std::string("UI/") + screen + "/Glow");
        return glow ? glow->transform().localPosition().x : -1.0f;
    };
    for (const char* screen : {"Settings", "PersonalizeAd", "RateUs", "ExitPopup", "NoAdPopup"}) {
        SCOPED_TRACE(screen);
        Open(screen);
        // Open has already run one frame, so this makes 30 of 60: a linear move from 0 to 10
        // stands near 5, and the tolerance of 0.5 is worth three frames.
        Step(29);  // half of the second the tween lasts
        EXPECT_NEAR(glowX(screen), 5.0f, 0.5f);
        controller->DestroyScreen(screen, false, false);
    }
}

}  // namespace
