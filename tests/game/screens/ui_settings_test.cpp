/*
 * Presses the buttons of the settings screen and checks what each press leaves behind: the text
 * stored in PlayerPrefs, the switch pictures, the sound controller's state, the addresses opened
 * and the screens still showing. The two switches keep their state as the texts "True" and
 * "False", and those texts are what ties the screen, the sound controller and a restarted game
 * together. The fixture supplies the world and the helpers, so a test body mostly alternates one
 * press with reads of its results.
 */
#include "game/screens/ui_settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/preferences.hpp"
#include "game/foundation/constant.hpp"
#include "tests/game/screens/screens_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using Zephyrcraft::Constant;

// The settings screen opened from the menu, as the menu's settings button leaves it.
class SettingsTest : public screentest::ScreensFixture {
protected:
    // The fixture's own SetUp goes first, since OpenFromMenu needs its screens in place.
    void SetUp() override {
        ScreensFixture::SetUp();
        OpenFromMenu();
    }
    // Clearing the log after opening leaves just the messages of the test's own actions, which
    // matters where a test compares the whole list of warnings. Tests call this again to reopen
    // the screen.
    void OpenFromMenu() {
        Open("Settings");
        ClearLog();
    }
    std::string SoundPicture() const { return settings->soundOnOffImage->sprite(); }
    std::string VibrationPicture() const { return settings->vibrationOnOffImage->sprite(); }
};

TEST_F(SettingsTest, FreshInstallShowsBothSwitchesOn) {
    EXPECT_EQ(SoundPicture(), "switch_on");
    EXPECT_EQ(VibrationPicture(), "switch_on");
}

TEST_F(SettingsTest, TheSoundSwitchStoresFalseSilencesTheGameAndShowsOff) {
    Press(*settings, "Sound_On_Off_Button");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON), "False");
    EXPECT_FALSE(sound->_soundToggle());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(sound->asForBackground->isPlaying());
    EXPECT_EQ(SoundPicture(), "switch_off");
    // Vibration has its own key and picture, so the sound press must not move it.
    EXPECT_EQ(VibrationPicture(), "switch_on");
    EXPECT_EQ(ButtonClip(), sound->buttonSound[1]) << "the click plays before the sound goes off";

    Press(*settings, "Sound_On_Off_Button");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON), "True");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(sound->asForBackground->isPlaying());
    EXPECT_EQ(SoundPicture(), "switch_on");
    // The first press gave buttonSound[1], so a null here also shows that ButtonClip does not hold
    // on to the clip of an earlier press.
    EXPECT_EQ(ButtonClip(), nullptr) << "switching on, the click came while sound was off";
}

TEST_F(SettingsTest, TheVibrationSwitchFlipsTheStoredTextAndItsPicture) {
    // Inside this test the struct's name hides the fixture's Step function.
    struct Step {
        const char* stored;
        const char* picture;
    };
    // Three presses from on: off, on, off. The third shows that the text written by the second is
    // read back as on.
    for (Step expected : {Step{"False", "switch_off"}, Step{"True", "switch_on"}, Step{"False", "switch_off"}}) {
        Press(*settings, "Vibration_On_Off_Button");
        EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_VIBRATION_ON), expected.stored);
        EXPECT_EQ(VibrationPicture(), expected.picture);
        EXPECT_EQ(SoundPicture(), "switch_on");
        EXPECT_EQ(ButtonClip(), sound->buttonSound[1]);
    }
    EXPECT_TRUE(sound->_soundToggle()) << "vibration leaves sound alone";
}

TEST_F(SettingsTest, AStoredTextOtherThanTrueShowsOffAndFlipsToTrue) {
    engine::PlayerPrefs::SetString(Constant::IS_VIBRATION_ON, "true");
    // The open screen is closed and opened again so that its picture comes from the text just
    // stored.
    controller->DestroyScreen("Settings", false, false);
    OpenFromMenu();
    EXPECT_EQ(VibrationPicture(), "switch_off") << "only the exact text \"True\" is on";
    Press(*settings, "Vibration_On_Off_Button");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_VIBRATION_ON), "True");
}

