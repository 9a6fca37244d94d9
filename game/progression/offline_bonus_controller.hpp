#pragma once

#include <chrono>

#include "engine/core/component.hpp"

namespace Zephyrcraft {

// Pays coins for the time the game spent closed or in the background: it stores the moment the
// app is paused and, when the scene starts, computes the reward for the time since then and hands
// it to the offline earning screen on the same object.
class OfflineBonusController : public engine::Component {
public:
    using Instant = std::chrono::system_clock::time_point;

    // The moment the scene started and the moment last stored.
    Instant currentDate{};
    Instant oldDate{};
    // Whether a reward was computed at scene start.
    bool ReadyToCollectOfflineBonus() const { return canCollectOfflineBonus; }
    // The reward computed at scene start (0 when none is due).
    int Reward() const { return reward_; }
    // Stores the moment the reward was reckoned to as the last play time, so that a reward once
    // collected is not paid again should the game end without its pause (a crash, a kill). The
    // offline earning screen calls it in the same group of writes as the coins it pays.
    void MarkPaid();

protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    bool canCollectOfflineBonus = false;
    int reward_ = 0;
};

}  // namespace Zephyrcraft
