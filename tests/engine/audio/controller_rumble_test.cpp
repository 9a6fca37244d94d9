#include "engine/audio/controller_rumble.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/platform.hpp"
#include "tests/engine/audio/virtual_controller.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using audiotest::VirtualController;
using engine::ControllerRumble;
using engine::LogType;
using engine::Platform;

class ControllerRumbleTest : public testsupport::WorldFixture {};

TEST_F(ControllerRumbleTest, VibratingRumblesTheAttachedControllerAndKeepsTheLogLine) {
    ControllerRumble rumble;
    VirtualController controller;
    ASSERT_TRUE(controller.attached()) << SDL_GetError();
    Platform::Vibrate();
    ASSERT_EQ(controller.rumbles.size(), 1u);
    EXPECT_GT(controller.rumbles[0].low, 0);
    EXPECT_GT(controller.rumbles[0].high, 0);
    EXPECT_EQ(Messages(LogType::Info), std::vector<std::string>{"Vibrate"});
}

TEST_F(ControllerRumbleTest, WithoutAControllerAVibrationIsOnlyItsLogLine) {
    ControllerRumble rumble;
    Platform::Vibrate();
    Platform::Vibrate();
    EXPECT_EQ(Messages(LogType::Info), (std::vector<std::string>{"Vibrate", "Vibrate"}));
    EXPECT_TRUE(Messages(LogType::Warning).empty());
}

TEST_F(ControllerRumbleTest, TheRumbleEndsAfterItsDurationWithoutAnyoneReadingEvents) {
    ControllerRumble rumble;
    VirtualController controller;
    ASSERT_TRUE(controller.attached()) << SDL_GetError();
    Platform::Vibrate();
    rumble.Update();
    ASSERT_EQ(controller.rumbles.size(), 1u);  // still running
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (controller.rumbles.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        rumble.Update();
    }
    ASSERT_EQ(controller.rumbles.size(), 2u);
    EXPECT_EQ(controller.rumbles[1].low, 0);
    EXPECT_EQ(controller.rumbles[1].high, 0);
}

TEST_F(ControllerRumbleTest, OnceGoneThePlatformWritesItsLineAgainAndTheControllerIsLeftAlone) {
    std::optional<VirtualController> controller;
    {
        ControllerRumble rumble;
        controller.emplace();
        ASSERT_TRUE(controller->attached()) << SDL_GetError();
        Platform::Vibrate();
    }
    std::size_t rumbles = controller->rumbles.size();
    Platform::Vibrate();
    EXPECT_EQ(controller->rumbles.size(), rumbles);
    EXPECT_EQ(Messages(LogType::Info), (std::vector<std::string>{"Vibrate", "Vibrate"}));
}

}  // namespace
