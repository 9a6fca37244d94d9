#pragma once

namespace engine {

// Decides how long to sleep after each presented frame. With working v-sync the buffer swap
// already waits for the display, so the pacer only stops a runaway loop (frames closer than
// kRunawaySeconds, as when a swap returns at once); without v-sync it holds frames to the target
// rate. It never sleeps to catch up after a slow frame.
class FramePacer {
public:
    // The shortest frame when v-sync is on: faster than any common display refreshes.
    static constexpr double kRunawaySeconds = 1.0 / 240.0;

    explicit FramePacer(double targetSeconds = 1.0 / 60.0) : target_(targetSeconds) {}

    // Whether the swap waits for the display.
    void vsync(bool value) { vsync_ = value; }
    bool vsync() const { return vsync_; }
    // Seconds to sleep, given the time (in seconds, any fixed origin) at which a frame was presented.
    double FramePresented(double now);

private:
    double target_;
    bool vsync_ = false;
    bool started_ = false;
    double deadline_ = 0.0;
};

}  // namespace engine
