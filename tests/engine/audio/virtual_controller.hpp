#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace audiotest {

// A game controller that exists only inside SDL, recording every rumble it is asked for and
// pressing its buttons on request. Needs SDL's joystick subsystem (the rumble opens it).
class VirtualController {
public:
    struct Rumble {
        std::uint16_t low;
        std::uint16_t high;
    };

    VirtualController() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test controller";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualController*>(self)->rumbles.push_back({low, high});
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualController() { Detach(); }
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool attached() const { return index_ >= 0; }
    void Detach() {
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }
    // Presses or releases one of its buttons (an SDL_GameControllerButton); the events follow at
    // SDL's next joystick update (an event poll).
    bool Press(int button, bool down) {
        if (!joystick_ && index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
        return joystick_ && SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0) == 0;
    }

    std::vector<Rumble> rumbles;

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace audiotest
