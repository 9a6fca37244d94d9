#pragma once

#include <cstdint>

namespace engine {

// The world's clock as components read it. Scaled values follow the time scale; unscaled ones
// follow real (or injected) time. Inside a fixed step, time and deltaTime read the fixed values.
class Time {
public:
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    // Longest frame the game logic sees; a long stall is cut to this so physics never spirals.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    float time() const { return inFixedStep_ ? static_cast<float>(fixedTime_) : static_cast<float>(time_); }
    double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeAsDouble() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float timeScale() const { return timeScale_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedTimeStep() const { return inFixedStep_; }

    void timeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    void fixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0.0001f ? seconds : 0.0001f; }

private:
    friend class World;

    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = kDefaultFixedDeltaTime;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
