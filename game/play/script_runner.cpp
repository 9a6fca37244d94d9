/*
 * Plays a script on a PlaySession by queueing input and running frames until each step is done,
 * stopping at the first one that fails. Run hands the steps to RunStep, which builds them from
 * Press, Release, Wait, Click and Until, and these move the game on through Step. Deadlines are
 * measured in the world's time, and the loops also stop when the session ends. Until keeps its
 * place in the report in consumed_, so an event that met one wait cannot meet the next.
 */
#include "game/play/script_runner.hpp"

#include <algorithm>
#include <limits>
#include <sstream>

#include "engine/core/game_object.hpp"
#include "engine/core/quit_signals.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_element.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_session.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"

namespace Zephyrcraft {

namespace {

// The object's own name counts too, so a screen may be named by its root or by any object between
// it and the button.
bool Under(const engine::GameObject& object, std::string_view name) {
    for (const engine::GameObject* o = &object; o; o = o->parent()) {
        if (o->Name() == name) return true;
    }
    return false;
}

// Where a button's screen stands, front first: 0 for what is drawn over every screen (the ads),
// then the open screens from the latest opened back; nothing for a screen that is closed or still
// animating in or out (its buttons grow, fade and move, and a press then may come to nothing).
std::optional<std::size_t> Depth(const engine::GameObject& object, const std::vector<Lumenfox::CanvasView*>& open) {
    auto* view = object.GetComponentInParent<Lumenfox::CanvasView>();
    if (!view) return 0;
    // Searched from the back, where the latest opened screen stands: with A, B, C open, a button
    // on C gets 1 and one on A gets 3.
    const auto at = std::find(open.rbegin(), open.rend(), view);
    if (at == open.rend()) return std::nullopt;
    if (auto* animation = view->GetComponent<Lumenfox::GUI::CanvasAnimation>();
        animation && (animation->EntryAnimationCallbackCount() > 0 || animation->ExitAnimationCallbackCount() > 0))
        return std::nullopt;
    return 1 + static_cast<std::size_t>(at - open.rbegin());
}

// A stream prints 2.0 as "2", where std::to_string would give "2.000000".
std::string Seconds(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

}  // namespace

ScriptRunner::ScriptRunner(PlaySession& session, PlayReport& report) : session_(session), report_(report) {}

// Returns false after reporting one error with the step's line, text and reason. A game that ends
// during the last step is no failure in itself; one that ends earlier fails the step after.
bool ScriptRunner::Run(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& step : steps) {
        std::string why;
        if (Ended()) why = "the game ended before this step";
        // A reason already set keeps the step from running at all.
        bool done = why.empty() && RunStep(step, why);
        // Not the step's fault: a signal stopped the game under it, and the rest is not played.
        if (const int signal = engine::QuitSignals::Signal()) {
            why = "stopped by " + std::string(engine::QuitSignals::Name(signal));
            done = false;
        }
        if (done) continue;
        report_.Error("line " + std::to_string(step.line) + ": " + step.text + ": " + why);
        return false;
    }
    return true;
}

// Runs one step to its end and fills why when it returns false. A wait cut short by the game's end
// still counts as done, and Run then notices the end at the next step.
bool ScriptRunner::RunStep(const ScriptStep& step, std::string& why) {
    using Kind = ScriptStep::Kind;
    switch (step.kind) {
        case Kind::Click:
            if (Click(step.screen, step.name)) return true;
            why = "no button \"" + step.name + "\" became clickable" +
                  (step.screen.empty() ? std::string(" on an open screen") : " on \"" + step.screen + "\"") +
                  " within " + Seconds(kClickWaitSeconds) + " s";
            return false;
        case Kind::Key:
            Key(step.key);
            return true;
        case Kind::Tap:
            Tap();
            return true;
        case Kind::Hold:
            // Release comes even when the wait was cut short, so the button is not left held down.
            Press();
            Wait(step.seconds);
            Release();
            return true;
        case Kind::Wait:
            Wait(step.seconds);
            return true;
        case Kind::Until:
            if (Until({step.name}, step.seconds)) return true;
            why = Ended() ? "the game ended before a " + step.name + " event"
                          : "no " + step.name + " event within " + Seconds(step.seconds) + " s";
            return false;
        // Runs no frame of its own: the picture is of what the steps before have already shown.
        case Kind::Shot: {
            engine::Window* window = session_.window();
            if (!window) {
                why = "a screenshot needs a window; this run is headless";
                return false;
            }
            if (window->SaveLastFrame(step.name)) return true;
            why = "the screenshot " + step.name + " was not written";
            return false;
        }
        case Kind::Quit:
            // The frame run after asking lets the session act on the request before Run checks
            // Ended for the next step.
            session_.Quit();
            Step();
            return true;
    }
    return false;
}

// Finds the frontmost button of that name that can be pressed now, or null. An empty screen
// matches anywhere; otherwise the button must lie under an object of that name.
engine::Button* ScriptRunner::Clickable(std::string_view screen, std::string_view name) {
    engine::World& world = session_.world();
    auto* ui = world.FindExtension<engine::UiSystem>();
    if (!ui) return nullptr;
    std::vector<Lumenfox::CanvasView*> open;
    // Without a controller the list stays empty, so buttons on a CanvasView are refused and those
    // outside one can still match.
    if (auto* controller = Lumenfox::GUI::CanvasController::Instance()) open = controller->ActiveCanvas();
    engine::Button* best = nullptr;
    std::size_t bestDepth = std::numeric_limits<std::size_t>::max();
    // The interface's own list of enabled controls: a walk over the whole scene each frame would
    // cost more than the frame.
    for (engine::Selectable* control : ui->controls()) {
        const engine::GameObject& object = control->gameObject();
        if (object.Name() != name || (!screen.empty() && !Under(object, screen))) continue;
        auto* button = dynamic_cast<engine::Button*>(control);
        if (!button) continue;
        const std::optional<std::size_t> depth = Depth(object, open);
        // The strict comparison keeps the first of two buttons at equal depth. With a "Close" at
        // depth 3 and another at depth 1, the one at 1 wins, provided it is clickable.
        if (depth && (!best || *depth < bestDepth) && ui->IsClickable(*button)) {
            best = button;
            bestDepth = *depth;
        }
    }
    return best;
}

// Looks again after each frame, since a button may appear or finish its animation meanwhile. The
// look comes before the deadline check, so zero seconds still allows one try.
bool ScriptRunner::Click(std::string_view screen, std::string_view name, double seconds) {
    const double deadline = Now() + seconds;
    while (!Ended()) {
        if (engine::Button* button = Clickable(screen, name)) {
            // The tap needs frames to pass, and the callback runs them through the session like
            // the other steps.
            return engine::TapCentreOf(session_.world(), *button, [this] { Step(); });
        }
        if (Now() >= deadline) return false;
        Step();
    }
    return false;
}

// A frame runs between down and up, so the game meets the press and the release in separate
// frames.
void ScriptRunner::Key(engine::KeyCode key) {
    engine::Input& input = session_.world().input();
    input.QueueKey(key, true);
    Step();
    input.QueueKey(key, false);
    Step();
}

void ScriptRunner::Tap() {
    Press();
    Release();
}

void ScriptRunner::Press() {
    engine::Input& input = session_.world().input();
    // Queued ahead of the button, so that the press lands at the centre and not where the pointer
    // was left.
    input.QueueMouseMove(ScreenCentre());
    input.QueueMouseButton(0, true);
    Step();
}

void ScriptRunner::Release() {
    session_.world().input().QueueMouseButton(0, false);
    Step();
}

// Ends on the first frame at or past the time, so it may overshoot by part of a frame. Zero or
// less runs no frame.
void ScriptRunner::Wait(double seconds) {
    const double until = Now() + seconds;
    while (!Ended() && Now() < until) Step();
}

// Waits for whichever of the names comes first in the report and returns it, or nothing on timeout
// or the game's end. Events written before the call count as well, if no earlier wait has passed
// them.
std::optional<std::string> ScriptRunner::Until(std::initializer_list<std::string_view> names, double seconds) {
    const double deadline = Now() + seconds;
    for (;;) {
        std::optional<std::size_t> first;
        for (std::string_view name : names) {
            const std::optional<std::size_t> at = report_.Find(name, consumed_);
            if (at && (!first || *at < *first)) first = at;
        }
        if (first) {
            // With names found at 6 and 9, 6 is returned and the next search starts at 7, so 9 can
            // still be met. Events before 6 are skipped for good.
            consumed_ = *first + 1;
            return std::string(report_.EventName(*first));
        }
        // Checked after the search, so an event written in the game's last frame is still found.
        if (Ended() || Now() >= deadline) return std::nullopt;
        Step();
    }
}

void ScriptRunner::Step() { session_.Step(); }

bool ScriptRunner::Ended() const { return session_.Ended(); }

// The world's time and not the wall clock, so a script's seconds follow the game's own pace.
double ScriptRunner::Now() const { return session_.world().time().timeAsDouble(); }

engine::Vector2 ScriptRunner::ScreenCentre() const {
    return {static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f};
}

}  // namespace Zephyrcraft
