#pragma once

#include <chrono>

namespace engine {

// Where the frame loop reads the passing of real time. Headless runs and tests inject a manual
// clock so that every frame lasts exactly as long as they say.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point.
    virtual double Now() = 0;
};

// Real time from the monotonic clock.
class SteadyClock final : public Clock {
public:
    double Now() override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Time that moves only when told: each reading after Advance or a frame step adds a fixed amount.
class ManualClock final : public Clock {
public:
    // frameSeconds is added at every Now() call the frame loop makes (once per frame).
    explicit ManualClock(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}

    double Now() override { return now_ += frameSeconds_; }
    void Advance(double seconds) { now_ += seconds; }
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    double FrameSeconds() const { return frameSeconds_; }

private:
    double frameSeconds_;
    double now_ = 0.0;
};

}  // namespace engine
