#pragma once

#include <cstdint>

namespace Zephyrcraft {

// Coins paid for one whole interval away, and at most for a long absence (24 intervals).
constexpr std::int32_t kOfflineCoinsPerInterval = 200;
constexpr std::int32_t kOfflineRewardCap = 4800;

// What an absence of elapsedMinutes pays with intervals of intervalMinutes: nothing unless it is
// strictly longer than one interval (nor for a negative time, a clock set back), the cap when it is
// strictly longer than 24 intervals, else 200 per whole interval. Zero means no reward is due.
std::int32_t OfflineReward(double elapsedMinutes, float intervalMinutes);

}  // namespace Zephyrcraft
