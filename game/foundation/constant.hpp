#pragma once

#include <cstdint>
#include <string>

#include "engine/core/world_context.hpp"

namespace Zephyrcraft {

// The game's fixed numbers, the numbers tuned by the "TuningValues" table at start-up, two
// process-wide flags, and the preference keys of everything that outlives the process.
// A static holder: there is no instance. Every key is BASE_STRING followed by its suffix.
struct Constant {
    Constant() = delete;

    static const std::string BASE_STRING;
    static const std::string TRUE;
    static const std::string FALSE;

    static constexpr float MIN_LAUNCH_ANGLE = 10.0f;
    static constexpr float MAX_LAUNCH_ANGLE = 60.0f;
    // A float on purpose: upgrade tracks compare their integer purchase counts with it.
    static constexpr float MAX_NUMBER_OF_UPGRADE = 250.0f;

    static constexpr std::int32_t TOTAL_NUMBER_OF_GEAR = 18;
    static const std::string COLLECTED_GEAR;
    static const std::string CURRENT_GEAR;

    static constexpr std::int32_t TOTAL_NUMBER_OF_JETPACK = 9;
    static const std::string COLLECTED_JETPACK;
    static const std::string CURRENT_JETPACK;

    // Tuned: degrees, seconds of fuel and coins per metre added per upgrade.
    static engine::WorldValue<float> ANGLE_UPDATE_VALUE;
    static engine::WorldValue<float> JETPACK_UPDATE_VALUE;
    static engine::WorldValue<float> BONUS_UPDATE_VALUE;

    // Distance by which a ramp or boost upgrade moves the launch target forward.
    static constexpr float TARGATE_POSITION_UPDATE_VALUE_FOR_ANGLE_AND_JETPACK_UPDATE = 80.0f;

    // Tuned: price steps of the three upgrade tracks.
    static engine::WorldValue<std::int32_t> RAMP_UPDATE_COIN_VALUE;
    static engine::WorldValue<std::int32_t> BOOST_UPDATE_COIN_VALUE;
    static engine::WorldValue<std::int32_t> BONUS_UPDATE_COIN_VALUE;

    // Tuned and carried; nothing reads it afterwards.
    static engine::WorldValue<std::int32_t> DISTANCE_PER_GEAR_COLLECTION;

    static constexpr float INITIAL_JETPACK_VALUE = 0.3f;
    static constexpr float INITIAL_BONUS_PER_VALUE = 0.5f;
    static constexpr std::int32_t INITIAL_RAMP_UPDATE_COIN_VALUE = 100;
    static constexpr std::int32_t INITIAL_BOOST_UPDATE_COIN_VALUE = 100;
    static constexpr std::int32_t INITIAL_BONUS_UPDATE_COIN_VALUE = 100;

    // Tuned. The offline earning pays fixed amounts and only reads the interval (minutes).
    static engine::WorldValue<std::int32_t> OFFLINE_BONUS_VALUE;
    static engine::WorldValue<float> OFFLINE_BONUS_INTERVAL_IN_MIN;

    // Tuned, then rewritten at run time by the reward-probability logic.
    static engine::WorldValue<std::int32_t> MULTIPLIER_VALUE;

    // Tuned and carried; nothing reads it afterwards.
    static engine::WorldValue<float> FREQUENCY_OF_INTERSITITIAL_ADS;
    // Tuned: weight with which an upgrade is offered for a rewarded video.
    static engine::WorldValue<float> FREQUENCY_OF_UPGRADE_BY_ADS;

    // Flags written by the reward-probability logic.
    static engine::WorldValue<bool> CAN_SHOW_INTERSTITIAL_ADS;
    static engine::WorldValue<bool> UPGRADE_BY_VIDEO;

    static const std::string JETPACK_VALUE;
    static const std::string LAUNCH_ANGLE;
    static const std::string BONUS_PER_DISTANCE;
    static const std::string RAMP_UPDATE;
    static const std::string BOOST_UPDATE;
    static const std::string BONUS_UPDATE;
    static const std::string TARGET_Z_VALUE;
    static const std::string LAST_PLAY_TIME;
    static const std::string BEST_SCORE;
    static const std::string TOTAL_COIN;
    static const std::string IS_SOUND_ON;
    static const std::string IS_VIBRATION_ON;
    static const std::string GAME_OPEN_COUNT;
    static const std::string IS_SHOWN_PERSONALIZED_AD_POPUP;
};

}  // namespace Zephyrcraft
