#include "engine/audio/controller_rumble.hpp"

#include <SDL.h>

#include "engine/core/debug.hpp"
#include "engine/core/platform.hpp"

namespace engine {

namespace {
constexpr Uint16 kStrength = 0xC000;

// Never destroyed: it would close SDL's controller at exit, after SDL may be gone.
ControllerRumble*& SharedSlot() {
    static ControllerRumble* shared = nullptr;
    return shared;
}

// The platform's vibration is the rumble wherever the audio module is linked in (its system and
// this file come together): installed before main, so no world has to ask for it.
[[maybe_unused]] const bool kRumbleInstalled = [] {
    Platform::SetDefaultVibrateHandler([] { ControllerRumble::Shared().Vibrate(); });
    return true;
}();
}  // namespace

struct ControllerRumble::Impl {
    bool subsystem = false;
    SDL_GameController* controller = nullptr;
    Uint64 rumbleEnds = 0;  // SDL ticks; 0 when no rumble runs

    // The controller to rumble: the one already open while it stays attached, else the first
    // attached game controller.
    SDL_GameController* Controller() {
        // A detached controller's end time is dropped with its handle, so Update does not send a
        // stop to the next controller for a rumble it never had.
        if (controller && !SDL_GameControllerGetAttached(controller)) {
            SDL_GameControllerClose(controller);
            controller = nullptr;
            rumbleEnds = 0;
        }
        // Stops at the first controller that opens; a failed open leaves null and the next index
        // is tried.
        for (int i = 0; !controller && i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
        }
        return controller;
    }
};

ControllerRumble::ControllerRumble() : impl_(std::make_unique<Impl>()) {
    // The result is kept so that the destructor quits only a subsystem that was started here;
    // after a failure Vibrate just logs.
    impl_->subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

ControllerRumble& ControllerRumble::Shared() {
    ControllerRumble*& shared = SharedSlot();
    if (!shared) shared = new ControllerRumble();
    return *shared;
}

void ControllerRumble::UpdateShared() {
    // Reads the slot instead of calling Shared(), so updating each frame does not start the
    // controller subsystem before the first use.
    if (ControllerRumble* shared = SharedSlot()) shared->Update();
}

ControllerRumble::~ControllerRumble() {
    if (impl_->controller) {
        if (impl_->rumbleEnds) SDL_GameControllerRumble(impl_->controller, 0, 0, 0);
        SDL_GameControllerClose(impl_->controller);
    }
    if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerRumble::Vibrate() {
    Debug::Log("Vibrate");
    if (!impl_->subsystem) return;
    SDL_GameController* controller = impl_->Controller();
    if (!controller) return;
    if (SDL_GameControllerRumble(controller, kStrength, kStrength, kDurationMs) == 0)
        impl_->rumbleEnds = SDL_GetTicks64() + kDurationMs;
}

void ControllerRumble::Update() {
    if (!impl_->rumbleEnds || SDL_GetTicks64() < impl_->rumbleEnds) return;
    impl_->rumbleEnds = 0;
    if (impl_->controller) SDL_GameControllerRumble(impl_->controller, 0, 0, 0);
}

}  // namespace engine
