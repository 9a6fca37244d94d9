/*
 * Drives CTweenAnimation components through a stepped world and checks the tweens they build,
 * control and clean up. Objects start inactive so that a component is fully set up before it
 * wakes. Waking builds the tween, except for a move to another object, which waits for the first
 * frame. Control calls then find tweens by the object they are registered under, by id, or through
 * the component's own handle. The tests compare positions at exact frame times, the global tween
 * count, the events fired and the warning texts.
 */
#include "lumenfox/tweening/c_tween_animation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fx/particle_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "lumenfox/tweening/c_tween_animation_extensions.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::Tweening::CTweenAnimation;
using AnimType = CTweenAnimation::EAnimationType;
using TargetType = CTweenAnimation::ETargetType;

// 1/16 s frames, so that tween times add up exactly in floats.
class TweenAnimation : public testsupport::WorldFixture {
protected:
    static constexpr float kFrame = 1.0f / 16.0f;

    TweenAnimation() { clock().SetFrameSeconds(kFrame); }

    // Converts seconds to whole frames, so 0.5 becomes 8 steps and 1.5 becomes 24. Rounding to
    // nearest keeps a quotient that falls just short of a whole number from losing a frame.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

    // An inactive object: its components are set up before they wake.
    engine::GameObject& Inactive(std::string name, engine::GameObject* parent = nullptr) {
        auto& object = world().CreateGameObject(std::move(name), parent);
        // Components added from here on do not wake until the test calls SetActive(true), so their
        // fields can be set in any order before that.
        object.SetActive(false);
        return object;
    }

    // A valid, linear one-second local move of the object itself along x.
    CTweenAnimation& AddMove(engine::GameObject& object, float x, std::string id = {}, bool autoPlay = false) {
        // Fields not set here keep the component's defaults. Tests adjust what they need on the
        // returned reference before the object is made active.
        auto& c = object.AddComponent<CTweenAnimation>();
        c.Target = &object.transform();
        c.AnimationType = AnimType::LocalMove;
        c.EndValueVectorThree = {x, 0.0f, 0.0f};
        c.EaseType = engine::Ease::Linear;
        c.Id = std::move(id);
        // Left off by default, so the tween is built but stays paused until a test plays it.
        c.AutoPlay = autoPlay;
        c.IsValid = true;
        return c;
    }

    // A component on `owner` that moves `other` (the tween object), registered under `other` or `owner`.
    CTweenAnimation& AddMoveOf(engine::GameObject& owner, engine::GameObject& other, bool registerUnderOther,
                               std::string id = {}, bool autoPlay = false) {
        // Starts from the self-move and redirects it. Target is the component that gets animated,
        // TargetGO is its object, and the last flag chooses whether tweens are looked up under
        // that object or under the owner.
        CTweenAnimation& c = AddMove(owner, 10.0f, std::move(id), autoPlay);
        c.TargetIsSelf = false;
        c.TargetGO = &other;
        c.Target = &other.transform();
        c.TweenTargetIsTargetGO = registerUnderOther;
        return c;
    }

    // Only warnings are returned; tests that must rule out all messages look at the whole log
    // instead.
    std::vector<std::string> Warnings() const { return Messages(engine::LogType::Warning); }
};

// ---- creation ------------------------------------------------------------------------------------

TEST_F(TweenAnimation, InvalidOrInactiveComponentMakesNoTweenAndIgnoresRestartById) {
    // The first round turns off IsValid and the second IsActive, so each flag is shown to be
    // enough on its own to prevent the tween.
    for (bool valid : {false, true}) {
        auto& object = Inactive(valid ? "inactive" : "invalid");
        CTweenAnimation& c = AddMove(object, 10.0f, "Entry");
        c.IsValid = valid;
        c.IsActive = !valid;  // one of the two flags is off
        object.SetActive(true);
        Step();
        // With no tween built there is nothing to restart, and the call must not build one as a
        // late substitute.
        c.DORestartById("Entry");
        StepSeconds(2.0f);
        EXPECT_FALSE(c.tween.IsActive()) << object.Name();
        EXPECT_FALSE(c._tweenCreated) << object.Name();
        EXPECT_EQ(object.transform().localPosition().x, 0.0f) << object.Name();
    }
    // The count covers all tweens in the program, so one registered under an unexpected object
    // would show up here too.
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
}

TEST_F(TweenAnimation, TweenIsBuiltAtCreationPausedUnlessAutoPlay) {
    for (bool autoPlay : {false, true}) {
        auto& object = Inactive(autoPlay ? "auto" : "held");
        CTweenAnimation& c = AddMove(object, 10.0f, {}, autoPlay);
        // No frame has passed when the checks below run, so the tween must have been built inside
        // this call.
        object.SetActive(true);
        ASSERT_TRUE(c.tween.IsActive()) << "built when the component wakes, before any frame";
        EXPECT_TRUE(c._tweenCreated);
        StepSeconds(0.5f);
        EXPECT_EQ(c.tween.IsPlaying(), autoPlay);
        // The comparison covers both rounds: the position has grown when AutoPlay is on and is
        // unchanged when it is off.
        EXPECT_EQ(object.transform().localPosition().x > 0.0f, autoPlay);
    }
}

TEST_F(TweenAnimation, MoveToAnotherObjectIsBuiltBeforeTheFirstFrameFromWhereThatObjectWasPlaced) {
    auto& destination = world().CreateGameObject("destination");
    auto& object = Inactive("mover");
    CTweenAnimation& c = AddMove(object, 0.0f, {}, true);
    c.AnimationType = AnimType::Move;
    // The destination is given as a transform, not as a vector. This is the case in which building
    // is put off until the first frame.
    c.UseTargetAsVectorThree = true;
    c.EndValueTransform = &destination.transform();
    c.IsRelative = true;
    object.SetActive(true);
    // Waking alone must not build the tween. If it did, the destination's old place would be used
    // and the move below would be missed.
    EXPECT_FALSE(c.tween.IsActive());
    EXPECT_FALSE(c._tweenCreated);
    destination.transform().position({5.0f, 2.0f, -1.0f});  // placed after the mover woke
    Step();
    ASSERT_TRUE(c._tweenCreated);
    EXPECT_FALSE(c.IsRelative) << "a move to another object is absolute for good";
    // One and a half seconds is more than the tween's one second, so the mover has arrived and
    // stays there.
    StepSeconds(1.5f);
    EXPECT_EQ(object.transform().position(), engine::Vector3(5.0f, 2.0f, -1.0f));
}

