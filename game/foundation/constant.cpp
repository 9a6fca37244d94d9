/*
 * Defines the static members the header declares: preference keys built from one shared prefix,
 * two flag texts and the starting state of the tuned values. The keys are plain strings put
 * together once, during static initialisation. The tuned values start at zero or false and get
 * their working figures later, so code that reads one before the tuning table is loaded sees that
 * zero.
 */
#include "game/foundation/constant.hpp"

namespace Zephyrcraft {

namespace {
// Function-local so that keys built during static initialisation of other files see the prefix.
const std::string& Prefix() {
    // Part of every preference key below: after a change here, values saved under the old keys are
    // no longer found and read as absent.
    static const std::string prefix = "Zephyrcraft_v1.0.0_7";
    return prefix;
}
// Adds no separator of its own: Key("Best_Score") gives "Zephyrcraft_v1.0.0_7Best_Score".
std::string Key(const char* suffix) { return Prefix() + suffix; }
}  // namespace

const std::string Constant::BASE_STRING = Prefix();
// Texts, not bools: comparing with them is case-sensitive, so "true" does not equal TRUE.
const std::string Constant::TRUE = "True";
const std::string Constant::FALSE = "False";

const std::string Constant::COLLECTED_GEAR = Key("Collected_Gear");
const std::string Constant::CURRENT_GEAR = Key("Current_Gear");
const std::string Constant::COLLECTED_JETPACK = Key("Collected_Jetpack");
const std::string Constant::CURRENT_JETPACK = Key("Current_Jetpack");

engine::WorldValue<float> Constant::ANGLE_UPDATE_VALUE{0.0f};
engine::WorldValue<float> Constant::JETPACK_UPDATE_VALUE{0.0f};
engine::WorldValue<float> Constant::BONUS_UPDATE_VALUE{0.0f};
engine::WorldValue<std::int32_t> Constant::RAMP_UPDATE_COIN_VALUE{0};
engine::WorldValue<std::int32_t> Constant::BOOST_UPDATE_COIN_VALUE{0};
engine::WorldValue<std::int32_t> Constant::BONUS_UPDATE_COIN_VALUE{0};
engine::WorldValue<std::int32_t> Constant::DISTANCE_PER_GEAR_COLLECTION{0};
engine::WorldValue<std::int32_t> Constant::OFFLINE_BONUS_VALUE{0};
engine::WorldValue<float> Constant::OFFLINE_BONUS_INTERVAL_IN_MIN{0.0f};
engine::WorldValue<std::int32_t> Constant::MULTIPLIER_VALUE{0};
engine::WorldValue<float> Constant::FREQUENCY_OF_INTERSITITIAL_ADS{0.0f};
engine::WorldValue<float> Constant::FREQUENCY_OF_UPGRADE_BY_ADS{0.0f};
engine::WorldValue<bool> Constant::CAN_SHOW_INTERSTITIAL_ADS{false};
engine::WorldValue<bool> Constant::UPGRADE_BY_VIDEO{false};

const std::string Constant::JETPACK_VALUE = Key("JetpackValue");
const std::string Constant::LAUNCH_ANGLE = Key("Launch_Angle");
const std::string Constant::BONUS_PER_DISTANCE = Key("Bonus_Per_Distance");
const std::string Constant::RAMP_UPDATE = Key("Ramp_Update");
const std::string Constant::BOOST_UPDATE = Key("Boost_Update");
const std::string Constant::BONUS_UPDATE = Key("Bonus_Update");
const std::string Constant::TARGET_Z_VALUE = Key("Target_Z_Value");
const std::string Constant::LAST_PLAY_TIME = Key("Last_Play_Time");
const std::string Constant::BEST_SCORE = Key("Best_Score");
const std::string Constant::TOTAL_COIN = Key("Total_Coin");
const std::string Constant::IS_SOUND_ON = Key("Is_Sound_On");
const std::string Constant::IS_VIBRATION_ON = Key("Is_Vibration_On");
const std::string Constant::GAME_OPEN_COUNT = Key("GameOpenCount");
const std::string Constant::IS_SHOWN_PERSONALIZED_AD_POPUP = Key("IsShownPersonalizedAdPopup");

}  // namespace Zephyrcraft
