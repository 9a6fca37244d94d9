#pragma once

#include <functional>
#include <string>

#include "engine/core/component.hpp"

namespace Lumenfox::Utils {

// Whether a countdown is running.
enum class ETimerState : int { Idle = 0, CountdownActive = 1 };

// Counts down a number of seconds of scaled frame time, reports the time left as "mm:ss" every
// frame and calls back when it reaches zero; optionally destroys its object then.
class CountdownTimer : public engine::Component {
public:
    // Hears the time left as "mm:ss".
    using UpdateCallback = std::function<void(const std::string&)>;
    // Hears the end of a countdown.
    using FinishedCallback = std::function<void()>;

    // Starts (or restarts) a countdown of a_CountdownTime seconds with these callbacks (either may
    // be empty). With a_AutoDestroy the timer's object is destroyed when the countdown ends or stops.
    void StartCountdown(float a_CountdownTime, bool a_AutoDestroy, UpdateCallback a_OnTimerUpdate = {},
                        FinishedCallback a_OnCountdownFinished = {});
    // Stops the countdown: reports "00:00", forgets both callbacks and never calls the finish
    // callback; then the automatic destruction.
    void StopCountdown();

    // "mm:ss" for a number of whole minutes and seconds, each at least two digits ("01:05").
    static std::string FormatTime(int minutes, int seconds);

    // Whether a countdown is running.
    ETimerState timerState() const { return timerState_; }
    // Seconds left; zero or below once the countdown has ended.
    float timeLeft() const { return static_cast<float>(timeLeft_); }
    // Whole minutes and seconds left as of the latest frame.
    int minutes() const { return minutes_; }
    int seconds() const { return seconds_; }
    // Whether the object is destroyed when the countdown ends or stops.
    bool autoDestroy() const { return autoDestroy_; }

protected:
    void Update() override;

private:
    // Destroys the timer's object when autoDestroy is set.
    void AutoDestroyStep();

    ETimerState timerState_ = ETimerState::Idle;
    UpdateCallback onTimerUpdate_;
    FinishedCallback onCountdownFinished_;
    int minutes_ = 0;
    int seconds_ = 0;
    // Kept in double: a float loses a frame's time against a large remainder (a day's countdown
    // drifts by minutes, and from about 12 days on a frame no longer changes it at all).
    double timeLeft_ = 0.0;
    bool autoDestroy_ = false;
};

}  // namespace Lumenfox::Utils
