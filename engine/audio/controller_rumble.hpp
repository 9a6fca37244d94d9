#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// The device's vibration on a desktop: a rumble of the first attached game controller. While it
// lives it is the platform's vibrate handler; without a controller a vibration is only its log
// line. Main thread only; one at a time (the device backend owns it).
class ControllerRumble {
public:
    // How long one vibration lasts; repeated calls extend it.
    static constexpr std::uint32_t kDurationMs = 500;

    // Opens SDL's game-controller subsystem and installs itself as Platform's vibrate handler.
    ControllerRumble();
    // Stops a running rumble and puts the platform's own handler (the log line) back.
    ~ControllerRumble();
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    // Writes the line "Vibrate" and rumbles the first attached game controller for kDurationMs.
    void Vibrate();
    // Ends a rumble whose time is up, so it stops even when nothing pumps SDL's events.
    void Update();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
