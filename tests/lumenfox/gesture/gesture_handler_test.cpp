/*
 * Checks how the gesture handler creates, shares and drops its recognisers, and which settings
 * reach them. The first registration for a kind creates a recogniser, later ones join it, and it
 * goes when its last subscriber leaves. Several tests then feed real input through frames, to show
 * that the subscriber list also holds up while notifications are being sent. The last test follows
 * screen density and the handheld flag from the platform through the handler's input to a
 * recogniser.
 */
#include "lumenfox/gesture/gesture_handler.hpp"

#include <gtest/gtest.h>

#include "engine/core/screen.hpp"
#include "lumenfox/gesture/gesture_pinch.hpp"
#include "lumenfox/gesture/gesture_swipe.hpp"
#include "lumenfox/gesture/gesture_tap.hpp"
#include "tests/lumenfox/gesture/gesture_fixture.hpp"

namespace {

using gesturetest::Recorder;
using Lumenfox::Gesture::GestureHandler;
using Lumenfox::Gesture::GesturePinch;
using Lumenfox::Gesture::GestureSwipe;
using Lumenfox::Gesture::GestureTap;

class GestureHandlerTest : public gesturetest::GestureFixture {
protected:
    // Press and release get a frame each, at the same point, so neither the distance nor the time
    // limit of a tap comes into play.
    void Tap(engine::Vector2 at) {
        Pointer(true, at);
        Step();
        Pointer(false, at);
        Step();
    }
};

TEST_F(GestureHandlerTest, InstanceLivesOnItsOwnObjectThatSurvivesSceneLoads) {
    GestureHandler* first = GestureHandler::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().Name(), "GestureHandler");
    EXPECT_EQ(GestureHandler::Instance(), first);
    // Stands in for a scene change; the address compared below must still be the one taken before
    // it.
    world().DestroySceneObjects();
    Step();
    EXPECT_EQ(GestureHandler::Instance(), first);
}

TEST_F(GestureHandlerTest, ARecogniserPerKindInRegistrationOrder) {
    Recorder other;
    handler().RegisterForGesture(EGestureType::Pinch, &recorder);
    handler().RegisterForGesture(EGestureType::Tap, &recorder);
    // Joins the existing pinch recogniser: three registrations leave two recognisers, and the
    // first has two subscribers.
    handler().RegisterForGesture(EGestureType::Pinch, &other);
    const auto gestures = handler().Gestures();
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_EQ(gestures[0]->GestureType, EGestureType::Pinch);
    EXPECT_EQ(gestures[1]->GestureType, EGestureType::Tap);
    EXPECT_EQ(gestures[0]->IGestureSubscribers.size(), 2u);
}

TEST_F(GestureHandlerTest, NoneIsLoggedAndRegistersNothing) {
    handler().RegisterForGesture(EGestureType::None, &recorder);
    EXPECT_TRUE(handler().Gestures().empty());
    EXPECT_EQ(Messages(engine::LogType::Info), (std::vector<std::string>{"Gesture none"}));
}

TEST_F(GestureHandlerTest, AListenerRegisteredTwiceHearsOnce) {
    Register<GestureTap>(EGestureType::Tap);
    // Register() has already added the recorder, so this second call must not add it again, or one
    // tap would be heard twice.
    handler().RegisterForGesture(EGestureType::Tap, &recorder);
    Tap(kFree);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"Received:Tap"}));
}

TEST_F(GestureHandlerTest, TheLastListenerLeavingDropsTheRecogniserAndANewOneStartsAfresh) {
    auto& pinch = Register<GesturePinch>(EGestureType::Pinch);
    Touch(0, engine::TouchPhase::Began, {400, 800});
    Touch(1, engine::TouchPhase::Began, {600, 800});
    Step();
    Touch(1, engine::TouchPhase::Moved, {800, 800});
    Step();
    // The fingers went from 200 to 400 pixels apart: 400 / 200 = 2.
    EXPECT_FLOAT_EQ(pinch.PinchValue(), 2.0f);

    // The recorder is the only subscriber, so the recogniser goes with it and the reference pinch
    // must not be used after this.
    handler().UnRegisterFromGesture(EGestureType::Pinch, &recorder);
    EXPECT_EQ(handler().GetGesture(EGestureType::Pinch), nullptr);
    auto& fresh = Register<GesturePinch>(EGestureType::Pinch);
    // No frame has run since the new registration, so this is the starting value 0, not the old 2
    // or the 1 of a pinch that has just begun.
    EXPECT_EQ(fresh.PinchValue(), 0.0f);
    EXPECT_FALSE(fresh.IsActive());
}

