/*
 * Checks controller vibration against a virtual controller that records each rumble request as a
 * pair of strengths. One vibration shows up as two records: a start with strengths above zero and,
 * once its time is over, an end with zeros. The end is sent by whoever keeps ticking, either
 * Update on the rumble or the frame loop of a world, so the tests tick in real time until it
 * arrives. Vibrations also leave a log line, with or without a controller.
 */
#include "engine/audio/controller_rumble.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/audio/audio_system.hpp"
#include "engine/core/platform.hpp"
#include "tests/engine/audio/virtual_controller.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using audiotest::VirtualController;
using engine::ControllerRumble;
using engine::LogType;
using engine::Platform;

class ControllerRumbleTest : public testsupport::WorldFixture {
protected:
    // The handler is shared by the whole process. Clearing it keeps a lambda that captured a
    // test's local variable from being called in a later test.
    ~ControllerRumbleTest() override { Platform::SetVibrateHandler(nullptr); }

    // Calls tick every 20 ms until the controller has seen count rumbles, for at most 3 s.
    static bool WaitForRumbles(const VirtualController& controller, std::size_t count, const std::function<void()>& tick) {
        // A rumble lasts for real time, so the wait uses a real clock and not the world's. The
        // result tells reaching the count from running out of time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (controller.rumbles.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            tick();
        }
        return controller.rumbles.size() >= count;
    }
};

TEST_F(ControllerRumbleTest, VibratingRumblesTheAttachedControllerAndKeepsTheLogLine) {
    ControllerRumble rumble;
    VirtualController controller;
    ASSERT_TRUE(controller.attached()) << SDL_GetError();
    rumble.Vibrate();
    // An ASSERT, because the next lines index the first record and would read past the end of an
    // empty list.
    ASSERT_EQ(controller.rumbles.size(), 1u);
    EXPECT_GT(controller.rumbles[0].low, 0);
    EXPECT_GT(controller.rumbles[0].high, 0);
    EXPECT_EQ(Messages(LogType::Info), std::vector<std::string>{"Vibrate"});
}

TEST_F(ControllerRumbleTest, WithoutAControllerAVibrationIsOnlyItsLogLine) {
    ControllerRumble rumble;
    rumble.Vibrate();
    rumble.Vibrate();
    EXPECT_EQ(Messages(LogType::Info), (std::vector<std::string>{"Vibrate", "Vibrate"}));
    EXPECT_TRUE(Messages(LogType::Warning).empty());
    EXPECT_TRUE(Messages(LogType::Error).empty());
}

TEST_F(ControllerRumbleTest, TheRumbleEndsAfterItsDurationWithoutAnyoneReadingEvents) {
    ControllerRumble rumble;
    VirtualController controller;
    ASSERT_TRUE(controller.attached()) << SDL_GetError();
    rumble.Vibrate();
    // An update right after the start must not cut the rumble short, so the list still holds one
    // record.
    rumble.Update();
    ASSERT_EQ(controller.rumbles.size(), 1u);  // still running
    ASSERT_TRUE(WaitForRumbles(controller, 2, [&] { rumble.Update(); }));
    EXPECT_EQ(controller.rumbles[1].low, 0);
    EXPECT_EQ(controller.rumbles[1].high, 0);
}

TEST_F(ControllerRumbleTest, AControllerAttachedAfterTheFirstVibrationIsFound) {
    ControllerRumble rumble;
    // Runs while no controller exists. A search made only once would remember that result and miss
    // the controller attached next; only the second vibration is recorded.
    rumble.Vibrate();
    VirtualController controller;
    ASSERT_TRUE(controller.attached()) << SDL_GetError();
    rumble.Vibrate();
    EXPECT_EQ(controller.rumbles.size(), 1u);
}

// The platform's vibration on a world without any sound device: the shared rumble serves it and
// the world's audio system ends it.
TEST_F(ControllerRumbleTest, PlatformVibrationRumblesWithoutASoundDeviceUntilAHandlerReplacesIt) {
    auto& audio = world().Extension<engine::AudioSystem>();
    ASSERT_EQ(audio.backend().kind(), engine::AudioBackendKind::Silent);
    VirtualController controller;
    ASSERT_TRUE(controller.attached()) << SDL_GetError();

    Platform::Vibrate();
    ASSERT_EQ(controller.rumbles.size(), 1u);
    EXPECT_GT(controller.rumbles[0].low, 0);
    // Here the tick is a whole world frame, so the ending must come from the world's own update,
    // with no call to Update on a rumble.
    ASSERT_TRUE(WaitForRumbles(controller, 2, [&] { Step(); }));
    EXPECT_EQ(controller.rumbles[1].low, 0) << "the frame loop ends the rumble";

    int replaced = 0;
    Platform::SetVibrateHandler([&] { ++replaced; });
    Platform::Vibrate();
    EXPECT_EQ(replaced, 1);
    // Still the start and end of the first vibration: the handler takes the place of the rumble
    // and does not run beside it.
    EXPECT_EQ(controller.rumbles.size(), 2u);

    // A null handler brings the built-in vibration back, so the next call adds the start of a new
    // rumble as the third record.
    Platform::SetVibrateHandler(nullptr);
    Platform::Vibrate();
    EXPECT_EQ(controller.rumbles.size(), 3u);
    // Three vibrations but two lines, because the one that went to the handler was not logged.
    EXPECT_EQ(Messages(LogType::Info), (std::vector<std::string>{"Vibrate", "Vibrate"}));
}

}  // namespace
