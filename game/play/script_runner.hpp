#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/math.hpp"
#include "game/play/play_script.hpp"

namespace engine {
class Button;
}

namespace Zephyrcraft {

class PlayReport;
class PlaySession;

// Plays a script on a session as a player's finger would: every step goes through the engine's
// input (pointer presses at the centre of a button or of the screen, keys), frame after frame.
// The same moves serve the bot. A click is a press and a release at the button's
// RectTransform::screenCentre() once UiSystem::IsClickable says the press reaches it and its
// screen is open and not animating; the candidates come from UiSystem::controls(), never from a
// walk over the scene. A failing step writes an error event "line N: STEP: why".
class ScriptRunner {
public:
    ScriptRunner(PlaySession& session, PlayReport& report);

    // Runs the steps in order. A step that cannot be done writes an error event naming it and its
    // line, and ends the run: false.
    bool Run(const std::vector<ScriptStep>& steps);
    // One step; on failure, why (without the line).
    bool RunStep(const ScriptStep& step, std::string& why);

    // ---- the moves
    // The button of that object name that a click would reach now: on the screen (an object of
    // that name above it) when one is named, else on the front-most open screen that has one. A
    // screen animating in or out has none.
    engine::Button* Clickable(std::string_view screen, std::string_view name);
    // Waits up to seconds for that button to become clickable, then presses and releases it.
    bool Click(std::string_view screen, std::string_view name, double seconds = kClickWaitSeconds);
    void Key(engine::KeyCode key);
    // The primary pointer at the screen's centre.
    void Tap();
    void Press();
    void Release();
    // Runs frames for that many seconds of game time.
    void Wait(double seconds);
    // Runs until a report event of one of those names, raised since the previous wait for an
    // event ended (so one raised by the step before counts), for at most seconds. The event's
    // name, or nothing on a timeout or when the game ended.
    std::optional<std::string> Until(std::initializer_list<std::string_view> names, double seconds);

    // One frame.
    void Step();
    // The game ended (quit, or the window closed).
    bool Ended() const;
    double Now() const;
    engine::Vector2 ScreenCentre() const;
    // The session played, for a player that reads the game's state to decide.
    PlaySession& session() { return session_; }

private:
    PlaySession& session_;
    PlayReport& report_;
    // Report events before this index have been waited for.
    std::size_t consumed_ = 0;
};

}  // namespace Zephyrcraft
