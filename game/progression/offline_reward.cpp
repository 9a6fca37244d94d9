#include "game/progression/offline_reward.hpp"

#include <cmath>

namespace Zephyrcraft {

std::int32_t OfflineReward(double elapsedMinutes, float intervalMinutes) {
    // A zero or broken interval would pay for ever: no reward rather than a division by zero.
    if (!(intervalMinutes > 0.0f) || !std::isfinite(elapsedMinutes)) return 0;
    const double interval = intervalMinutes;
    if (!(elapsedMinutes > interval)) return 0;
    if (elapsedMinutes > 24.0 * interval) return kOfflineRewardCap;
    return static_cast<std::int32_t>(std::trunc(elapsedMinutes / interval)) * kOfflineCoinsPerInterval;
}

}  // namespace Zephyrcraft
