#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.hpp"

namespace Zephyrcraft {

// One step of a play script; a script is one step a line, `#` starting a comment:
//   click NAME | click SCREEN/NAME   press and release the button of that object name
//   key K                            press and release a key (T, E, A, O, R, Escape, ...)
//   tap                              press and release the pointer at the screen's centre
//   hold S                           hold the pointer at the screen's centre for S seconds
//   wait S                           run S seconds
//   until EVENT [S]                  run until a report event of that name (60 s at most by default)
//   shot FILE                        write the current frame to a PNG (in a window)
//   quit                             leave the game as closing the window does
// Seconds are game time.
struct ScriptStep {
    enum class Kind { Click, Key, Tap, Hold, Wait, Until, Shot, Quit };

    Kind kind = Kind::Wait;
    // The line it stands on (from 1) and its text as written, without comment or outer blanks.
    int line = 0;
    std::string text;
    // click: the screen asked for (empty: the front-most that has the button) and the button's
    // object name; until: the event's name; shot: the file.
    std::string screen;
    std::string name;
    engine::KeyCode key = engine::KeyCode::None;
    // hold and wait: the seconds; until: the longest wait.
    double seconds = 0.0;
};

// A script that cannot be read; what() names the line ("line 3: ...").
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// How long `click` waits for its button and `until` for its event unless told.
inline constexpr double kClickWaitSeconds = 10.0;
inline constexpr double kUntilWaitSeconds = 60.0;

// Reads a whole script; raises ScriptError at the first line that is not a step.
std::vector<ScriptStep> ParseScript(std::string_view text);

// The key a script names: a letter, a digit, Escape (or Back), Return (or Enter), Space, Tab,
// Backspace, Delete, Left, Right, Up, Down, Home, End or F1 to F12; letters and names in any case.
std::optional<engine::KeyCode> KeyFromName(std::string_view name);

}  // namespace Zephyrcraft
