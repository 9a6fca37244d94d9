// A game controller's B reaches the game as the back key: from SDL's own events (a virtual
// controller, and events pushed as a tool would) through the window's dispatch into the frame's
// input and the interface's back-key event.
#include "engine/platform_sdl/controller_input.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform_sdl/window.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/engine/audio/virtual_controller.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using audiotest::VirtualController;
using engine::KeyCode;

class ControllerInputTest : public testsupport::WorldFixture {
protected:
    ControllerInputTest() {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        backs_ = world().Extension<engine::UiSystem>().backPressed.Subscribe([this] { ++backPresses_; });
    }

    // Hands SDL's queued events (after its joystick update) to the controllers and their
    // result to the window, as the window's event pump does, then runs one frame.
    void PumpAndStep() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (auto event = controllers_.Translate(e)) window().Dispatch(*event);
        }
        Step();
    }
    // Polls until the controllers have count open, for at most 2 s.
    bool WaitForOpen(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (controllers_.openCount() != count && std::chrono::steady_clock::now() < deadline) {
            PumpAndStep();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return controllers_.openCount() == count;
    }
    static void PushButton(SDL_JoystickID which, Uint8 button, bool down) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = which;
        e.cbutton.button = button;
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    engine::Window& window() { return world().Extension<engine::Window>(); }
    bool BackDown() { return input().GetKeyDown(KeyCode::Escape); }
    bool BackHeld() { return input().GetKey(KeyCode::Escape); }
    bool BackUp() { return input().GetKeyUp(KeyCode::Escape); }

    engine::ControllerInput controllers_;
    int backPresses_ = 0;

private:
    engine::Subscription backs_;
};

TEST_F(ControllerInputTest, AnAttachedControllersBIsTheBackKeyAndOtherButtonsAreNot) {
    ASSERT_TRUE(controllers_.available()) << SDL_GetError();
    VirtualController pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    ASSERT_TRUE(WaitForOpen(1)) << "the attach opens the controller";

    ASSERT_TRUE(pad.Press(SDL_CONTROLLER_BUTTON_A, true));
    PumpAndStep();
    ASSERT_TRUE(pad.Press(SDL_CONTROLLER_BUTTON_A, false));
    PumpAndStep();
    EXPECT_EQ(backPresses_, 0) << "A is not the back key";

    ASSERT_TRUE(pad.Press(SDL_CONTROLLER_BUTTON_B, true));
    PumpAndStep();
    EXPECT_TRUE(BackDown());
    EXPECT_EQ(backPresses_, 1);
    PumpAndStep();
    EXPECT_TRUE(BackHeld());
    EXPECT_FALSE(BackDown()) << "a held B is one press";
    ASSERT_TRUE(pad.Press(SDL_CONTROLLER_BUTTON_B, false));
    PumpAndStep();
    EXPECT_TRUE(BackUp());
    EXPECT_EQ(backPresses_, 1);

    // Pulled out while B is held: the back key goes up with it, and the controller is closed.
    ASSERT_TRUE(pad.Press(SDL_CONTROLLER_BUTTON_B, true));
    PumpAndStep();
    EXPECT_EQ(backPresses_, 2);
    pad.Detach();
    ASSERT_TRUE(WaitForOpen(0)) << "the removal closes the controller";
    EXPECT_FALSE(BackHeld());
}

TEST_F(ControllerInputTest, PushedButtonEventsPressTheBackKeyOnceWhileAnyBIsHeld) {
    PushButton(7, SDL_CONTROLLER_BUTTON_B, true);
    PumpAndStep();
    EXPECT_TRUE(BackDown());
    // A second controller's B while the first is held, then the first let go: still held.
    PushButton(8, SDL_CONTROLLER_BUTTON_B, true);
    PushButton(7, SDL_CONTROLLER_BUTTON_B, false);
    PumpAndStep();
    EXPECT_FALSE(BackDown());
    EXPECT_TRUE(BackHeld());
    PushButton(8, SDL_CONTROLLER_BUTTON_B, false);
    PushButton(8, SDL_CONTROLLER_BUTTON_B, false);  // a stray release changes nothing
    PumpAndStep();
    EXPECT_TRUE(BackUp());
    EXPECT_EQ(backPresses_, 1);

    PushButton(7, SDL_CONTROLLER_BUTTON_X, true);
    PumpAndStep();
    EXPECT_EQ(backPresses_, 1);
    PushButton(7, SDL_CONTROLLER_BUTTON_B, true);
    PumpAndStep();
    EXPECT_EQ(backPresses_, 2) << "a new press after the release";
}

}  // namespace