TEST_F(TweenAnimation, ColorIsBuiltAbsoluteAndUniformScaleUsesTheFloat) {
    auto& lamp = Inactive("lamp");
    auto& light = lamp.AddComponent<engine::Light>();
    // Two animation components share the object, each with a target and a tween of its own. Both
    // must be built and run side by side.
    auto& tint = lamp.AddComponent<CTweenAnimation>();
    tint.Target = &light;
    tint.AnimationType = AnimType::Color;
    tint.EndValueColor = {0.2f, 0.4f, 0.6f, 1.0f};
    tint.IsRelative = true;
    tint.AutoPlay = true;
    tint.IsValid = true;
    auto& grow = lamp.AddComponent<CTweenAnimation>();
    grow.Target = &lamp.transform();
    grow.AnimationType = AnimType::Scale;
    // With this flag, Scale takes EndValueFloat for all three axes, so 1.2 gives (1.2, 1.2, 1.2).
    grow.OptionalBoolZero = true;
    grow.EndValueFloat = 1.2f;
    grow.AutoPlay = true;
    grow.IsValid = true;
    lamp.SetActive(true);
    // The relative flag is cleared while waking, so the colour ends at the given value and not at
    // the light's first colour plus it.
    EXPECT_FALSE(tint.IsRelative);
    EXPECT_EQ(tint.TargetType, TargetType::Light);
    StepSeconds(1.5f);
    const engine::Color color = light.color();
    EXPECT_FLOAT_EQ(color.r, 0.2f);
    EXPECT_FLOAT_EQ(color.g, 0.4f);
    EXPECT_FLOAT_EQ(color.b, 0.6f);
    EXPECT_EQ(lamp.transform().localScale(), engine::Vector3(1.2f));
}

// Each animation type drives its property of the right target kind; a kind the type does not
// handle makes no tween and no message.
TEST_F(TweenAnimation, EachAnimationTypeDrivesItsPropertyByTargetKind) {
    using Setup = std::function<std::function<void()>(CTweenAnimation&, engine::GameObject&)>;
    struct Case {
        const char* name;
        bool ui;
        // Adds the target component, sets the animation up and returns the check to be run after
        // the tween has ended. The check refers to objects in the world, so it must run before
        // they are destroyed.
        Setup setup;
    };
    const Case cases[] = {
        {"FadeGroup", true,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& group = o.AddComponent<engine::CanvasGroup>();
             c.Target = &group;
             c.AnimationType = AnimType::Fade;
             c.EndValueFloat = 0.25f;
             return [&group] { EXPECT_FLOAT_EQ(group.alpha(), 0.25f); };
         }},
        {"FadeLightIsIntensity", false,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& light = o.AddComponent<engine::Light>();
             c.Target = &light;
             c.AnimationType = AnimType::Fade;
             c.EndValueFloat = 3.0f;
             return [&light] {
                 EXPECT_FLOAT_EQ(light.intensity(), 3.0f);
                 // Fading a light changes its intensity and leaves the alpha of its colour alone,
                 // unlike the image in the next case.
                 EXPECT_FLOAT_EQ(light.color().a, 1.0f);
             };
         }},
        {"FadeImage", true,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& image = o.AddComponent<engine::Image>();
             c.Target = &image;
             c.AnimationType = AnimType::Fade;
             c.EndValueFloat = 0.5f;
             return [&image] { EXPECT_FLOAT_EQ(image.color().a, 0.5f); };
         }},
        {"ColorText", true,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& text = o.AddComponent<engine::Text>();
             c.Target = &text;
             c.AnimationType = AnimType::Color;
             c.EndValueColor = {1.0f, 0.0f, 0.0f, 1.0f};
             return [&text] { EXPECT_FLOAT_EQ(text.color().g, 0.0f); };
         }},
        {"TypedText", true,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& text = o.AddComponent<engine::Text>();
             c.Target = &text;
             c.AnimationType = AnimType::Text;
             c.EndValueString = "Totally Epic!!!";
             return [&text] { EXPECT_EQ(text.text(), "Totally Epic!!!"); };
         }},
        {"CameraFieldOfView", false,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& camera = o.AddComponent<engine::Camera>();
             c.Target = &camera;
             c.AnimationType = AnimType::CameraFieldOfView;
             c.EndValueFloat = 35.0f;
             return [&camera] { EXPECT_FLOAT_EQ(camera.fieldOfView(), 35.0f); };
         }},
        {"CameraRect", false,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& camera = o.AddComponent<engine::Camera>();
             c.Target = &camera;
             c.AnimationType = AnimType::CameraRect;
             c.EndValueRect = {0.0f, 0.5f, 1.0f, 0.5f};
             return [&camera] {
                 EXPECT_FLOAT_EQ(camera.rect().y, 0.5f);
                 EXPECT_FLOAT_EQ(camera.rect().height, 0.5f);
             };
         }},
        {"UniformSize", true,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& rect = static_cast<engine::RectTransform&>(o.transform());
             c.Target = &rect;
             c.AnimationType = AnimType::UIWidthHeight;
             // The flag selects the single float for both sides. The vector is filled in as well,
             // so using it by mistake would give 7 by 9 and fail; the next case leaves the flag
             // off and expects just that.
             c.OptionalBoolZero = true;
             c.EndValueFloat = 50.0f;
             c.EndValueVectorTwo = {7.0f, 9.0f};
             return [&rect] { EXPECT_EQ(rect.sizeDelta(), engine::Vector2(50.0f, 50.0f)); };
         }},
        {"Size", true,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& rect = static_cast<engine::RectTransform&>(o.transform());
             c.Target = &rect;
             c.AnimationType = AnimType::UIWidthHeight;
             c.EndValueVectorTwo = {7.0f, 9.0f};
             return [&rect] { EXPECT_EQ(rect.sizeDelta(), engine::Vector2(7.0f, 9.0f)); };
         }},
        {"MoveRectIsAnchored", true,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& rect = static_cast<engine::RectTransform&>(o.transform());
             c.Target = &rect;
             c.AnimationType = AnimType::Move;
             // A rectangle moves by its anchored position, which has two parts, so the z of the
             // end value plays no role.
             c.EndValueVectorThree = {30.0f, -40.0f, 0.0f};
             return [&rect] { EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(30.0f, -40.0f)); };
         }},
        {"RotateBody2D", false,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             auto& body = o.AddComponent<engine::Rigidbody2D>();
             // A kinematic body is moved by code and not by forces, so its final angle comes from
             // the tween alone.
             body.bodyType(engine::RigidbodyType2D::Kinematic);
             c.Target = &body;
             c.AnimationType = AnimType::Rotate;
             // A 2D body has one angle and takes it from the float, while a plain transform takes
             // its three angles from the vector.
             c.EndValueFloat = 45.0f;
             return [&body] { EXPECT_NEAR(body.rotation(), 45.0f, 1e-3f); };
         }},
        {"RotateTransform", false,
         [](CTweenAnimation& c, engine::GameObject& o) -> std::function<void()> {
             c.AnimationType = AnimType::Rotate;
             c.EndValueVectorThree = {0.0f, 90.0f, 0.0f};
             return [&o] { EXPECT_NEAR(o.transform().eulerAngles().y, 90.0f, 1e-3f); };
         }},
        {"FadeOfAPlainTransformIsNotHandled", false,
         [](CTweenAnimation& c, engine::GameObject&) -> std::function<void()> {
             c.AnimationType = AnimType::Fade;
             return [&c] { EXPECT_FALSE(c.tween.IsActive()); };
         }},
        {"RotateOfARectangleIsNotHandled", true,
         [](CTweenAnimation& c, engine::GameObject&) -> std::function<void()> {
             // The same type that works for a plain transform makes no tween for a rectangle: what
             // counts is the pair of type and target kind.
             c.AnimationType = AnimType::Rotate;
             c.EndValueVectorThree = {0.0f, 0.0f, 90.0f};
             return [&c] { EXPECT_FALSE(c.tween.IsActive()); };
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Interface cases need a RectTransform from the start, so it is passed in when the object
        // is created.
        engine::GameObject& object =
            tc.ui ? world().CreateGameObject(tc.name, nullptr, std::make_unique<engine::RectTransform>())
                  : world().CreateGameObject(tc.name);
        object.SetActive(false);
        CTweenAnimation& c = object.AddComponent<CTweenAnimation>();
        // The object's own transform is the default target. The cases that need another component
        // replace it in their setup, and the unhandled ones rely on it.
        c.Target = &object.transform();
        c.IsValid = true;
        c.AutoPlay = true;
        // The setup has to come before the object is made active, since waking reads these fields
        // and builds the tween.
        std::function<void()> check = tc.setup(c, object);
        object.SetActive(true);
        StepSeconds(1.5f);
        check();
    }
    // Checked once for all cases, so even the two without a tween must have stayed silent.
    EXPECT_TRUE(Log().empty());
}

