#pragma once

#include <cstdint>

namespace Zephyrcraft {

// The twelve balance numbers of the "TuningValues" table, in the table's line order.
struct Tuning_Values {
    float LAUNCH_UPDATE_VALUE = 0.0f;
    float JETPACK_UPDATE_VALUE = 0.0f;
    float BONUS_UPDATE_VALUE = 0.0f;
    std::int32_t LAUNCH_UPDATE_COIN_VALUE = 0;
    std::int32_t JETPACK_UPDATE_COIN_VALUE = 0;
    std::int32_t BONUS_UPDATE_COIN_VALUE = 0;
    std::int32_t OFFLINE_BONUS_VALUE = 0;
    float OFFLINE_BONUS_INTERVAL_IN_MIN = 0.0f;
    std::int32_t MULTIPLIER_VALUE = 0;
    std::int32_t DISTANCE_PER_GEAR_COLLECTION = 0;
    float FREQUENCY_OF_INTERSITITIAL_ADS = 0.0f;
    float FREQUENCY_OF_UPGRADE_BY_ADS = 0.0f;
};

}  // namespace Zephyrcraft
