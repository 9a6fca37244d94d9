/*
 * Turns the B button of all controllers together into one Escape key. SDL events enter through
 * Translate, which opens and closes controllers as they come and go and passes B presses and
 * releases to Impl. Impl tracks who holds B, and a key event comes out only when the number of
 * holders leaves or returns to zero.
 */
#include "engine/platform_sdl/controller_input.hpp"

#include <SDL.h>

#include <map>
#include <string>

#include "engine/core/debug.hpp"

namespace engine {

struct ControllerInput::Impl {
    // Whether the SDL subsystem started; without it no controller is opened and the destructor has
    // nothing to shut down.
    bool subsystem = false;
    // Open controllers by joystick instance id, and whether each holds B down.
    struct Open {
        // Null for an entry that a button press made for a controller not opened here.
        SDL_GameController* controller = nullptr;
        bool backHeld = false;
    };
    std::map<SDL_JoystickID, Open> open;

    int HeldCount() const {
        int held = 0;
        for (const auto& [id, entry] : open) held += entry.backHeld ? 1 : 0;
        return held;
    }

    static WindowEvent Back(bool down) {
        WindowEvent out;
        out.kind = WindowEvent::Kind::Key;
        out.key = KeyCode::Escape;
        out.down = down;
        return out;
    }

    void Attach(int deviceIndex) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        // A negative id means SDL could not resolve the index. An id already in the map is
        // skipped, so a repeated attach does not open it twice or lose its held state.
        if (id < 0 || open.count(id)) return;
        if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
            open[id] = {controller, false};
        } else {
            Debug::LogWarning(std::string("Window: cannot open the game controller (") + SDL_GetError() + ")");
        }
    }

    // The controller is gone: a B it held is let go.
    std::optional<WindowEvent> Remove(SDL_JoystickID id) {
        auto it = open.find(id);
        if (it == open.end()) return std::nullopt;
        // Read before the erase, which invalidates the iterator.
        const bool wasHeld = it->second.backHeld;
        SDL_GameControllerClose(it->second.controller);
        open.erase(it);
        // Escape stays down while another controller still holds B.
        if (wasHeld && HeldCount() == 0) return Back(false);
        return std::nullopt;
    }

    std::optional<WindowEvent> Button(SDL_JoystickID id, bool down) {
        auto it = open.find(id);
        if (it == open.end()) {
            // A press from a controller we did not open (an event pushed by a tool) counts too.
            if (!down) return std::nullopt;
            it = open.emplace(id, Open{}).first;
        }
        // A repeated press or release changes nothing and sends no event.
        if (it->second.backHeld == down) return std::nullopt;
        // Counting on both sides of the change finds the edges. With two controllers, the first
        // press goes 0 to 1 and sends down, the second 1 to 2 sends nothing, one release 2 to 1
        // sends nothing, and the last 1 to 0 sends up.
        const int before = HeldCount();
        it->second.backHeld = down;
        const int after = HeldCount();
        // An entry without a controller exists only while B is held, so it goes on release. The
        // iterator is dead afterwards, hence the counts are taken first.
        if (!it->second.controller && !down) open.erase(it);
        if (before == 0 && after > 0) return Back(true);
        if (before > 0 && after == 0) return Back(false);
        return std::nullopt;
    }
};

ControllerInput::ControllerInput() : impl_(std::make_unique<Impl>()) {
    impl_->subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl_->subsystem)
        Debug::LogWarning(std::string("Window: no game controllers (") + SDL_GetError() + ")");
}

ControllerInput::~ControllerInput() {
    // Controllers are closed while the subsystem is still running, before it is quit below.
    for (auto& [id, entry] : impl_->open) {
        if (entry.controller) SDL_GameControllerClose(entry.controller);
    }
    impl_->open.clear();
    if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ControllerInput::available() const { return impl_->subsystem; }

int ControllerInput::openCount() const {
    int count = 0;
    // Entries made by a press alone have no controller and are not counted.
    for (const auto& [id, entry] : impl_->open) count += entry.controller ? 1 : 0;
    return count;
}

std::optional<WindowEvent> ControllerInput::Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // An attach names a device index; everything after it names the instance id.
            if (impl_->subsystem) impl_->Attach(event.cdevice.which);
            return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED: return impl_->Remove(event.cdevice.which);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Other buttons produce no event and leave the held state alone.
            if (event.cbutton.button != SDL_CONTROLLER_BUTTON_B) return std::nullopt;
            return impl_->Button(event.cbutton.which, event.type == SDL_CONTROLLERBUTTONDOWN);
        default: return std::nullopt;
    }
}

}  // namespace engine