TEST_F(TweenAnimation, PunchScaleSwellsMidPunchAndSettlesAtRest) {
    auto& object = Inactive("object");
    CTweenAnimation& c = AddMove(object, 0.0f, {}, true);
    c.AnimationType = AnimType::PunchScale;
    // The end value is the strength of the punch. From a scale of 1 the full swing would reach
    // 1.5, and the bound of 1.3 below leaves room for frames that miss the exact peak.
    c.EndValueVectorThree = {0.5f, 0.5f, 0.5f};
    c.OptionalIntZero = 5;
    c.OptionalFloatZero = 1.0f;
    object.SetActive(true);
    // Both extremes start at the resting scale, so they change only if the scale really moves to
    // that side.
    float largest = 1.0f;
    float smallest = 1.0f;
    for (int frame = 0; frame < 12; ++frame) {  // 0.75 s of the one-second punch
        Step();
        const engine::Vector3 scale = object.transform().localScale();
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        largest = std::max(largest, scale.x);
        smallest = std::min(smallest, scale.x);
    }
    EXPECT_GT(largest, 1.3f) << "the first swing nears the full punch";
    EXPECT_LT(smallest, 0.9f) << "with elasticity 1 it swings back below rest";
    // This brings the total to 1.25 s, past the end of the punch, where the scale must be exactly
    // 1 again.
    StepSeconds(0.5f);
    EXPECT_FALSE(c.tween.IsPlaying());
    EXPECT_EQ(object.transform().localScale(), engine::Vector3(1.0f));
}

// Punches and shakes of a position move an interface rectangle's anchored position or a plain
// transform's position, and come back to rest.
TEST_F(TweenAnimation, PositionPunchesAndShakesMoveTheRightPropertyAndSettle) {
    for (AnimType type : {AnimType::PunchPosition, AnimType::ShakePosition}) {
        for (bool ui : {true, false}) {
            SCOPED_TRACE(std::string(type == AnimType::PunchPosition ? "punch" : "shake") +
                         (ui ? " rect" : " transform"));
            engine::GameObject& object = ui ? world().CreateGameObject("rect", nullptr,
                                                                       std::make_unique<engine::RectTransform>())
                                            : world().CreateGameObject("plain");
            object.SetActive(false);
            // The end value of zero set here is replaced two lines further on by a push of 40
            // along x.
            CTweenAnimation& c = AddMove(object, 0.0f, {}, true);
            c.AnimationType = type;
            c.EndValueVectorThree = {40.0f, 0.0f, 0.0f};
            c.OptionalIntZero = 5;
            c.OptionalFloatZero = type == AnimType::PunchPosition ? 1.0f : 0.0f;
            object.SetActive(true);
            // The kind is worked out on waking, and it decides which property the rest of this
            // round reads.
            ASSERT_EQ(c.TargetType, ui ? TargetType::UiRect : TargetType::Transform);
            // Reads the property that should move: the anchored position for a rectangle, the
            // local position otherwise.
            auto x = [&] {
                return ui ? static_cast<engine::RectTransform&>(object.transform()).anchoredPosition().x
                          : object.transform().localPosition().x;
            };
            float farthest = 0.0f;
            for (int frame = 0; frame < 12; ++frame) {
                Step();
                // Swings go both ways, so the distance is taken without its sign. Fifteen is a
                // loose lower bound, well under the push of 40.
                farthest = std::max(farthest, std::abs(x()));
            }
            EXPECT_GT(farthest, 15.0f);
            // After 1.25 s in all, the position must be back at zero within rounding.
            StepSeconds(0.5f);
            EXPECT_NEAR(x(), 0.0f, 1e-4f);
        }
    }
}

