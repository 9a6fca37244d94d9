#pragma once

#include <cstdint>
#include <string>

#include "engine/core/input.hpp"

namespace engine {

// One event from the windowing system, in the window's own terms (pixels from the top-left
// corner, fingers normalised to 0..1), before the engine's conventions are applied.
struct WindowEvent {
    // What happened.
    enum class Kind { MouseMove, MouseButton, FingerDown, FingerMove, FingerUp, Key, Text, Resized, Minimized, Restored, FocusLost, FocusGained, CloseRequested };

    Kind kind = Kind::MouseMove;
    // Mouse: pixels from the top-left corner. Fingers: 0..1 across and down the window.
    float x = 0.0f;
    float y = 0.0f;
    // Mouse button: 0 left, 1 right, 2 middle.
    int button = 0;
    // The windowing system's name for a finger; any value, unique while the finger is down.
    std::int64_t finger = 0;
    KeyCode key = KeyCode::None;
    // Button or key pressed (true) or released.
    bool down = false;
    // Text: the typed text, UTF-8.
    std::string text;
    // Resized: the new drawing size in pixels.
    int width = 0;
    int height = 0;
};

}  // namespace engine
