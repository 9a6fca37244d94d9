/*
 * Checks the version label's format and the splash scene's timed handover to the game scene. The
 * label is tested as a plain function and again as the text shown in the loaded scene; the
 * handover is tested by stepping frames and looking up objects by name.
 */
#include "game/screens/ui_splash.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/ui/text.hpp"
#include "game/scenes/splash_scene.hpp"
#include "game/screens/game_settings.hpp"
#include "game/screens/version_displayer.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Zephyrcraft::VersionDisplayer;

// An empty tag keeps its parentheses.
TEST(VersionLabel, JoinsTheVersionAndTheTagWithoutSpaces) {
    EXPECT_EQ(VersionDisplayer::Label("2.3", "beta"), "2.3(beta)");
    EXPECT_EQ(VersionDisplayer::Label("0.1.0", ""), "0.1.0()");
}

TEST(VersionLabel, TheApplicationVersionIsTheBuildsDottedVersion) {
    EXPECT_TRUE(std::regex_match(Zephyrcraft::ApplicationVersion(), std::regex(R"(\d+\.\d+\.\d+)")))
        << Zephyrcraft::ApplicationVersion();
}

class SplashTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        Zephyrcraft::RegisterSplashScene(world().scenes(), "beta");
        world().scenes().Register("Gameplay", [](engine::World& w) { w.CreateGameObject("GameManager"); });
        ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kSplashScene));
    }
    // Adding a half rounds to the nearest frame at 60 a second: 0.9 s gives 54.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(SplashTest, TheLabelShowsTheVersionWithTheSceneTag) {
    Step();
    engine::GameObject* label = world().Find("Splash/Version");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text(), Zephyrcraft::ApplicationVersion() + "(beta)");
}

TEST_F(SplashTest, TheGameSceneReplacesTheSplashAfterOneSecond) {
    Seconds(0.9f);
    EXPECT_EQ(world().scenes().ActiveSceneName(), "Splash");
    EXPECT_NE(world().Find("Splash"), nullptr);
    EXPECT_EQ(world().Find("GameManager"), nullptr);

    // 54 and 12 frames make 1.1 s, just past the one second delay.
    Seconds(0.2f);
    EXPECT_EQ(world().scenes().ActiveSceneName(), "Gameplay");
    EXPECT_EQ(world().Find("Splash"), nullptr) << "a single-scene load: the splash is gone";
    EXPECT_EQ(world().Find("UiSplash"), nullptr);
    EXPECT_NE(world().Find("GameManager"), nullptr);

    Seconds(2.0f);
    EXPECT_EQ(world().scenes().ActiveSceneName(), "Gameplay") << "handed over once";
}

}  // namespace