TEST_F(GestureHandlerTest, UnregisteringFromAllKindsDropsOnlyTheEmptyRecognisers) {
    Recorder other;
    handler().RegisterForGesture(EGestureType::Tap, &recorder);
    handler().RegisterForGesture(EGestureType::Drag, &recorder);
    handler().RegisterForGesture(EGestureType::Drag, &other);
    // Tap loses its only subscriber and goes; Drag still has the other one and stays.
    handler().UnRegisterFromGestures(&recorder);
    ASSERT_EQ(handler().Gestures().size(), 1u);
    EXPECT_EQ(handler().Gestures()[0]->GestureType, EGestureType::Drag);
    EXPECT_EQ(handler().Gestures()[0]->IGestureSubscribers, (std::vector<Lumenfox::Gesture::IGesture*>{&other}));
}

TEST_F(GestureHandlerTest, InterfaceSettingIsCopiedAtRegistrationAndSetPerKind) {
    // Must come before Register(), because a recogniser takes over the setting when it is
    // registered.
    handler().SetRayCastUI(false);
    auto& tap = Register<GestureTap>(EGestureType::Tap);
    EXPECT_FALSE(tap.RayCastUI);
    Tap(kOnPanel);
    EXPECT_EQ(recorder.Count("Received"), 1);

    handler().SetRayCastUI(EGestureType::Tap, true);
    EXPECT_TRUE(tap.RayCastUI);
    Tap(kOnPanel);
    // Still 1: the panel now blocks the second tap.
    EXPECT_EQ(recorder.Count("Received"), 1);
    handler().SetRayCastUI(EGestureType::Rotate, true);  // no such recogniser: nothing happens
}

// Leaves every gesture from inside its own notification.
class Quitter : public Recorder {
public:
    void ReceivedGesture(Lumenfox::Gesture::Gesture& a_Gesture, std::optional<Lumenfox::Gesture::Swipe> a_Data) override {
        Recorder::ReceivedGesture(a_Gesture, a_Data);
        // Runs after the base class has noted the line, and changes the subscriber list while the
        // recogniser is still working through it.
        GestureHandler::Instance()->UnRegisterFromGestures(this);
    }
};

TEST_F(GestureHandlerTest, AListenerMayLeaveWhileItHears) {
    Quitter quitter;
    // The one that leaves is registered first, so its removal moves the recorder up the list; the
    // recorder must still not be skipped.
    handler().RegisterForGesture(EGestureType::Tap, &quitter);
    handler().RegisterForGesture(EGestureType::Tap, &recorder);
    Tap(kFree);
    EXPECT_EQ(quitter.heard, (std::vector<std::string>{"Received:Tap"}));
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"Received:Tap"}));
    handler().UnRegisterFromGestures(&recorder);
    EXPECT_TRUE(handler().Gestures().empty());

    // Alone, it drops the very recogniser that is telling it.
    handler().RegisterForGesture(EGestureType::Tap, &quitter);
    Tap(kFree);
    // One line from the first tap and one from this; the tap that follows finds no recogniser and
    // adds none.
    EXPECT_EQ(quitter.heard.size(), 2u);
    EXPECT_TRUE(handler().Gestures().empty());
    Tap(kFree);
    EXPECT_EQ(quitter.heard.size(), 2u);
}

// The swipe's density is the screen's (the display's, or 96 dots per inch when the system gives
// none); an input that says 0 falls back to 72. Whether the device is handheld comes from the
// platform the same way.
TEST_F(GestureHandlerTest, SwipeDensityAndHandheldComeFromTheScreen) {
    EXPECT_FLOAT_EQ(Register<GestureSwipe>(EGestureType::Swipe).Dpcm(), 96.0f / 2.54f);
    EXPECT_FALSE(handler().Input().IsHandheld());
    // Drops the recogniser so that the next Register() creates a new one under the density set in
    // between.
    handler().UnRegisterFromGestures(&recorder);
    handler().Input().Dpi(0.0f);
    EXPECT_FLOAT_EQ(Register<GestureSwipe>(EGestureType::Swipe).Dpcm(), 72.0f / 2.54f);
    handler().UnRegisterFromGestures(&recorder);
    handler().Input().Dpi(254.0f);
    EXPECT_FLOAT_EQ(Register<GestureSwipe>(EGestureType::Swipe).Dpcm(), 100.0f);

    engine::Screen::SetDpi(160.0f);
    engine::Screen::SetHandheld(true);
    // Takes its values when constructed: it still reports 160 and handheld after the screen is
    // changed below. Those screen settings are static, so they are also put back for the tests
    // that run later.
    const Lumenfox::Gesture::GestureInput phone(world());
    engine::Screen::SetDpi(0.0f);  // the system says nothing: the fallback
    engine::Screen::SetHandheld(false);
    EXPECT_FLOAT_EQ(phone.Dpi(), 160.0f);
    EXPECT_TRUE(phone.IsHandheld());
    EXPECT_FLOAT_EQ(engine::Screen::dpi(), 96.0f);
}

}  // namespace
