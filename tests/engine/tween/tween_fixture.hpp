#pragma once

#include <cmath>

#include "engine/tween/tweens.hpp"
#include "tests/support/world_fixture.hpp"

namespace tweentest {

// A headless world stepping 1/16 s frames, so that tween times add up exactly in floats, with a
// scene object whose transform most tests animate.
class TweenFixture : public testsupport::WorldFixture {
protected:
    static constexpr float kFrame = 1.0f / 16.0f;

    TweenFixture() { clock().SetFrameSeconds(kFrame); }

    // Steps the frames that make up the given seconds (a multiple of the frame).
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

    engine::GameObject& object = world().CreateGameObject("target");
    engine::Transform& transform = object.transform();
    float X() const { return transform.localPosition().x; }
};

}  // namespace tweentest