// From runs from the end value (relative: the current value plus it) back to the current value.
TEST_F(TweenAnimation, FromModeRunsFromTheEndValueToTheCurrentOne) {
    struct Case {
        const char* name;
        bool from, relative;
        // The x position right after building, half way through and at the end.
        float start, half, end;
    };
    // All cases start at 3 with an end value of 10. From runs 10 to 3 and passes 6.5; relative
    // From runs 3 + 10 = 13 to 3 and passes 8; plain relative runs 3 to 13 and also passes 8.
    const Case cases[] = {
        {"From", true, false, 10.0f, 6.5f, 3.0f},
        {"RelativeFrom", true, true, 13.0f, 8.0f, 3.0f},
        {"Relative", false, true, 3.0f, 8.0f, 13.0f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto& object = Inactive(tc.name);
        object.transform().localPosition({3.0f, 0.0f, 0.0f});
        CTweenAnimation& c = AddMove(object, 10.0f, {}, true);
        c.IsFrom = tc.from;
        c.IsRelative = tc.relative;
        object.SetActive(true);
        ASSERT_TRUE(c.tween.IsActive());
        // No frame has run yet, so a From tween must set its starting position while it is being
        // built, not at its first update.
        EXPECT_FLOAT_EQ(object.transform().localPosition().x, tc.start) << "placed when the tween is built";
        StepSeconds(0.5f);
        EXPECT_FLOAT_EQ(object.transform().localPosition().x, tc.half);
        StepSeconds(1.0f);
        EXPECT_FLOAT_EQ(object.transform().localPosition().x, tc.end);
    }
}

TEST_F(TweenAnimation, SpeedBasedDurationIsUnitsPerSecond) {
    for (bool speedBased : {false, true}) {
        auto& object = Inactive(speedBased ? "speed" : "time");
        CTweenAnimation& c = AddMove(object, 10.0f, {}, true);
        c.Duration = 4.0f;  // 4 s, or 4 units a second (2.5 s for the 10 units)
        c.isSpeedBased = speedBased;
        object.SetActive(true);
        StepSeconds(1.0f);
        // After one second the timed move has done a quarter of the way, 10 / 4 = 2.5, while the
        // speed-based one has covered 4 units.
        EXPECT_FLOAT_EQ(object.transform().localPosition().x, speedBased ? 4.0f : 2.5f);
        StepSeconds(1.5f);
        // At 2.5 s the speed-based move has just arrived, 10 / 4 = 2.5 s, and the timed one stands
        // at 10 * 2.5 / 4 = 6.25.
        EXPECT_FLOAT_EQ(object.transform().localPosition().x, speedBased ? 10.0f : 6.25f);
    }
}

TEST_F(TweenAnimation, DelayCustomCurveIdAndTimeIndependenceAreApplied) {
    auto& object = Inactive("object");
    CTweenAnimation& c = AddMove(object, 10.0f, "Entry", true);
    c.Delay = 0.5f;
    c.EaseType = engine::Ease::CustomCurve;
    // A curve with a single key has the same value everywhere, so the position is 10 * 0.6 = 6 at
    // any moment once the tween runs. The check therefore does not depend on how far into the loop
    // it is.
    c.EaseCurve = engine::AnimationCurve{engine::Keyframe(0.0f, 0.6f)};  // holds at 60 %
    c.IsIndependentUpdate = true;
    c.Loops = 3;
    c.Loop = engine::LoopType::Yoyo;
    object.SetActive(true);
    // Game time stands still from here on, so all progress below must come from unscaled time.
    world().time().timeScale(0.0f);
    StepSeconds(0.25f);
    EXPECT_EQ(object.transform().localPosition().x, 0.0f) << "held by the delay";
    // Together with the first quarter second this makes 0.75 s, past the delay of half a second.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(object.transform().localPosition().x, 6.0f) << "the curve shapes the move, unscaled time drives it";
    // The settings are read back from the tween itself, which shows that they were passed on and
    // not merely stored in the component.
    EXPECT_EQ(c.tween.Id(), "Entry");
    EXPECT_EQ(c.tween.Loops(), 3);
    EXPECT_FLOAT_EQ(c.tween.Delay(), 0.5f);
}

// ---- registration and the scope of the operations ----------------------------------------------

TEST_F(TweenAnimation, TweenIsRegisteredUnderTargetObjectOrOwnObject) {
    // Each round makes a new pair of objects. The same component moves the same kind of target,
    // and only the place of registration differs.
    for (bool underOther : {true, false}) {
        auto& owner = Inactive("owner");
        auto& other = world().CreateGameObject("other");
        CTweenAnimation& c = AddMoveOf(owner, other, underOther, "Move");
        owner.SetActive(true);
        ASSERT_TRUE(c.tween.IsActive());
        const engine::GameObject& registered = underOther ? other : owner;
        EXPECT_EQ(c.tween.Target(), &registered) << underOther;
        // Both calls look for tweens under the component's own object. In the round registered
        // under the other object they find nothing, and only the all-tweens call that follows
        // starts it.
        c.DOPlay();
        c.DOPlayById("Move");
        EXPECT_EQ(c.tween.IsPlaying(), !underOther) << "own-object operations reach only tweens registered there";
        c.DOPlayAllById("Move");
        EXPECT_TRUE(c.tween.IsPlaying());
        StepSeconds(1.5f);
        EXPECT_EQ(other.transform().localPosition().x, 10.0f) << "the tween object is TargetGO";
        EXPECT_EQ(owner.transform().localPosition().x, 0.0f);
    }
}

// Each by-id operation: its own-object form, its every-tween form and how a changed tween reads.
struct ByIdCase {
    const char* name;
    // The two forms are stored as member pointers, so one test body can call them on whichever
    // component it picks.
    void (CTweenAnimation::*own)(std::string_view);
    void (CTweenAnimation::*all)(std::string_view);
    // Tells from a tween alone whether the operation reached it; it must be false for a paused
    // tween that was left alone.
    bool (*changed)(const engine::Tween&);
};

// Failure messages name the operation rather than dumping the case's bytes.
void PrintTo(const ByIdCase& c, std::ostream* os) { *os << c.name; }

// Joins the tween fixture with a test parameter, so the parameterised tests keep the exact frame
// time and the helpers.
class TweenAnimationById : public TweenAnimation, public ::testing::WithParamInterface<ByIdCase> {};

TEST_P(TweenAnimationById, OwnFormReachesOnlyTheOwnObjectAndAllFormReachesEveryTween) {
    const ByIdCase& op = GetParam();
    auto& a = Inactive("a");
    auto& b = Inactive("b");
    // Three paused tweens cover the two ways to miss: another id on the same object, and the same
    // id on another object.
    CTweenAnimation& first = AddMove(a, 10.0f, "Entry");
    CTweenAnimation& otherId = AddMove(a, 10.0f, "Other");
    CTweenAnimation& second = AddMove(b, 10.0f, "Entry");
    a.SetActive(true);
    b.SetActive(true);
    Step();
    (first.*op.own)("Entry");
    // The own form is checked before the all form is called, because the all form also reaches the
    // second object and would hide a call that went too far.
    EXPECT_TRUE(op.changed(first.tween));
    EXPECT_FALSE(op.changed(otherId.tween)) << "another id on the same object";
    EXPECT_FALSE(op.changed(second.tween)) << "the same id on another object";
    (first.*op.all)("Entry");
    EXPECT_TRUE(op.changed(second.tween));
    // Even the form that reaches every tween still filters by id.
    EXPECT_FALSE(op.changed(otherId.tween));
}

// Plain functions, because the case stores an ordinary function pointer and not a pointer to a
// member of Tween.
bool Playing(const engine::Tween& t) { return t.IsPlaying(); }
bool Backwards(const engine::Tween& t) { return t.IsBackwards(); }

// The last argument names each test after its operation. Test names may hold only letters, digits
// and underscores, so the case names must do so as well. PlayBackwards is judged by direction, the
// others by playing.
INSTANTIATE_TEST_SUITE_P(
    Operations, TweenAnimationById,
    ::testing::Values(ByIdCase{"Play", &CTweenAnimation::DOPlayById, &CTweenAnimation::DOPlayAllById, &Playing},
                      ByIdCase{"PlayForward", &CTweenAnimation::DOPlayForwardById,
                               &CTweenAnimation::DOPlayForwardAllById, &Playing},
                      ByIdCase{"PlayBackwards", &CTweenAnimation::DOPlayBackwardsById,
                               &CTweenAnimation::DOPlayBackwardsAllById, &Backwards},
                      ByIdCase{"Restart", &CTweenAnimation::DORestartById, &CTweenAnimation::DORestartAllById,
                               &Playing}),
    [](const ::testing::TestParamInfo<ByIdCase>& info) { return std::string(info.param.name); });

TEST_F(TweenAnimation, PauseAndRewindAllByIdReachOtherObjects) {
    auto& a = Inactive("a");
    auto& b = Inactive("b");
    CTweenAnimation& first = AddMove(a, 10.0f, "Entry", true);
    CTweenAnimation& second = AddMove(b, 10.0f, "Entry", true);
    // Shares its object with the second tween but has another id, so it shows that pausing and
    // rewinding go by id and not by object.
    CTweenAnimation& bystander = AddMove(b, 10.0f, "Other", true);
    a.SetActive(true);
    b.SetActive(true);
    StepSeconds(0.5f);
    first.DOPauseAllById("Entry");
    EXPECT_FALSE(second.tween.IsPlaying());
    EXPECT_TRUE(bystander.tween.IsPlaying());
    // Set by hand to a value in use, so that the reset to -1 by the rewind can be seen.
    first._playCount = 1;
    first.DORewindAllById("Entry");
    EXPECT_EQ(first._playCount, -1);
    // The second tween belongs to another object and is rewound all the same, while the bystander
    // keeps its elapsed time.
    EXPECT_EQ(second.tween.Elapsed(), 0.0f);
    EXPECT_EQ(a.transform().localPosition().x, 0.0f);
    EXPECT_GT(bystander.tween.Elapsed(), 0.0f);
}

TEST_F(TweenAnimation, RestartByIdOnEitherComponentRestartsOnlyTheMatchingTween) {
    // The same restart is asked for once by each component. The id is looked up on the object, so
    // it must not matter which one is called.
    for (int caller : {0, 1}) {
        auto& button = Inactive("button");
        CTweenAnimation& entry = AddMove(button, 10.0f, "Entry", true);
        CTweenAnimation& tap = AddMove(button, 10.0f, "ButtonTap", true);
        button.SetActive(true);
        StepSeconds(1.5f);
        // Both tweens have finished but still exist, and that is what makes a restart possible.
        ASSERT_TRUE(entry.tween.IsComplete());
        ASSERT_TRUE(tap.tween.IsComplete());
        (caller == 0 ? entry : tap).DORestartById("ButtonTap");
        EXPECT_TRUE(entry.tween.IsComplete()) << caller;
        EXPECT_TRUE(tap.tween.IsPlaying()) << caller;
        // No frame has run since the call, so the restarted tween stands exactly at its beginning.
        EXPECT_EQ(tap.tween.Elapsed(), 0.0f) << caller;
    }
}

// ---- playing in turn, rewinding, restarting ----------------------------------------------------

TEST_F(TweenAnimation, PlayNextPlaysThePausedTweensInComponentOrder) {
    auto& panel = Inactive("panel");
    std::vector<CTweenAnimation*> parts;
    for (const char* name : {"one", "two", "three"}) {
        auto& child = world().CreateGameObject(name, &panel);
        // All tweens are registered under the panel, where the stepping through finds them, but
        // each moves its own child so that they do not fight over one position.
        parts.push_back(&AddMoveOf(panel, child, false));
    }
    auto& invalid = AddMove(panel, 5.0f);  // no tween: skipped
    // Turned off before the panel wakes, so this fourth component takes part in the order without
    // having a tween.
    invalid.IsValid = false;
    panel.SetActive(true);
    // Takes a snapshot of which tweens are playing, in component order, so that each call's effect
    // can be compared as one row.
    auto playing = [&] {
        std::vector<bool> out;
        for (CTweenAnimation* p : parts) out.push_back(p->tween.IsPlaying());
        return out;
    };
    CTweenAnimation& driver = *parts[2];  // the counter is the calling component's own
    // Each call starts one more paused tween and leaves those already running alone.
    driver.DOPlayNext();
    EXPECT_EQ(playing(), (std::vector<bool>{true, false, false}));
    driver.DOPlayNext();
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, false}));
    driver.DOPlayNext();
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));
    StepSeconds(1.5f);
    driver.DOPlayNext();
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false})) << "the end was reached: nothing plays";
    // Components are counted from zero, so 3 is the place of the one without a tween. The counter
    // moved past it without finding anything to play.
    EXPECT_EQ(driver._playCount, 3);
    // The rewind puts the counter back before the first start, so the play that follows finds
    // component 0.
    driver.DORewindAndPlayNext();
    EXPECT_EQ(playing(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(driver._playCount, 0);
    EXPECT_EQ(panel.children()[0]->transform().localPosition().x, 0.0f) << "rewound";
}

TEST_F(TweenAnimation, PlayNextSkipsTweensAlreadyPlaying) {
    auto& panel = Inactive("panel");
    // This one already plays when the counter reaches it, so the call goes on to the next
    // component, which is why a single call leaves the counter at 1.
    CTweenAnimation& running = AddMoveOf(panel, world().CreateGameObject("a", &panel), false, {}, true);
    CTweenAnimation& held = AddMoveOf(panel, world().CreateGameObject("b", &panel), false);
    panel.SetActive(true);
    running.DOPlayNext();
    EXPECT_TRUE(held.tween.IsPlaying());
    EXPECT_EQ(running._playCount, 1);
}

TEST_F(TweenAnimation, RewindGoesLastToFirstOverTweensThatHaveStarted) {
    auto& panel = Inactive("panel");
    std::vector<CTweenAnimation*> parts;
    std::vector<int> order;
    std::vector<engine::Subscription> subscriptions;
    for (int i = 0; i < 3; ++i) {
        auto& child = world().CreateGameObject("part" + std::to_string(i), &panel);
        CTweenAnimation& c = AddMoveOf(panel, child, false, {}, i < 2);  // the last never starts
        // The flag must be on before the object wakes, because an event whose flag is off is
        // dropped at that point.
        c.hasOnRewind = true;
        // The index is captured by value, so each callback keeps its own number, while all of them
        // add to the same list. The subscriptions are kept in a vector for the length of the test.
        subscriptions.push_back(c.onRewind->Subscribe([&order, i] { order.push_back(i); }));
        parts.push_back(&c);
    }
    panel.SetActive(true);
    StepSeconds(0.5f);
    // An arbitrary value other than -1, so that the reset is visible below.
    parts[0]->_playCount = 2;
    parts[0]->DORewind();
    // Part 1 comes before part 0 because rewinding runs backwards through the components. Part 2
    // had not started, so it has nothing to rewind and fires no event.
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
    EXPECT_EQ(parts[0]->_playCount, -1);
    for (CTweenAnimation* c : parts) {
        EXPECT_FALSE(c->tween.IsPlaying());
        EXPECT_EQ(c->tween.Elapsed(), 0.0f);
    }
    EXPECT_EQ(panel.children()[1]->transform().localPosition().x, 0.0f);
}

struct RestartCase {
    const char* name;
    AnimType type;
    // Whether the end value is added to the position at which the tween starts.
    bool relative;
    // Passed to DORestart; it changes the outcome only for relative moves.
    bool fromHere;
    float startAfterRestart;  // x of the position right after the restart
    float end;                // x at the end of the restarted tween
};

// Failure messages name the case and its settings rather than dumping its bytes.
void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name << " (" << (c.type == AnimType::Move ? "Move" : c.type == AnimType::LocalMove ? "LocalMove" : "other")
        << (c.relative ? ", relative" : ", absolute") << (c.fromHere ? ", from here" : ", from the start")
        << ": starts again at " << c.startAfterRestart << ", ends at " << c.end << ")";
}

