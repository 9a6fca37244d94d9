#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/screen.hpp"
#include "engine/ui/ui_element.hpp"
#include "tests/support/world_fixture.hpp"

namespace testsupport {

// A headless world with a portrait screen at the reference size (one unit is one pixel), and
// pointer clicks at screen points. The screen is the world's: it goes with the world.
class ScreenFixture : public WorldFixture {
protected:
    ScreenFixture() { engine::Screen::SetSize(1080, 1920); }

    // Screen point of a position given from the screen centre.
    static engine::Vector2 At(engine::Vector2 fromCentre) { return engine::Vector2(540.0f, 960.0f) + fromCentre; }

    // Press and release the pointer, a frame each (the engine's tap).
    void Click(engine::Vector2 screen) { engine::TapAt(world(), screen); }
    // A click at the centre of an element where it is drawn; the test fails when it has no
    // rectangle on screen.
    void ClickCentreOf(const engine::GameObject& object) {
        EXPECT_TRUE(engine::TapCentreOf(world(), object.transform())) << object.Name() << " is no interface element";
    }
};

}  // namespace testsupport
