/*
 * Checks what tweens can be aimed at: colours and opacity, materials, cameras, interface
 * rectangles, rotations, rigid bodies, punches, shakes, typed text and plain getter and setter
 * pairs. A test puts a component on an object, starts a tween on one of its values, steps the
 * world and reads the value back from the component. Where several targets or modes should behave
 * alike, a table supplies the cases and one loop runs them. A linear ease makes the expected value
 * halfway the mean of start and end. Tweens that change the same value run one after another,
 * since the later one starts from what the earlier one left.
 */
#include "engine/tween/tweens.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/screen.hpp"
#include "engine/core/utf8.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_tweens.hpp"
#include "tests/engine/tween/tween_fixture.hpp"
#include "tests/support/utf8_cases.hpp"

namespace tweentest {
namespace {

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::Quaternion;
using engine::RotateMode;
using engine::ScrambleMode;
using engine::Tween;
namespace Tweens = engine::Tweens;
using engine::Vector2;
using engine::Vector3;

class TweenTargets : public TweenFixture {};

// A target made on the fixture's object: a tween of one of its values, and a reading of it.
struct FloatCase {
    // Names the object made for the case as well as the failure message.
    const char* name;
    std::function<Tween(GameObject&)> make;  // to 1 from a start of 0 (set by the maker)
    // Finds the component again through its object, since the reference held by the maker ends
    // with the maker.
    std::function<float(GameObject&)> read;
};

TEST_F(TweenTargets, OpacityOfEveryTargetKind) {
    const FloatCase cases[] = {
        {"image", [](GameObject& o) {
             auto& g = o.AddComponent<engine::Image>();
             g.color(Color(1, 0, 0, 0));
             return Tweens::Fade(g, 1.0f, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::Image>()->color().a; }},
        {"group", [](GameObject& o) {
             auto& g = o.AddComponent<engine::CanvasGroup>();
             g.alpha(0.0f);
             return Tweens::Fade(g, 1.0f, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::CanvasGroup>()->alpha(); }},
        {"light intensity", [](GameObject& o) {
             auto& l = o.AddComponent<engine::Light>();
             l.intensity(0.0f);
             return Tweens::Intensity(l, 1.0f, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::Light>()->intensity(); }},
        {"material", [](GameObject& o) {
             auto& r = o.AddComponent<engine::MeshRenderer>();
             // The start is written through material() and read back through sharedMaterial(), so
             // the case passes only if the fade changes the material the renderer really holds.
             r.material().color(Color(1, 1, 1, 0));
             return Tweens::Fade(r, 1.0f, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::MeshRenderer>()->sharedMaterial()->color().a; }},
        {"sprite", [](GameObject& o) {
             auto& s = o.AddComponent<engine::SpriteRenderer>();
             s.color(Color(1, 1, 1, 0));
             return Tweens::Fade(s, 1.0f, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::SpriteRenderer>()->color().a; }},
        {"text", [](GameObject& o) {
             auto& t = o.AddComponent<engine::Text>();
             t.color(Color(1, 1, 1, 0));
             return Tweens::Fade(t, 1.0f, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::Text>()->color().a; }},
    };
    for (const FloatCase& c : cases) {
        GameObject& o = world().CreateGameObject(c.name);
        // The returned handle is dropped here. The tween runs on without it, as the steps below
        // rely on.
        c.make(o).SetEase(Ease::Linear);
        StepSeconds(0.25f);
        EXPECT_NEAR(c.read(o), 0.25f, 1e-5f) << c.name;
        // This runs 0.25 s past the end, so the value must also stay at 1 and not overshoot.
        StepSeconds(1.0f);
        EXPECT_FLOAT_EQ(c.read(o), 1.0f) << c.name;
    }
}

TEST_F(TweenTargets, ColourOfEveryTargetKindKeepsTheOtherChannelsMoving) {
    // Red, green and blue rise by different amounts while alpha falls, so mixed-up channels would
    // show at the halfway check: 0.5, 0.25 and 0.125, with alpha down to 0.5. The makers hold both
    // colours by reference and run while they are in scope.
    const Color from(0, 0, 0, 1), to(1, 0.5f, 0.25f, 0);
    struct ColorCase {
        const char* name;
        std::function<Tween(GameObject&)> make;
        std::function<Color(GameObject&)> read;
    };
    const ColorCase cases[] = {
        {"image", [&](GameObject& o) {
             auto& g = o.AddComponent<engine::Image>();
             g.color(from);
             return Tweens::Color(g, to, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::Image>()->color(); }},
        {"light", [&](GameObject& o) {
             auto& l = o.AddComponent<engine::Light>();
             l.color(from);
             return Tweens::Color(l, to, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::Light>()->color(); }},
        {"sprite", [&](GameObject& o) {
             auto& s = o.AddComponent<engine::SpriteRenderer>();
             s.color(from);
             return Tweens::Color(s, to, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::SpriteRenderer>()->color(); }},
        {"text", [&](GameObject& o) {
             auto& t = o.AddComponent<engine::Text>();
             t.color(from);
             return Tweens::Color(t, to, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::Text>()->color(); }},
        {"camera background", [&](GameObject& o) {
             auto& c = o.AddComponent<engine::Camera>();
             c.backgroundColor(from);
             return Tweens::BackgroundColor(c, to, 1.0f);
         }, [](GameObject& o) { return o.GetComponent<engine::Camera>()->backgroundColor(); }},
    };
    for (const ColorCase& c : cases) {
        GameObject& o = world().CreateGameObject(c.name);
        c.make(o).SetEase(Ease::Linear);
        StepSeconds(0.5f);
        const Color half = c.read(o);
        EXPECT_NEAR(half.r, 0.5f, 1e-5f) << c.name;
        EXPECT_NEAR(half.g, 0.25f, 1e-5f) << c.name;
        EXPECT_NEAR(half.b, 0.125f, 1e-5f) << c.name;
        EXPECT_NEAR(half.a, 0.5f, 1e-5f) << c.name;
        StepSeconds(1.0f);
        EXPECT_EQ(c.read(o), to) << c.name;
    }
}

TEST_F(TweenTargets, ARendererGetsItsOwnMaterialAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<engine::Material>();
    shared->color(Color(0, 0, 0, 1));
    GameObject& first = world().CreateGameObject("first");
    GameObject& second = world().CreateGameObject("second");
    auto& r1 = first.AddComponent<engine::MeshRenderer>();
    auto& r2 = second.AddComponent<engine::MeshRenderer>();
    // Both renderers begin with the same material. Tweening the first must give it a material of
    // its own, or the second would turn white with it.
    r1.sharedMaterial(shared);
    r2.sharedMaterial(shared);
    Tweens::Color(r1, Color(1, 1, 1, 1), 1.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(r1.sharedMaterial()->color(), Color(1, 1, 1, 1));
    EXPECT_EQ(r2.sharedMaterial()->color(), Color(0, 0, 0, 1));
}

TEST_F(TweenTargets, CameraValues) {
    // The screen size is process-wide: put it back for the tests that follow.
    struct ScreenSize {
        // These initialisers read the size when the object is made, so it has to be declared
        // before the SetSize call below. Its destructor puts the size back however the test is
        // left.
        int width = engine::Screen::width(), height = engine::Screen::height();
        ~ScreenSize() { engine::Screen::SetSize(width, height); }
    } restore;
    // The sides differ so that swapping width and height would show. The pixel checks further down
    // are worked out from this size.
    engine::Screen::SetSize(1000, 500);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.aspect(1.0f);
    camera.fieldOfView(60.0f);
    camera.orthographicSize(5.0f);
    camera.rect(engine::Rect{0, 0, 1, 1});
    // Three tweens run on one camera at once, each on a value of its own. Halfway they stand at
    // the means: 1.5 from 1 and 2, 45 from 60 and 30, and 6 from 5 and 7.
    Tweens::Aspect(camera, 2.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::FieldOfView(camera, 30.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::OrthoSize(camera, 7.0f, 1.0f).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_NEAR(camera.aspect(), 1.5f, 1e-5f);
    EXPECT_NEAR(camera.fieldOfView(), 45.0f, 1e-4f);
    EXPECT_NEAR(camera.orthographicSize(), 6.0f, 1e-5f);
    StepSeconds(0.5f);

    // Each member of the rectangle moves separately: x from 0 to 0.5 is 0.25 halfway, and height
    // from 1 to 0.5 is 0.75.
    Tweens::ViewportRect(camera, engine::Rect{0.5f, 0, 0.5f, 0.5f}, 1.0f).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_NEAR(camera.rect().x, 0.25f, 1e-5f);
    EXPECT_NEAR(camera.rect().height, 0.75f, 1e-5f);
    // Lets the viewport arrive before the pixel tween starts from it.
    StepSeconds(0.5f);
    // Pixel rectangles are the same viewport in pixels of the screen.
    Tweens::PixelRect(camera, engine::Rect{0, 0, 200, 100}, 1.0f).SetEase(Ease::Linear);
    // The viewport left above is x 500, width 500 in pixels of the 1000 wide screen. Halfway to x
    // 0, width 200 gives 250 and 350. At the end, 200 of 1000 pixels is a viewport width of 0.2.
    StepSeconds(0.5f);
    EXPECT_NEAR(camera.pixelRect().x, 250.0f, 1e-2f);
    EXPECT_NEAR(camera.pixelRect().width, 350.0f, 1e-2f);
    StepSeconds(0.5f);
    EXPECT_NEAR(camera.rect().width, 0.2f, 1e-5f);
}

TEST_F(TweenTargets, InterfaceRectangles) {
    GameObject& ui = world().CreateGameObject("ui", nullptr, std::make_unique<engine::RectTransform>());
    // The cast is valid only because the object was created with a RectTransform as its transform.
    // With a plain Transform it would be undefined behaviour.
    auto& rect = static_cast<engine::RectTransform&>(ui.transform());
    rect.sizeDelta(Vector2(100, 50));
    Tweens::SizeDelta(rect, Vector2(200, 150), 1.0f).SetEase(Ease::Linear);
    Tweens::AnchorPos(rect, Vector2(-20, 40), 1.0f).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_NEAR(rect.sizeDelta().x, 150.0f, 1e-4f);
    EXPECT_NEAR(rect.sizeDelta().y, 100.0f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition().x, -10.0f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition().y, 20.0f, 1e-4f);
    // The size and 2D position tweens have to end first, as the 3D tween below moves the same
    // anchored position.
    StepSeconds(0.5f);
    Tweens::AnchorPos3D(rect, Vector3(0, 0, 8), 1.0f).SetEase(Ease::Linear);
    StepSeconds(1.0f);
    EXPECT_NEAR(rect.anchoredPosition3D().z, 8.0f, 1e-4f);
}

// The angle between two rotations in degrees.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them:
    // rotations 90 degrees apart give cos 45, about 0.707. The absolute value is needed because q
    // and -q are the same rotation. The limit of 1 keeps a rounding error from handing acos a
    // value outside its range, which would give NaN and fail the comparison.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

TEST_F(TweenTargets, RotationModes) {
    struct RotationCase {
        const char* name;
        RotateMode mode;
        Vector3 start;
        Vector3 end;
        // The halfway rotation is what tells the modes apart: shortest and full both end at 270
        // about y, but one passes 315 and the other 135.
        Quaternion expectedHalf;
        Quaternion expectedEnd;
    };
    using engine::EulerToQuaternion;
    // Tilted a quarter turn about x, the object's own y axis no longer lies along the world's. In
    // the expected values a turn about the world's axis multiplies on the left of the tilt, and
    // one about the object's own axis on the right.
    const Quaternion tilt = EulerToQuaternion(Vector3(90, 0, 0));
    const RotationCase cases[] = {
        // 0 to 270 about y: the short way is back through 315.
        {"shortest", RotateMode::Shortest, Vector3(0), Vector3(0, 270, 0), EulerToQuaternion(Vector3(0, 315, 0)),
         EulerToQuaternion(Vector3(0, 270, 0))},
        // The full way goes through 135; 720 turns twice and ends where it started.
        {"full", RotateMode::Full, Vector3(0), Vector3(0, 270, 0), EulerToQuaternion(Vector3(0, 135, 0)),
         EulerToQuaternion(Vector3(0, 270, 0))},
        {"full twice round", RotateMode::Full, Vector3(0), Vector3(0, 720, 0), EulerToQuaternion(Vector3(0, 0, 0)),
         EulerToQuaternion(Vector3(0, 0, 0))},
        // Adding 90 about y to a tilted object: about the world's y, or about its own y.
        {"world axes", RotateMode::WorldAxisAdd, Vector3(90, 0, 0), Vector3(0, 90, 0),
         EulerToQuaternion(Vector3(0, 45, 0)) * tilt, EulerToQuaternion(Vector3(0, 90, 0)) * tilt},
        {"local axes", RotateMode::LocalAxisAdd, Vector3(90, 0, 0), Vector3(0, 90, 0),
         tilt * EulerToQuaternion(Vector3(0, 45, 0)), tilt * EulerToQuaternion(Vector3(0, 90, 0))},
    };
    for (const RotationCase& c : cases) {
        // Sets the start of this case, since the one before leaves the object at its own end
        // rotation.
        transform.localRotation(EulerToQuaternion(c.start));
        Tweens::LocalRotate(transform, c.end, 1.0f, c.mode).SetEase(Ease::Linear);
        StepSeconds(0.5f);
        // Compares by angle and not by component, because the same rotation can come back with all
        // its signs reversed.
        EXPECT_LT(AngleBetween(transform.localRotation(), c.expectedHalf), 0.05f) << c.name;
        StepSeconds(0.5f);
        EXPECT_LT(AngleBetween(transform.localRotation(), c.expectedEnd), 0.05f) << c.name;
    }
    // The world axes and the local ones really differ for a tilted object.
    EXPECT_GT(AngleBetween(EulerToQuaternion(Vector3(0, 90, 0)) * tilt, tilt * EulerToQuaternion(Vector3(0, 90, 0))),
              1.0f);
}

TEST_F(TweenTargets, RigidBodies) {
    auto& body = object.AddComponent<engine::Rigidbody>();
    // Kinematic, so the position comes from the tween and not from forces acting on the body.
    body.isKinematic(true);
    Tweens::Move(body, Vector3(2, 4, 6), 1.0f).SetEase(Ease::Linear);
    Tweens::Rotate(body, Vector3(0, 90, 0), 1.0f).SetEase(Ease::Linear);
    GameObject& flat = world().CreateGameObject("flat");
    auto& body2d = flat.AddComponent<engine::Rigidbody2D>();
    body2d.bodyType(engine::RigidbodyType2D::Kinematic);
    Tweens::Move(body2d, Vector2(4, -2), 1.0f).SetEase(Ease::Linear);
    // A 2D rotation is one plain number of degrees. 450 points the same way as 90, but the tween
    // counts through the whole turn, so halfway is 225 and not 45.
    Tweens::Rotate(body2d, 450.0f, 1.0f).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_NEAR(body.position().y, 2.0f, 1e-4f);
    EXPECT_LT(AngleBetween(body.rotation(), engine::EulerToQuaternion(Vector3(0, 45, 0))), 0.05f);
    EXPECT_NEAR(body2d.position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body2d.rotation(), 225.0f, 1e-3f);  // through every angle, beyond 360
    StepSeconds(0.5f);
    EXPECT_NEAR(body.position().z, 6.0f, 1e-4f);
    EXPECT_NEAR(body2d.position().y, -2.0f, 1e-4f);
}

TEST_F(TweenTargets, PunchesSwingAboutTheStartAndComeBackToIt) {
    const Vector3 start(1, 2, 3);
    struct PunchCase {
        const char* name;
        std::function<Tween(engine::Transform&)> make;
        // Measuring from the start lets one set of limits serve position, scale and rotation,
        // though they rest at 1, 1 and 0.
        std::function<float(engine::Transform&)> offset;  // along the punch, from the start
    };
    const PunchCase cases[] = {
        {"position", [](engine::Transform& t) { return Tweens::PunchPosition(t, Vector3(2, 0, 0), 1.0f, 5, 0.5f); },
         [&](engine::Transform& t) { return t.localPosition().x - start.x; }},
        {"scale", [](engine::Transform& t) { return Tweens::PunchScale(t, Vector3(2, 0, 0), 1.0f, 5, 0.5f); },
         [&](engine::Transform& t) { return t.localScale().x - 1.0f; }},
        {"rotation", [](engine::Transform& t) { return Tweens::PunchRotation(t, Vector3(0, 0, 2), 1.0f, 5, 0.5f); },
         [](engine::Transform& t) {
             const float z = engine::QuaternionToEuler(t.localRotation()).z;
             // Folds the angle into a signed one, so that a backward swing of one degree, read as
             // 359, counts as -1 and not as a huge forward swing.
             return z > 180.0f ? z - 360.0f : z;
         }},
    };
    for (const PunchCase& c : cases) {
        // Brings back the rest pose for every case, as the offsets are measured against it.
        transform.localPosition(start);
        transform.localScale(Vector3(1));
        transform.localRotation(Quaternion(1, 0, 0, 0));
        c.make(transform);
        float highest = 0.0f, lowest = 0.0f;
        // Fifteen of the sixteen frames in the second. The last one is stepped separately below,
        // because only there must the offset be back at 0.
        for (int frame = 0; frame < 15; ++frame) {
            Step();
            highest = std::max(highest, c.offset(transform));
            lowest = std::min(lowest, c.offset(transform));
        }
        // The punch is 2, so the first limit asks for a forward swing of more than half of it, and
        // the second allows no more than the whole.
        EXPECT_GT(highest, 1.0f) << c.name;
        EXPECT_LE(highest, 2.0f + 1e-3f) << c.name;
        // Elasticity 0.5: the backward swings reach half as far at most.
        EXPECT_LT(lowest, 0.0f) << c.name;
        EXPECT_GE(lowest, -1.0f - 1e-3f) << c.name;
        Step();
        EXPECT_NEAR(c.offset(transform), 0.0f, 1e-3f) << c.name;
    }
}

TEST_F(TweenTargets, ShakesStayWithinTheirStrengthAndEndAtRest) {
    transform.localPosition(Vector3(10, 20, 30));
    // The strength differs by axis, and with 0 on y the object must not leave its height at all.
    Tweens::ShakePosition(transform, Vector3(3, 0, 1), 1.0f, 12, 90.0f, true);
    bool moved = false;
    for (int frame = 0; frame < 15; ++frame) {
        Step();
        const Vector3 offset = transform.localPosition() - Vector3(10, 20, 30);
        EXPECT_LE(std::fabs(offset.x), 3.0f + 1e-4f) << frame;
        EXPECT_FLOAT_EQ(offset.y, 0.0f) << frame;
        EXPECT_LE(std::fabs(offset.z), 1.0f + 1e-4f) << frame;
        EXPECT_FLOAT_EQ(offset.x, std::round(offset.x)) << "snapping, frame " << frame;
        // The limits above would also hold for an object that never moved, so the test has to see
        // at least one frame away from the start.
        moved = moved || offset != Vector3(0);
    }
    EXPECT_TRUE(moved);
    Step();
    EXPECT_EQ(transform.localPosition(), Vector3(10, 20, 30));

    // Fading out: the second half swings less far than the first.
    GameObject& other = world().CreateGameObject("fading");
    Tweens::ShakeScale(other.transform(), Vector3(1, 1, 1), 1.0f, 20, 45.0f, true);
    float early = 0.0f, late = 0.0f;
    for (int frame = 0; frame < 16; ++frame) {
        Step();
        // Takes the deviation over all three axes as one length. Frames 0 to 7 feed the maximum of
        // the first half, frames 8 to 15 that of the second.
        const float reach = glm::length(other.transform().localScale() - Vector3(1));
        (frame < 8 ? early : late) = std::max(frame < 8 ? early : late, reach);
    }
    EXPECT_GT(early, late);
    EXPECT_EQ(other.transform().localScale(), Vector3(1));
}

TEST_F(TweenTargets, TextTypesOutOverTheOldText) {
    auto& text = object.AddComponent<engine::Text>();
    text.text("abcdefgh");
    Tweens::Text(text, "HELLO", 1.0f).SetEase(Ease::Linear);
    // 0.375 of five characters is 1.875, which rounds to 2. Those two replace the first two of the
    // old text, and the rest of it stays in view.
    StepSeconds(0.375f);  // two of five characters
    EXPECT_EQ(text.text(), "HEcdefgh");
    // The old text is three characters longer than the new one, and at the end none of it is left
    // over.
    StepSeconds(0.625f);
    EXPECT_EQ(text.text(), "HELLO");

    // Rich text keeps its tags whole; relative types after the old text.
    text.text(">");
    Tweens::Text(text, "<b>ab</b>", 1.0f, true).SetEase(Ease::Linear).SetRelative();
    // Only the two visible characters count, so halfway shows one of them, with the closing tag
    // already in place. Being relative, the old ">" stays in front.
    StepSeconds(0.5f);
    EXPECT_EQ(text.text(), "><b>a</b>");
    StepSeconds(0.5f);
    EXPECT_EQ(text.text(), "><b>ab</b>");
}

// Ill-formed bytes type out as the characters they show (one U+FFFD each subsequence), never
// split, and the finished text is the end text byte for byte.
TEST_F(TweenTargets, TextTypesIllFormedBytesOutAsTheCharactersTheyShow) {
    auto& text = object.AddComponent<engine::Text>();
    for (const auto& c : testsupport::BadUtf8Cases()) {
        SCOPED_TRACE(c.kind);
        text.text("");
        Tweens::Text(text, c.bytes, 1.0f).SetEase(Ease::Linear);
        std::vector<std::string> shown;
        // Sixteen frames cover the tween, and the four extra ones check that the text then stays
        // as it is.
        for (int frame = 0; frame < 20; ++frame) {
            Step(1);
            // Keeps a text only when it differs from the one before, so the list holds the stages
            // of typing and not the frames.
            if (shown.empty() || shown.back() != text.text()) shown.push_back(text.text());
        }
        std::vector<std::string> typed;
        // The first frame may show nothing or already one character: of 3 characters 3/16 rounds
        // to 0, of 10 characters 10/16 rounds to 1. The expected list starts at the matching
        // prefix. It includes every prefix after that, so a case needs to have at most 16
        // characters, or one frame would skip a stage.
        for (std::size_t k = shown.front().empty() ? 0 : 1; k <= c.characters; ++k)
            typed.emplace_back(engine::Utf8::Prefix(c.bytes, k));
        EXPECT_EQ(shown, typed);
        EXPECT_EQ(text.text(), c.bytes);
    }
}

TEST_F(TweenTargets, ScrambledTextShowsCharactersOfItsSet) {
    struct ScrambleCase {
        ScrambleMode mode;
        // The predicates cast to unsigned char because the character functions of <cctype> are
        // undefined for negative values.
        std::function<bool(char)> inSet;
    };
    const ScrambleCase cases[] = {
        {ScrambleMode::Uppercase, [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }},
        {ScrambleMode::Lowercase, [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }},
        {ScrambleMode::Numerals, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }},
        {ScrambleMode::All, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }},
        {ScrambleMode::Custom, [](char c) { return c == '#' || c == '*'; }},
    };
    auto& text = object.AddComponent<engine::Text>();
    for (const ScrambleCase& c : cases) {
        text.text("");
        // A dot belongs to none of the sets, so typed and scrambled characters cannot be confused.
        // The custom set is passed in every mode, and a "#" or "*" in any mode but Custom fails
        // the check.
        Tweens::Text(text, "..........", 1.0f, false, c.mode, "#*").SetEase(Ease::Linear);
        StepSeconds(0.25f);
        const std::string shown = text.text();
        // The scramble fills the text to its final length from the start. This has to be an
        // ASSERT, because substr(3) below throws on a text shorter than 3.
        ASSERT_EQ(shown.size(), 10u) << static_cast<int>(c.mode);
        EXPECT_EQ(shown.substr(0, 3), "...") << static_cast<int>(c.mode);  // 2.5 rounds to 3 typed
        for (char ch : shown.substr(3)) EXPECT_TRUE(c.inSet(ch)) << static_cast<int>(c.mode) << " " << shown;
        StepSeconds(0.75f);
        EXPECT_EQ(text.text(), "..........");
    }
}

TEST_F(TweenTargets, AGetterAndSetterPairTweensAnyValue) {
    // Both lambdas hold this variable by reference, so it must live as long as the tween does.
    Color value(0, 0, 0, 0);
    Tween tween = Tweens::To<Color>([&] { return value; }, [&](Color c) { value = c; }, Color(1, 1, 1, 1), 1.0f)
                      .SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_NEAR(value.g, 0.5f, 1e-5f);
    // The tween knows only the two functions and no object behind them, so it has no target to
    // report.
    EXPECT_EQ(tween.Target(), nullptr);
    StepSeconds(0.5f);
    EXPECT_EQ(value, Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace tweentest