// Adds the restart case as a parameter to the same fixture as the other tween tests.
class TweenAnimationRestart : public TweenAnimation, public ::testing::WithParamInterface<RestartCase> {};

// The mover sits under a parent at x = 100, so that world and local positions differ.
TEST_P(TweenAnimationRestart, FromHereRebasesOnlyRelativeMoves) {
    const RestartCase& rc = GetParam();
    auto& parent = world().CreateGameObject("parent");
    parent.transform().position({100.0f, 0.0f, 0.0f});
    auto& mover = Inactive("mover", &parent);
    CTweenAnimation& c = AddMove(mover, 10.0f, {}, true);
    c.AnimationType = rc.type;
    c.IsRelative = rc.relative;
    // This local hides the fixture's world() for the rest of the body, so every object has to be
    // created above it.
    const bool world = rc.type == AnimType::Move;
    // Reads the position in the space the animation works in: world for Move, local for LocalMove.
    auto x = [&] { return world ? mover.transform().position().x : mover.transform().localPosition().x; };
    // The mover starts at world x = 100, so an absolute world move has to aim at 110 to cover the
    // same 10 units as the other cases.
    if (world && !rc.relative) c.EndValueVectorThree = {110.0f, 0.0f, 0.0f};
    mover.SetActive(true);
    StepSeconds(1.5f);
    ASSERT_FLOAT_EQ(x(), world ? 110.0f : 10.0f);
    c._playCount = 1;
    // A relative local move that ended at 10 starts again at 10 when restarted from here and ends
    // at 20. An absolute one ignores the request and runs from 0 to 10 again.
    c.DORestart(rc.fromHere);
    EXPECT_EQ(c._playCount, -1);
    // Read before any frame, so the restart itself must have placed the object.
    EXPECT_FLOAT_EQ(x(), rc.startAfterRestart);
    StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(x(), rc.end);
}

