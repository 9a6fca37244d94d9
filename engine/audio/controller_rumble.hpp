#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// The device's vibration on a desktop: a rumble of the first attached game controller; without
// one a vibration is only its log line. This module installs the process-wide Shared() one as
// Platform's default vibrate handler (a world's own handler takes over until set to nullptr), so
// vibration works whether or not a sound device is open. Main thread only.
class ControllerRumble {
public:
    // How long one vibration lasts; repeated calls extend it.
    static constexpr std::uint32_t kDurationMs = 500;

    // The rumble Platform::Vibrate uses, opened on first use and kept for the process.
    static ControllerRumble& Shared();
    // Ends the shared rumble's vibration when its time is up; nothing when it was never used.
    static void UpdateShared();

    // Opens SDL's game-controller subsystem (the controller itself on the first vibration).
    ControllerRumble();
    // Stops a running rumble and closes the controller.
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
