/*
 * Drives each gesture recogniser with queued mouse and touch input, frame by frame, and checks its
 * values and the notifications it sends. Tap, hold and swipe tests probe both sides of the limits
 * on time, distance and angle. Drag, pinch and rotation tests check what is measured from the
 * start of the gesture and what from the previous frame. Time is counted in frames, so the number
 * of Step() calls is part of each test's input. Presses on the panel show which kinds ignore input
 * that begins on the interface.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumenfox/gesture/gesture_drag.hpp"
#include "lumenfox/gesture/gesture_input.hpp"
#include "lumenfox/gesture/gesture_pinch.hpp"
#include "lumenfox/gesture/gesture_rotate.hpp"
#include "lumenfox/gesture/gesture_swipe.hpp"
#include "lumenfox/gesture/gesture_tap.hpp"
#include "lumenfox/gesture/gesture_tap_and_hold.hpp"
#include "tests/lumenfox/gesture/gesture_fixture.hpp"

namespace {

using engine::TouchPhase;
using engine::Vector2;
using Lumenfox::Gesture::GestureDrag;
using Lumenfox::Gesture::GestureInput;
using Lumenfox::Gesture::GesturePinch;
using Lumenfox::Gesture::GestureRotate;
using Lumenfox::Gesture::GestureSwipe;
using Lumenfox::Gesture::GestureTap;
using Lumenfox::Gesture::GestureTapAndHold;
using Lumenfox::Gesture::Swipe;
using Strings = std::vector<std::string>;

// 60 frames a second: a frame is 1/60 s.
constexpr int kFramesPerSecond = 60;

class TapTest : public gesturetest::GestureFixture {
protected:
    TapTest() { Register<GestureTap>(EGestureType::Tap); }

    // Presses at one point, waits some frames, releases at another.
    void Press(Vector2 from, Vector2 to, int heldFrames) {
        // The press frame counts as the first held one, hence heldFrames - 1 below: for 3, one
        // frame and then two more pass before the release is queued.
        Pointer(true, from);
        Step();
        Step(heldFrames - 1);
        Pointer(false, to);
        Step();
    }
};

TEST_F(TapTest, AQuickPressInPlaceIsATap) {
    // The length of (6, 8) is 10, and that still counts as in place; the next test shows that 11
    // does not.
    Press(kFree, kFree + Vector2(6, 8), 3);  // exactly 10 pixels
    EXPECT_EQ(recorder.heard, Strings{"Received:Tap"});
}

TEST_F(TapTest, MovedTooFarHeldTooLongOrOnTheInterfaceIsNoTap) {
    Press(kFree, kFree + Vector2(11, 0), 3);
    // 60 * 3 / 10 = 18 frames. Exactly 0.3 s is already too long, so the time limit is exclusive
    // while the distance limit is inclusive.
    Press(kFree, kFree, kFramesPerSecond * 3 / 10);  // 0.3 s
    Press(kOnPanel, kOnPanel, 3);
    EXPECT_TRUE(recorder.heard.empty());
    // A press just under the limit still counts.
    Press(kFree, kFree, kFramesPerSecond * 3 / 10 - 2);
    // Held for 16 frames, about 0.27 s. The recorder was empty just before, so this line can only
    // come from the last press.
    EXPECT_EQ(recorder.heard, Strings{"Received:Tap"});
}

class TapAndHoldTest : public gesturetest::GestureFixture {
protected:
    TapAndHoldTest() { Register<GestureTapAndHold>(EGestureType::TapAndHold); }
};

TEST_F(TapAndHoldTest, HoldingStillThreeSecondsIsReportedOnce) {
    Pointer(true, kFree);
    // 177 frames, or 2.95 s. The four frames below bring it to 181, just past 3 s, so rounding in
    // the summed frame times cannot decide the result.
    Step(3 * kFramesPerSecond - 3);
    EXPECT_TRUE(recorder.heard.empty());
    Step(4);
    EXPECT_EQ(recorder.heard, Strings{"Received:TapAndHold"});
    // Goes on holding well beyond another three seconds, to show that the hold does not start over
    // and report again.
    Step(5 * kFramesPerSecond);
    EXPECT_EQ(recorder.heard.size(), 1u);
}

TEST_F(TapAndHoldTest, MovingOrLiftingCancelsTheHold) {
    Pointer(true, kFree);
    Step(kFramesPerSecond);
    // 6 pixels is too far, and staying there for three more seconds does not begin a new hold.
    Move(kFree + Vector2(6, 0));
    Step(3 * kFramesPerSecond);
    Pointer(false, kFree);
    Step();
    Pointer(true, kFree);
    // Two seconds pressed and two released: time after lifting must not count towards the hold.
    Step(2 * kFramesPerSecond);
    Pointer(false, kFree);
    Step(2 * kFramesPerSecond);
    EXPECT_TRUE(recorder.heard.empty());
    // Small wobbles within the tolerance are fine; the interface is not tested for this kind.
    Pointer(true, kOnPanel);
    Step(kFramesPerSecond);
    // The length of (3, 4) is 5, which is within the tolerance. The hold is not restarted either:
    // 60 + 121 = 181 frames in total.
    Move(kOnPanel + Vector2(3, 4));
    Step(2 * kFramesPerSecond + 1);
    EXPECT_EQ(recorder.heard, Strings{"Received:TapAndHold"});
}

class SwipeTest : public gesturetest::GestureFixture {
protected:
    // The table's lengths and its exact 30-degree boundaries are drawn on a 72 dots per inch screen.
    SwipeTest() : swipe(RegisterAt(72.0f)) {}
    // The density is set before registering, so the recogniser starts with it. The constructor's
    // initialiser list can call this because the base fixture, and with it the handler, is already
    // built.
    GestureSwipe& RegisterAt(float dpi) {
        handler().Input().Dpi(dpi);
        return Register<GestureSwipe>(EGestureType::Swipe);
    }

    // A mouse swipe by delta pixels, polled every frame as a listener would; the directions seen.
    std::vector<Swipe> MouseSwipe(Vector2 delta) {
        // The extra poll after the release would add a second entry if a swipe lasted longer than
        // one frame.
        std::vector<Swipe> seen;
        Pointer(true, kFree);
        StepAndPoll(seen);
        Move(kFree + delta * 0.5f);
        StepAndPoll(seen);
        Pointer(false, kFree + delta);
        StepAndPoll(seen);
        StepAndPoll(seen);
        return seen;
    }
    void StepAndPoll(std::vector<Swipe>& seen) {
        Step();
        // Called for its effect, not its answer: IsSwiping() and SwipeDirection() are read only
        // after a direction query in the same frame.
        swipe.IsSwipingUp();
        if (swipe.IsSwiping()) seen.push_back(swipe.SwipeDirection());
    }
    // Pixels for a length in centimetres at the default density.
    static float Cm(float cm) { return cm * 72.0f / 2.54f; }

    GestureSwipe& swipe;
};

TEST_F(SwipeTest, DirectionsFollowTheFirstMatchOfTheTable) {
    struct Case {
        float degrees;
        Swipe expected;
    };
    // Diagonals go to the vertical: 45 and 135 degrees are Up, -45 is Down. The edge belongs to
    // the horizontal side on the right, where 30 is Right and 31 is Up.
    const std::vector<Case> cases = {
        {90, Swipe::Up},   {45, Swipe::Up},     {31, Swipe::Up},     {30, Swipe::Right}, {0, Swipe::Right},
        {-30, Swipe::Right}, {-45, Swipe::Down}, {-90, Swipe::Down}, {135, Swipe::Up},  {180, Swipe::Left},
        {-150, Swipe::Left}, {-120, Swipe::Down},
    };
    for (const Case& c : cases) {
        // The same recogniser serves all the cases, so each swipe must also leave nothing behind
        // for the next one.
        recorder.heard.clear();
        const float radians = c.degrees * 3.14159265f / 180.0f;
        // 2 cm is about 57 pixels here, well over the minimum length, so that only the angle
        // decides.
        const Vector2 delta = Vector2(std::cos(radians), std::sin(radians)) * Cm(2.0f);
        EXPECT_EQ(MouseSwipe(delta), std::vector<Swipe>{c.expected}) << c.degrees << " degrees";
        EXPECT_EQ(recorder.heard, Strings{std::string("Received:Swipe:") + Lumenfox::Gesture::ToString(c.expected)})
            << c.degrees << " degrees";
    }
}

TEST_F(SwipeTest, TooShortASwipeIsNone) {
    // Together with the 0.55 cm below, this brackets the minimum length: about 11 pixels are too
    // few, about 16 are enough.
    EXPECT_TRUE(MouseSwipe({Cm(0.4f), 0.0f}).empty());
    EXPECT_EQ(swipe.SwipeDirection(), Swipe::None);
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_EQ(MouseSwipe({Cm(0.55f), 0.0f}), std::vector<Swipe>{Swipe::Right});
}

TEST_F(SwipeTest, QueriedOftenInOneFrameItIsReportedOnce) {
    Pointer(true, kFree);
    Step();
    swipe.IsSwipingDown();
    Pointer(false, kFree + Vector2(0, -Cm(3)));
    Step();
    // A query for the wrong direction comes first on purpose: it must not use up the swipe before
    // IsSwipingDown() is asked. Eight queries in this frame still give one notification.
    EXPECT_FALSE(swipe.IsSwipingUp());
    EXPECT_TRUE(swipe.IsSwipingDown());
    EXPECT_FALSE(swipe.IsSwipingLeft());
    EXPECT_FALSE(swipe.IsSwipingRight());
    EXPECT_FALSE(swipe.IsSwipingUpLeft());
    EXPECT_FALSE(swipe.IsSwipingUpRight());
    EXPECT_FALSE(swipe.IsSwipingDownLeft());
    EXPECT_FALSE(swipe.IsSwipingDownRight());
    EXPECT_EQ(recorder.heard, Strings{"Received:Swipe:Down"});
    Step();
    // The answer holds only for the frame of the release.
    EXPECT_FALSE(swipe.IsSwipingDown());
}

TEST_F(SwipeTest, AFingerSwipesToo) {
    Touch(0, TouchPhase::Began, kFree);
    Step();
    swipe.IsSwipingLeft();
    Touch(0, TouchPhase::Moved, kFree - Vector2(Cm(1), 0));
    Step();
    // 1 cm is long enough, but the finger is still down, and a swipe counts only once it lifts.
    EXPECT_FALSE(swipe.IsSwipingLeft());
    Touch(0, TouchPhase::Ended, kFree - Vector2(Cm(2), 0));
    Step();
    EXPECT_TRUE(swipe.IsSwipingLeft());
    EXPECT_EQ(recorder.heard, Strings{"Received:Swipe:Left"});
}

class DragTest : public gesturetest::GestureFixture {};

TEST_F(DragTest, ThePointerReportsItsMovementEveryFrameWhileHeld) {
    auto& drag = Register<GestureDrag>(EGestureType::Drag);
    Pointer(true, kFree);
    Step();
    EXPECT_TRUE(drag.IsActive());
    EXPECT_EQ(drag.DragValue(), engine::Vector3(0.0f));  // the press frame reports no movement
    Move(kFree + Vector2(30, -10));
    Step();
    EXPECT_EQ(drag.DragValue(), engine::Vector3(30, -10, 0));
    Step();
    // The value is the movement of one frame, not a sum, so a pointer at rest gives zero.
    EXPECT_EQ(drag.DragValue(), engine::Vector3(0.0f));
    Pointer(false, kFree + Vector2(40, -10));
    Step();
    EXPECT_FALSE(drag.IsActive());
    // The pointer moved 10 pixels with the release, but that last movement is not reported as a
    // drag.
    EXPECT_EQ(drag.DragValue(), engine::Vector3(0.0f));
    Step(3);
    // One each for the press, the move, the still frame and the release; the three idle frames add
    // none. The mouse sends no Start or Ended, unlike the finger on a handheld device.
    EXPECT_EQ(recorder.heard, Strings(4, "Received:Drag"));
}

TEST_F(DragTest, APressOnTheInterfaceDragsNothing) {
    auto& drag = Register<GestureDrag>(EGestureType::Drag);
    Pointer(true, kOnPanel);
    Step();
    // Where the press began decides, so leaving the panel with the button held does not start a
    // drag.
    Move(kFree);
    Step();
    EXPECT_FALSE(drag.IsActive());
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(DragTest, OnAHandheldDeviceOneFingerDragsAndASecondEndsIt) {
    handler().Input().IsHandheld(true);
    auto& drag = Register<GestureDrag>(EGestureType::Drag);
    Touch(0, TouchPhase::Began, kFree);
    Step();
    Touch(0, TouchPhase::Moved, kFree + Vector2(5, 7));
    Step();
    EXPECT_EQ(drag.DragValue(), engine::Vector3(5, 7, 0));
    Touch(0, TouchPhase::Moved, kFree + Vector2(15, 7));
    Step();
    // Measured from the previous frame: (15, 7) - (5, 7) = (10, 0).
    EXPECT_EQ(drag.DragValue(), engine::Vector3(10, 0, 0));
    Touch(1, TouchPhase::Began, kFree + Vector2(300, 0));
    Step();
    EXPECT_FALSE(drag.IsActive());
    // The frame the finger lands sends only Start, and the two moves send one Received each.
    EXPECT_EQ(recorder.heard, (Strings{"Start:Drag", "Received:Drag", "Received:Drag", "Ended:Drag"}));
}

TEST_F(DragTest, AFingerThatStartsOnTheInterfaceDragsNothing) {
    handler().Input().IsHandheld(true);
    Register<GestureDrag>(EGestureType::Drag);
    Touch(0, TouchPhase::Began, kOnPanel);
    Step();
    Touch(0, TouchPhase::Moved, kFree);
    Step();
    EXPECT_TRUE(recorder.heard.empty());
}

class TwoFingerTest : public gesturetest::GestureFixture {
protected:
    // Both fingers are queued before the one Step(), so the recogniser meets them in the same
    // frame.
    void Fingers(TouchPhase phase, Vector2 a, Vector2 b) {
        Touch(0, phase, a);
        Touch(1, phase, b);
        Step();
    }
};

TEST_F(TwoFingerTest, PinchIsTheScaleSinceItBegan) {
    auto& pinch = Register<GesturePinch>(EGestureType::Pinch);
    Fingers(TouchPhase::Began, {400, 800}, {600, 800});
    EXPECT_TRUE(pinch.IsActive());
    EXPECT_FLOAT_EQ(pinch.PinchValue(), 1.0f);
    Fingers(TouchPhase::Moved, {300, 800}, {700, 800});
    EXPECT_FLOAT_EQ(pinch.PinchValue(), 2.0f);
    Fingers(TouchPhase::Moved, {450, 800}, {550, 800});
    // 100 pixels against the 200 at the start gives 0.5; measured from the previous frame's 400 it
    // would be 0.25.
    EXPECT_FLOAT_EQ(pinch.PinchValue(), 0.5f);
    Touch(1, TouchPhase::Ended, {550, 800});
    Step(2);
    EXPECT_FALSE(pinch.IsActive());
    // Four Received for three frames with both fingers down, because the frame of the lift still
    // counts. Ended follows in the second frame of Step(2).
    EXPECT_EQ(recorder.heard, (Strings{"Start:Pinch", "Received:Pinch", "Received:Pinch", "Received:Pinch",
                                       "Received:Pinch", "Ended:Pinch"}));
}

TEST_F(TwoFingerTest, PinchOrRotationStartingOnTheInterfaceDoesNotStart) {
    auto& pinch = Register<GesturePinch>(EGestureType::Pinch);
    auto& rotate = Register<GestureRotate>(EGestureType::Rotate);
    // Only the second finger is on the panel, and that is enough to stop both kinds.
    Fingers(TouchPhase::Began, kFree, kOnPanel);
    Fingers(TouchPhase::Moved, kFree + Vector2(200, 300), kOnPanel + Vector2(10, 0));
    EXPECT_FALSE(pinch.IsActive());
    EXPECT_FALSE(rotate.IsActive());
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(TwoFingerTest, RotationIsTheSignedTurnSinceTheLastFrame) {
    auto& rotate = Register<GestureRotate>(EGestureType::Rotate);
    const Vector2 centre{540, 900};
    Fingers(TouchPhase::Began, centre + Vector2(100, 0), centre - Vector2(100, 0));
    EXPECT_FLOAT_EQ(rotate.Value(), 0.0f);
    // A quarter turn counter-clockwise in one frame.
    Fingers(TouchPhase::Moved, centre + Vector2(0, 100), centre - Vector2(0, 100));
    EXPECT_NEAR(rotate.Value(), 90.0f, 1e-3f);
    // 70.71 is 100 times the cosine of 45 degrees, so the fingers keep their distance and only
    // turn, from 90 degrees back to 45. That gives -45 from the last frame, where the turn since
    // the start would be +45.
    Fingers(TouchPhase::Moved, centre + Vector2(70.710678f, 70.710678f), centre - Vector2(70.710678f, 70.710678f));
    EXPECT_NEAR(rotate.Value(), -45.0f, 1e-3f);
    EXPECT_EQ(rotate.TouchOne().position, centre + Vector2(70.710678f, 70.710678f));
    Touch(0, TouchPhase::Ended, centre);
    Step(2);
    EXPECT_FALSE(rotate.IsActive());
    EXPECT_EQ(recorder.Count("Start"), 1);
    // The frame a finger lifts it is still on the screen and still turns.
    EXPECT_EQ(recorder.Count("Received"), 4);
    EXPECT_EQ(recorder.Count("Ended"), 1);
}

// Holding the right button stands in for two fingers: one pinned at the screen's centre.
TEST_F(TwoFingerTest, TheRightButtonPinchesAndTurnsAboutTheCentre) {
    auto& pinch = Register<GesturePinch>(EGestureType::Pinch);
    auto& rotate = Register<GestureRotate>(EGestureType::Rotate);
    const Vector2 centre = GestureInput::EmulatedPivot();
    ASSERT_EQ(centre, Vector2(540, 960));
    // Sets the starting distance of 100 pixels before the button goes down; the pinch value is
    // measured against it.
    Move(centre + Vector2(100, 0));
    input().QueueMouseButton(1, true);
    Step();
    EXPECT_EQ(handler().Input().touchCount(), 2);
    // Finger 0 is the pinned one and finger 1 follows the pointer.
    EXPECT_EQ(handler().Input().GetTouch(0).position, centre);
    EXPECT_TRUE(pinch.IsActive());
    Move(centre + Vector2(0, 300));
    Step();
    // 300 / 100 = 3, while the pointer went from right of the centre to above it, a quarter turn
    // counter-clockwise.
    EXPECT_FLOAT_EQ(pinch.PinchValue(), 3.0f);
    EXPECT_NEAR(rotate.Value(), 90.0f, 1e-3f);
    EXPECT_EQ(handler().Input().GetTouch(1).phase, TouchPhase::Moved);
    input().QueueMouseButton(1, false);
    // As with a real finger, the frame of the release is followed by another before the touches
    // are checked to be gone.
    Step();
    Step();
    EXPECT_EQ(handler().Input().touchCount(), 0);
    EXPECT_FALSE(pinch.IsActive());
    EXPECT_FALSE(rotate.IsActive());
    // Real fingers win over the stand-in.
    Touch(0, TouchPhase::Began, {10, 10});
    input().QueueMouseButton(1, true);
    Step();
    // One real finger and no emulated ones, although the right button is held.
    EXPECT_EQ(handler().Input().touchCount(), 1);
    // And the stand-in can be switched off.
    Touch(0, TouchPhase::Ended, {10, 10});
    Step();
    // The right button is still down from above, so the count of 0 comes from the switch and not
    // from a release.
    handler().Input().EmulateTouchWithMouse(false);
    Step();
    EXPECT_EQ(handler().Input().touchCount(), 0);
}

}  // namespace