// The world cases repeat the local numbers with the parent's 100 added. The absolute world case
// starts again at 100 although it asks for here, just as the absolute local one starts at 0.
INSTANTIATE_TEST_SUITE_P(Cases, TweenAnimationRestart,
                         ::testing::Values(
                             RestartCase{"LocalRelativeFromHere", AnimType::LocalMove, true, true, 10.0f, 20.0f},
                             RestartCase{"LocalRelativeFromStart", AnimType::LocalMove, true, false, 0.0f, 10.0f},
                             RestartCase{"LocalAbsoluteFromHere", AnimType::LocalMove, false, true, 0.0f, 10.0f},
                             RestartCase{"WorldRelativeFromHere", AnimType::Move, true, true, 110.0f, 120.0f},
                             RestartCase{"WorldRelativeFromStart", AnimType::Move, true, false, 100.0f, 110.0f},
                             RestartCase{"WorldAbsoluteFromHere", AnimType::Move, false, true, 100.0f, 110.0f}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// A relative move restarted from here re-bases in the property's own space: the anchored position
// of an interface rectangle, the x and y of a 2D body.
TEST_F(TweenAnimation, RestartFromHereRebasesRectanglesAndTwoDimensionalBodies) {
    auto& canvas = world().CreateGameObject("canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas.transform().position({100.0f, 50.0f, 0.0f});  // world and anchored positions differ
    // Created directly, not through the Inactive helper, because the panel needs a RectTransform
    // from the beginning.
    auto& panel = world().CreateGameObject("panel", &canvas, std::make_unique<engine::RectTransform>());
    panel.SetActive(false);
    auto& rect = static_cast<engine::RectTransform&>(panel.transform());
    CTweenAnimation& slide = AddMove(panel, 30.0f, {}, true);
    slide.AnimationType = AnimType::Move;
    slide.IsRelative = true;
    slide.EndValueVectorThree = {30.0f, -20.0f, 0.0f};

    auto& crate = Inactive("crate");
    auto& body = crate.AddComponent<engine::Rigidbody2D>();
    body.bodyType(engine::RigidbodyType2D::Kinematic);
    CTweenAnimation& push = AddMove(crate, 0.0f, {}, true);
    push.Target = &body;
    push.AnimationType = AnimType::Move;
    push.IsRelative = true;
    // A 2D body has no z, so only the 3 and the 4 count.
    push.EndValueVectorThree = {3.0f, 4.0f, 0.0f};

    panel.SetActive(true);
    crate.SetActive(true);
    // The kinds are checked first, because they decide in which space the restart has to take its
    // new starting point.
    ASSERT_EQ(slide.TargetType, TargetType::UiRect);
    ASSERT_EQ(push.TargetType, TargetType::Body2D);
    StepSeconds(1.5f);
    ASSERT_EQ(rect.anchoredPosition(), engine::Vector2(30.0f, -20.0f));
    ASSERT_EQ(body.position(), engine::Vector2(3.0f, 4.0f));

    slide.DORestart(true);
    push.DORestart(true);
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(30.0f, -20.0f)) << "starts again from here";
    EXPECT_EQ(body.position(), engine::Vector2(3.0f, 4.0f));
    StepSeconds(1.5f);
    // The same step is added a second time in each property's own space: 30 + 30 = 60 and -20 - 20
    // = -40 for the rectangle, 3 + 3 = 6 and 4 + 4 = 8 for the body. Using the panel's world
    // position would bring in the canvas offset.
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(60.0f, -40.0f));
    EXPECT_EQ(body.position(), engine::Vector2(6.0f, 8.0f));
}

TEST_F(TweenAnimation, RestartFromHereWithoutTweenObjectWarnsAndStillRestarts) {
    auto& owner = Inactive("owner");
    auto& other = world().CreateGameObject("other");
    // The tween moves the other object but is registered under the owner, so restarting can still
    // find it after TargetGO has been cleared.
    CTweenAnimation& c = AddMoveOf(owner, other, false, {}, true);
    c.IsRelative = true;
    owner.SetActive(true);
    StepSeconds(1.5f);
    // Restarting from here needs TargetGO to read the current position. Without it the re-basing
    // is given up with one warning, and an ordinary restart follows.
    c.TargetGO = nullptr;
    c.DORestart(true);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "owner :: This tween's target or target object is unset, the tween will not be created"}));
    EXPECT_TRUE(c.tween.IsPlaying());
    EXPECT_EQ(other.transform().localPosition().x, 0.0f) << "restarted from where it was built, not re-based";
}

TEST_F(TweenAnimation, CompleteSkipsCallbacksAndKillClearsTheHandle) {
    auto& object = Inactive("object");
    CTweenAnimation& c = AddMove(object, 10.0f, {}, true);
    // Turned on so that the event exists. A count of zero then means that DOComplete held the
    // callback back, not that the event had been dropped.
    c.hasOnComplete = true;
    int completions = 0;
    auto subscription = c.onComplete->Subscribe([&] { ++completions; });
    object.SetActive(true);
    StepSeconds(0.5f);
    c.DOComplete();
    EXPECT_EQ(object.transform().localPosition().x, 10.0f);
    EXPECT_EQ(completions, 0);
    // The completed tween is still alive and starts again, which gives the kill below something to
    // stop half way.
    c.DORestart();
    StepSeconds(0.5f);
    // Taken just before the kill. The position must stay exactly here, neither finishing the move
    // nor going back.
    const float mid = object.transform().localPosition().x;
    c.DOKill();
    EXPECT_FALSE(c.tween.IsActive());
    StepSeconds(1.0f);
    EXPECT_EQ(object.transform().localPosition().x, mid) << "killed without completing";
    c.DORestart();  // no tween of its own: nothing happens
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
}

TEST_F(TweenAnimation, AutoKillClearsTheHandleAndLeavesNothingToRestart) {
    auto& object = Inactive("object");
    CTweenAnimation& c = AddMove(object, 10.0f, "Entry", true);
    // Makes the tween remove itself when it finishes, so that a later restart has nothing left to
    // work on.
    c.AutoKill = true;
    object.SetActive(true);
    StepSeconds(1.5f);
    EXPECT_FALSE(c.tween.IsActive());
    // Moved by hand to a place that the tween would leave at once, so that an unexpected restart
    // would be noticed.
    object.transform().localPosition({3.0f, 0.0f, 0.0f});
    c.DORestartById("Entry");
    StepSeconds(0.5f);
    EXPECT_EQ(object.transform().localPosition().x, 3.0f);
}