TEST_F(SettingsTest, BothSettingsSurviveARestartOfTheGame) {
    testsupport::TempDir dir;
    const auto save = dir / "save.db";
    // The file-backed save must be in use before the presses, or the restart would find nothing in
    // the file.
    engine::PlayerPrefs::Use(engine::Preferences::Open(save));
    Press(*settings, "Sound_On_Off_Button");
    Press(*settings, "Vibration_On_Off_Button");

    // A new process: the first game's save closed (one game holds it at a time), the save read
    // again from its file, a new sound controller, the game scene anew.
    engine::PlayerPrefs::Use(nullptr);
    engine::PlayerPrefs::Use(engine::Preferences::Open(save));
    world().DestroyImmediate(sound->gameObject());
    MakeSound();
    world().scenes().LoadSceneNow("Gameplay");
    Step();
    // Sound is checked before the settings screen opens, so the silence comes from the new game
    // reading the save and not from the screen.
    EXPECT_FALSE(sound->_soundToggle());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    OpenFromMenu();
    EXPECT_EQ(SoundPicture(), "switch_off");
    EXPECT_EQ(VibrationPicture(), "switch_off");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON), "False");
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_VIBRATION_ON), "False");
}

TEST_F(SettingsTest, EachLegalButtonOpensItsOwnAddressAtOnce) {
    struct Case {
        const char* button;
        const char* url;
    };
    for (Case c : {Case{"Terms_Of_Service", screentest::kTermsUrl}, Case{"PrivacyPolicy", screentest::kPrivacyUrl}}) {
        // Without this the second address would be compared against a list that still holds the
        // first.
        launched.clear();
        Press(*settings, c.button);
        EXPECT_EQ(Opened(), (std::vector<std::string>{c.url})) << c.button;
        EXPECT_EQ(ButtonClip(), sound->buttonSound[1]) << c.button;
        EXPECT_TRUE(IsOpen(*settings)) << c.button;
    }
}

TEST_F(SettingsTest, ThePrivacyButtonOpensThePersonalDataPageTheServiceNames) {
    Press(*settings, "Privacy");
    // The test calls this callback below, so it has to stop here if none was handed over.
    ASSERT_TRUE(analytics->pendingUrl) << "the page's address was asked for";
    EXPECT_TRUE(launched.empty());
    analytics->pendingUrl("https://zephyrcraft.example/data/3f2a");
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://zephyrcraft.example/data/3f2a"}));

    // A failed request is only logged.
    launched.clear();
    Press(*settings, "Privacy");
    analytics->pendingFailure("offline");
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(Messages(engine::LogType::Warning),
              (std::vector<std::string>{"Failed to get data privacy page URL: offline"}));
    EXPECT_TRUE(IsOpen(*settings));
}

TEST_F(SettingsTest, TheCloseButtonAndTheBackKeyBringTheMenuBack) {
    Press(*settings, "CloseImage");
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(ButtonClip(), sound->buttonSound[1]);

    OpenFromMenu();
    // The close button has just brought the menu back. Taking it away means that finding it after
    // Back proves the back key opened it.
    controller->DestroyScreen("MainMenu", false, false);
    Back();
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(ButtonClip(), sound->buttonSound[1]);
}

TEST_F(SettingsTest, AdsPrivacyOpensTheConsentPopupOverTheScreenAndTheBackKeyThenDoesNothing) {
    Press(*settings, "AdsPrivacy");
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"Settings", "PersonalizeAd"}));
    EXPECT_EQ(ButtonClip(), sound->buttonSound[1]);

    // The consent popup is in front and has no back key; the settings screen behind it must not act.
    Back();
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"Settings", "PersonalizeAd"}));

    // A click in front reaches the popup, not the settings button beneath it.
    Press(*consent, "YesButton");
    EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"Settings"}));
    EXPECT_EQ(network->Count("SetConsent:True"), 1);
    EXPECT_TRUE(IsOpen(*settings));
}

TEST_F(SettingsTest, PressSequenceButtonsActOnlyAfterTheSqueeze) {
    // Click returns before the button has acted; kPressFrames more frames let the press play out
    // and the screen close.
    Click(Centre(*settings, "CloseImage"));
    EXPECT_TRUE(IsOpen(*settings)) << "not within the click";
    Step(kPressFrames);
    EXPECT_FALSE(IsOpen(*settings));
}

}  // namespace
