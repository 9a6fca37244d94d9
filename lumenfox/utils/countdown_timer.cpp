/*
 * Runs a countdown on frame time: StartCountdown arms it, and each Update while it is active
 * subtracts the frame's delta and reports the remainder as text. Reaching zero and StopCountdown
 * both go idle, report "00:00" and end in AutoDestroyStep, but only the former calls the finish
 * callback.
 */
#include "lumenfox/utils/countdown_timer.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/world.hpp"

namespace Lumenfox::Utils {

namespace {

// floor(value) as an int, held to the int range (a countdown of 1e30 s must not overflow).
int WholeNumber(double value) {
    const double whole = std::floor(value);
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

}  // namespace

void CountdownTimer::StartCountdown(float a_CountdownTime, bool a_AutoDestroy, UpdateCallback a_OnTimerUpdate,
                                    FinishedCallback a_OnCountdownFinished) {
    autoDestroy_ = a_AutoDestroy;
    onTimerUpdate_ = std::move(a_OnTimerUpdate);
    onCountdownFinished_ = std::move(a_OnCountdownFinished);
    timeLeft_ = a_CountdownTime;
    timerState_ = ETimerState::CountdownActive;
}

void CountdownTimer::StopCountdown() {
    timerState_ = ETimerState::Idle;
    // Called through a copy: the callback may replace the timer's callbacks.
    if (UpdateCallback update = onTimerUpdate_) update("00:00");
    onTimerUpdate_ = {};
    onCountdownFinished_ = {};
    AutoDestroyStep();
}

std::string CountdownTimer::FormatTime(int minutes, int seconds) {
    char buffer[32];
    // Two digits is a minimum: 100 minutes and 5 seconds read "100:05".
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    return buffer;
}

void CountdownTimer::Update() {
    if (timerState_ != ETimerState::CountdownActive) return;
    timeLeft_ -= static_cast<double>(world().time().deltaTime());
    // With 65.5 s left, 65.5 / 60 floors to 1 and the remainder 5.5 to 5, giving "01:05".
    minutes_ = WholeNumber(timeLeft_ / 60.0);
    seconds_ = WholeNumber(std::fmod(timeLeft_, 60.0));
    if (timeLeft_ > 0.0) {
        if (UpdateCallback update = onTimerUpdate_) update(FormatTime(minutes_, seconds_));
        return;
    }
    // Set before the callbacks run, so a StartCountdown made inside one is not switched back to
    // idle here.
    timerState_ = ETimerState::Idle;
    if (UpdateCallback update = onTimerUpdate_) update("00:00");
    if (FinishedCallback finished = onCountdownFinished_) finished();
    AutoDestroyStep();
}

void CountdownTimer::AutoDestroyStep() {
    if (autoDestroy_) world().Destroy(gameObject());
}

}  // namespace Lumenfox::Utils