TEST_F(TweenAnimation, GetTweensListsEveryComponentInOrder) {
    auto& object = Inactive("object");
    CTweenAnimation& a = AddMove(object, 1.0f);
    CTweenAnimation& none = AddMove(object, 2.0f);
    // Set before waking, so this component stands in the middle of the order without a tween.
    none.IsValid = false;
    CTweenAnimation& b = AddMove(object, 3.0f);
    object.SetActive(true);
    // The list has one entry for each component, with an empty handle where no tween was built, so
    // positions match the component order. It covers the whole object, even though it is asked of
    // the last component.
    EXPECT_EQ(b.GetTweens(), (std::vector<engine::Tween>{a.tween, engine::Tween{}, b.tween}));
    EXPECT_NE(a.tween, b.tween);
}

// ---- events -----------------------------------------------------------------------------------------

TEST_F(TweenAnimation, EventsWithTheirFlagOffAreDroppedAndTheOthersFire) {
    using Base = Lumenfox::Tweening::AnimationComponentBase;
    // Pairs a flag with the event it governs, as member pointers, so that one loop can treat all
    // six alike. The order of the pairs is also the order of the mask's bits.
    struct Kind {
        bool Base::*flag;
        std::unique_ptr<engine::Event<>> Base::*event;
    };
    const Kind kinds[] = {{&Base::hasOnStart, &Base::onStart},       {&Base::hasOnPlay, &Base::onPlay},
                          {&Base::hasOnUpdate, &Base::onUpdate},     {&Base::hasOnStepComplete, &Base::onStepComplete},
                          {&Base::hasOnComplete, &Base::onComplete}, {&Base::hasOnRewind, &Base::onRewind}};
    // 0x15 is binary 010101 and turns on start, update and complete; 0x2A is 101010 and turns on
    // play, step complete and rewind.
    for (unsigned mask : {0x15u, 0x2Au}) {  // alternate flags on, then the others
        auto& object = Inactive("object");
        CTweenAnimation& c = AddMove(object, 10.0f, {}, true);
        std::vector<int> counts(std::size(kinds), 0);
        std::vector<engine::Subscription> subscriptions;
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            c.*kinds[k].flag = (mask >> k) & 1u;
            // Every event gets a subscriber, even those with their flag off, so having listeners
            // must not save an event from being dropped.
            subscriptions.push_back((c.*kinds[k].event)->Subscribe([&counts, k] { ++counts[k]; }));
        }
        int created = 0;
        c.hasOnTweenCreated = true;
        // Subscribed before waking, because the tween is created and this event fires inside
        // SetActive.
        auto createdSubscription = c.onTweenCreated->Subscribe([&] { ++created; });
        object.SetActive(true);
        EXPECT_EQ(created, 1);
        StepSeconds(1.5f);
        // The rewind event needs a tween that has already run, so the rewind comes after the full
        // play.
        c.DORewind();
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            const bool on = (mask >> k) & 1u;
            // A dropped event is a null pointer, not merely a silent event, so code that
            // subscribes after waking has to check it first.
            EXPECT_EQ(static_cast<bool>(c.*kinds[k].event), on) << "event " << k;
            EXPECT_EQ(counts[k] > 0, on) << "event " << k;
        }
    }
}

// ---- warnings -------------------------------------------------------------------------------------

TEST_F(TweenAnimation, MoveToAMissingObjectWarnsAndGoesToTheOrigin) {
    auto& object = Inactive("mover");
    object.transform().position({3.0f, 3.0f, 3.0f});
    CTweenAnimation& c = AddMove(object, 9.0f, {}, true);
    c.AnimationType = AnimType::Move;
    // Asks for a destination object without giving one. The vector (9, 0, 0) set above must not be
    // used in its place.
    c.UseTargetAsVectorThree = true;
    object.SetActive(true);
    StepSeconds(1.5f);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].type, engine::LogType::Warning);
    EXPECT_EQ(Log()[0].message, "mover :: This tween's TO target is NULL, a Vector3 of (0,0,0) will be used instead");
    // The entry's context names the object, so the message can be traced back to it.
    EXPECT_EQ(Log()[0].context, "mover");
    EXPECT_EQ(object.transform().position(), engine::Vector3(0.0f));
}

TEST_F(TweenAnimation, MoveOfARectangleWarnsWhenTheKindsDoNotMatch) {
    auto& canvas = world().CreateGameObject("canvas", nullptr, std::make_unique<engine::RectTransform>());
    auto& plainDestination = world().CreateGameObject("plain");
    auto& rectDestination = world().CreateGameObject("slot", &canvas, std::make_unique<engine::RectTransform>());

    auto& panel = world().CreateGameObject("panel", &canvas, std::make_unique<engine::RectTransform>());
    panel.SetActive(false);
    CTweenAnimation& toPlain = AddMove(panel, 0.0f);
    toPlain.AnimationType = AnimType::Move;
    toPlain.UseTargetAsVectorThree = true;
    toPlain.EndValueTransform = &plainDestination.transform();
    // Filled with sevens so that its replacement by zero can be told from a value that was never
    // touched.
    toPlain.EndValueVectorThree = {7.0f, 7.0f, 7.0f};
    panel.SetActive(true);
    // A move to another object is built on the first frame, so the warning is there only after
    // this step.
    Step();
    EXPECT_EQ(toPlain.TargetType, TargetType::UiRect);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"panel :: This tween's TO target should be a RectTransform, a "
                                                    "Vector3 of (0,0,0) will be used instead"}));
    EXPECT_EQ(toPlain.EndValueVectorThree, engine::Vector3(0.0f));
    ClearLog();

    auto& plain = Inactive("plainPanel");
    CTweenAnimation& fromPlain = AddMove(plain, 0.0f);
    fromPlain.AnimationType = AnimType::Move;
    fromPlain.UseTargetAsVectorThree = true;
    // Overrides the kind that would be worked out from the target, so a plain transform is treated
    // as a rectangle and meets a rectangle as its destination.
    fromPlain.ForcedTargetType = TargetType::UiRect;
    fromPlain.EndValueTransform = &rectDestination.transform();
    fromPlain.EndValueVectorThree = {7.0f, 7.0f, 7.0f};
    plain.SetActive(true);
    Step();
    const std::vector<std::string> warnings = Warnings();
    ASSERT_FALSE(warnings.empty());
    // Only the first warning is compared, which leaves room for further ones as the tween then
    // fails to be built.
    EXPECT_EQ(warnings[0],
              "plainPanel :: This tween's target and TO target are not of the same type. Please reassign the values");
    // Unlike the case above, a mismatch between the two kinds does not put zero into the end
    // value.
    EXPECT_EQ(fromPlain.EndValueVectorThree, engine::Vector3(7.0f)) << "the end value stays as it was";
    EXPECT_FALSE(fromPlain.tween.IsActive()) << "a plain transform can't be tweened as a rectangle";
}

TEST_F(TweenAnimation, MissingTargetWarnsByCaseAndMakesNoTween) {
    struct Case {
        bool targetIsSelf;
        const char* expected;
    };
    // Both cases lack a usable target, but the message depends on TargetIsSelf: with it on, the
    // component's own target is empty; with it off, the target object is.
    const Case cases[] = {
        {true,
         "first :: This tween animation was saved by an older version of the authoring tool and updates itself when "
         "selected there; the tween will not be created"},
        {false, "second :: This tween's target or target object is unset, the tween will not be created"},
    };
    for (const Case& tc : cases) {
        // The log collects over the whole test, so it is emptied before each case to let the count
        // of one hold.
        ClearLog();
        auto& object = Inactive(tc.targetIsSelf ? "first" : "second");
        CTweenAnimation& c = AddMove(object, 1.0f);
        if (tc.targetIsSelf) {
            c.Target = nullptr;
        } else {
            c.TargetIsSelf = false;  // TargetGO unset
        }
        object.SetActive(true);
        Step();
        EXPECT_FALSE(c.tween.IsActive());
        ASSERT_EQ(Log().size(), 1u);
        EXPECT_EQ(Log()[0].type, engine::LogType::Warning);
        EXPECT_EQ(Log()[0].message, tc.expected);
        EXPECT_EQ(Log()[0].context, object.Name());
    }
}

