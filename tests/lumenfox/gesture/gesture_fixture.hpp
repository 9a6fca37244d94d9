/*
 * Gives the gesture tests a portrait screen with one interface panel, and a listener that turns
 * each notification into a line of text. A test registers the shared recorder for a gesture kind,
 * queues mouse or touch input, and calls Step() to let a frame take it in. It then compares the
 * recorder's lines or asks the recogniser for its state.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "lumenfox/gesture/gesture.hpp"
#include "lumenfox/gesture/gesture_handler.hpp"
#include "lumenfox/gesture/i_gesture.hpp"
#include "tests/lumenfox/gui/gui_kit.hpp"
#include "tests/support/screen_fixture.hpp"

namespace gesturetest {

// Writes every notification it hears as "<Hook>:<kind>[:<direction>]".
class Recorder : public Lumenfox::Gesture::IGesture {
public:
    std::vector<std::string> heard;

    void OnGestureStart(Lumenfox::Gesture::Gesture& a_Gesture, std::optional<Lumenfox::Gesture::Swipe> a_Data) override {
        Note("Start", a_Gesture, a_Data);
    }
    void ReceivedGesture(Lumenfox::Gesture::Gesture& a_Gesture, std::optional<Lumenfox::Gesture::Swipe> a_Data) override {
        Note("Received", a_Gesture, a_Data);
    }
    void OnGestureEnded(Lumenfox::Gesture::Gesture& a_Gesture, std::optional<Lumenfox::Gesture::Swipe> a_Data) override {
        Note("Ended", a_Gesture, a_Data);
    }

    // How many notifications of a hook were heard.
    int Count(const std::string& hook) const {
        int n = 0;
        // The colon makes the whole hook name match: "Received" finds "Received:Tap", but "Rec"
        // finds nothing.
        for (const std::string& line : heard) n += line.rfind(hook + ":", 0) == 0 ? 1 : 0;
        return n;
    }

private:
    void Note(const char* hook, const Lumenfox::Gesture::Gesture& gesture, std::optional<Lumenfox::Gesture::Swipe> data) {
        std::string line = std::string(hook) + ":" + Lumenfox::Gesture::ToString(gesture.GestureType);
        // Only a notification that carries data gets a third part, as in "Received:Swipe:Left"
        // against "Received:Tap".
        if (data) line += std::string(":") + Lumenfox::Gesture::ToString(*data);
        heard.push_back(line);
    }
};

// A 1080 x 1920 screen with the gesture handler, a recorder, and an interface panel at the top
// (x 340..740, y 1460..1660) to press on.
class GestureFixture : public testsupport::ScreenFixture {
protected:
    using EGestureType = Lumenfox::Gesture::EGestureType;

    // The offset is from the screen's centre (540, 960), so the panel's centre is at y 960 + 600 =
    // 1560.
    GestureFixture() {
        engine::GameObject& root = uikit::Root(world());
        engine::CreateUiElement(world(), "Panel", root, {0.0f, 600.0f}, {400.0f, 200.0f}).gameObject().AddComponent<engine::Image>();
        Step();  // lays the interface out
    }

    static constexpr engine::Vector2 kOnPanel{540.0f, 1560.0f};
    static constexpr engine::Vector2 kFree{540.0f, 700.0f};

    Lumenfox::Gesture::GestureHandler& handler() { return *Lumenfox::Gesture::GestureHandler::Instance(); }

    // The cast is unchecked, so T must be the class the handler creates for that kind. The
    // reference goes stale once the last listener leaves.
    template <class T>
    T& Register(EGestureType type) {
        handler().RegisterForGesture(type, &recorder);
        return *static_cast<T*>(handler().GetGesture(type));
    }

    void Move(engine::Vector2 at) { input().QueueMouseMove(at); }
    void Touch(int finger, engine::TouchPhase phase, engine::Vector2 at) { input().QueueTouch(finger, phase, at); }

    // Recognisers keep subscribers as plain pointers, so this must stay in place while registered.
    Recorder recorder;
};

}  // namespace gesturetest
