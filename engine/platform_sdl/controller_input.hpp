#pragma once

#include <memory>
#include <optional>

#include "engine/platform_sdl/window_event.hpp"

union SDL_Event;

namespace engine {

// The window's game controllers: each is opened as it is attached (SDL announces the ones present
// at start-up the same way) and closed when it is removed, and the B button of any of them is the
// back key, delivered as the Escape key. While several B buttons (or one on a removed controller)
// are held, the back key is down once and goes up with the last. Main thread only.
class ControllerInput {
public:
    // Opens SDL's game-controller subsystem; without it (logged) no controller is ever opened.
    ControllerInput();
    // Closes the open controllers and gives the subsystem back.
    ~ControllerInput();
    ControllerInput(const ControllerInput&) = delete;
    ControllerInput& operator=(const ControllerInput&) = delete;

    // Applies one SDL event: an attach or a removal opens or closes its controller; a press or a
    // release of B yields the Escape key going down or up; anything else yields nothing.
    std::optional<WindowEvent> Translate(const SDL_Event& event);

    bool available() const;
    // How many controllers are open.
    int openCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