TEST_F(TweenAnimation, UnhandledTargetKindsMakeNoTween) {
    // Kinds no animation type handles: silently nothing.
    for (TargetType kind : {TargetType::ToolkitSprite, TargetType::ToolkitTextMesh, TargetType::TextWidget,
                            TargetType::TextWidgetUi}) {
        auto& object = Inactive("toolkit");
        CTweenAnimation& c = AddMove(object, 1.0f);
        c.AnimationType = AnimType::Fade;
        // The kind is set directly, so no component of that kind is needed for the test.
        c.ForcedTargetType = kind;
        object.SetActive(true);
        EXPECT_FALSE(c.tween.IsActive());
        // The forced kind is still taken over by the component, even though no tween comes of it.
        EXPECT_EQ(c.TargetType, kind);
    }
    EXPECT_TRUE(Log().empty());
    // A component of no target kind at all: a warning, no tween.
    auto& effect = Inactive("effect");
    CTweenAnimation& c = AddMove(effect, 1.0f);
    c.AnimationType = AnimType::Fade;
    // A particle system fits no target kind at all, so this ends in a warning, whereas the known
    // but unhandled kinds above stay silent.
    c.Target = &effect.AddComponent<engine::ParticleSystem>();
    effect.SetActive(true);
    EXPECT_FALSE(c.tween.IsActive());
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "effect :: This tween's target is of a kind that can't be tweened, the tween will not be "
                              "created"}));
}

TEST_F(TweenAnimation, TargetKindOfEachComponentType) {
    // Two parents are needed: the interface components are placed under a RectTransform and the
    // others under a plain object.
    auto& scene = world().CreateGameObject("scene");
    auto& ui = world().CreateGameObject("ui", nullptr, std::make_unique<engine::RectTransform>());
    auto ui_child = [&](const char* name) -> engine::GameObject& {
        return world().CreateGameObject(name, &ui, std::make_unique<engine::RectTransform>());
    };
    auto child = [&](const char* name) -> engine::GameObject& { return world().CreateGameObject(name, &scene); };
    // Several types can share a kind, as Image and RawImage do. A RectTransform is also a
    // Transform but must be reported as UiRect, so the more specific type has to be recognised
    // first.
    const std::vector<std::pair<engine::Component*, TargetType>> cases = {
        {&child("camera").AddComponent<engine::Camera>(), TargetType::Camera},
        {&ui_child("group").AddComponent<engine::CanvasGroup>(), TargetType::VisibilityGroup},
        {&ui_child("image").AddComponent<engine::Image>(), TargetType::Image},
        {&ui_child("raw").AddComponent<engine::RawImage>(), TargetType::Image},
        {&child("light").AddComponent<engine::Light>(), TargetType::Light},
        {&ui.transform(), TargetType::UiRect},
        {&child("mesh").AddComponent<engine::MeshRenderer>(), TargetType::Renderer},
        {&child("sprite").AddComponent<engine::SpriteRenderer>(), TargetType::Sprite},
        {&child("body").AddComponent<engine::Rigidbody>(), TargetType::Body3D},
        {&child("body2d").AddComponent<engine::Rigidbody2D>(), TargetType::Body2D},
        {&ui_child("label").AddComponent<engine::Text>(), TargetType::Text},
        {&scene.transform(), TargetType::Transform},
    };
    for (const auto& [component, kind] : cases) {
        EXPECT_EQ(CTweenAnimation::TypeToDOTargetType(*component), kind) << component->Name();
    }
    // Called directly, the function throws for a type it does not know, while a waking component
    // reports the same situation as a warning.
    EXPECT_THROW(CTweenAnimation::TypeToDOTargetType(child("fx").AddComponent<engine::ParticleSystem>()),
                 std::invalid_argument);
    // A RectTransform passes as a Transform because it is derived from it; the reverse question
    // about a plain transform must be answered with false.
    EXPECT_TRUE(Lumenfox::Tweening::CTweenAnimationExtensions::IsSameOrSubclassOf<engine::Transform>(&ui.transform()));
    EXPECT_FALSE(Lumenfox::Tweening::CTweenAnimationExtensions::IsSameOrSubclassOf<engine::RectTransform>(
        &scene.transform()));
}

// ---- lifetimes ----------------------------------------------------------------------------------------

TEST_F(TweenAnimation, TargetDestroyedMidAnimationClearsTheHandle) {
    auto& owner = Inactive("owner");
    auto& other = world().CreateGameObject("other");
    CTweenAnimation& c = AddMoveOf(owner, other, false, "Move", true);
    c.hasOnComplete = true;
    owner.SetActive(true);
    StepSeconds(0.5f);
    world().Destroy(other);  // gone at the end of this frame; the tween dies at the next update
    // One frame for the object to go and one for the tween system to notice.
    Step(2);
    EXPECT_FALSE(c.tween.IsActive());
    // With the handle cleared, each of these calls must find nothing to do. The count below shows
    // that none of them built a new tween.
    c.DORestart(true);
    c.DOPlayNext();
    c.DORestartById("Move");
    StepSeconds(1.0f);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);
}

TEST_F(TweenAnimation, DestroyedComponentKillsTheTweenItRegisteredElsewhere) {
    auto& owner = Inactive("owner");
    auto& other = world().CreateGameObject("other");
    // The tween is registered under the object that survives, so destroying the owner's object
    // does not remove it by itself; the component has to end it.
    CTweenAnimation& c = AddMoveOf(owner, other, true, {}, true);
    c.hasOnUpdate = true;
    int updates = 0;
    auto subscription = c.onUpdate->Subscribe([&] { ++updates; });
    owner.SetActive(true);
    StepSeconds(0.5f);
    world().Destroy(owner);
    Step();
    // Taken once the owner is gone, and the component must not be used from here on. A tween left
    // alive would change both values during the next second.
    const float x = other.transform().localPosition().x;
    const int seen = updates;
    StepSeconds(1.0f);
    EXPECT_TRUE(engine::Tweens::TweensOf(other).empty());
    EXPECT_EQ(other.transform().localPosition().x, x);
    EXPECT_EQ(updates, seen);
}

TEST_F(TweenAnimation, ResetIsDispatchedToSubscribers) {
    auto& object = Inactive("object");
    CTweenAnimation& c = AddMove(object, 1.0f);
    std::vector<CTweenAnimation*> seen;
    // The event is static and shared by all components, so the callback is told which one was
    // reset. The object has never been made active, which shows that dispatching does not depend
    // on waking.
    auto subscription = CTweenAnimation::OnReset.Subscribe([&](CTweenAnimation& reset) { seen.push_back(&reset); });
    c.DispatchOnReset();
    EXPECT_EQ(seen, (std::vector<CTweenAnimation*>{&c}));
}

}  // namespace
