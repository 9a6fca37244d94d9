/*
 * Runs the jetpack upgrade on top of UpgradeTrack: Start restores fuel time, level and target from
 * the save, and ApplyEffect extends the first, moves the target and stores all three.
 */
#include "game/progression/boost_controller.hpp"

#include "engine/core/player_prefs.hpp"
#include "game/foundation/constant.hpp"

namespace Zephyrcraft {

// Gives the field a usable duration for reads that come before Start has loaded the saved one.
BoostController::BoostController() : jetpackFuelTime(Constant::INITIAL_JETPACK_VALUE) {}

UpgradeTrack::TrackTerms BoostController::Terms() const {
    return {Constant::BOOST_UPDATE, Constant::INITIAL_BOOST_UPDATE_COIN_VALUE, Constant::BOOST_UPDATE_COIN_VALUE,
            "UpgradeBoost", true, "boost"};
}

void BoostController::Start() {
    jetpackFuelTime = engine::PlayerPrefs::GetFloat(Constant::JETPACK_VALUE, Constant::INITIAL_JETPACK_VALUE);
    update = engine::PlayerPrefs::GetInt(Constant::BOOST_UPDATE, 0);
    PlaceTargetFromSave();
}

void BoostController::ApplyEffect() {
    // Builds on the saved duration, not on the field, with the same default as Start.
    jetpackFuelTime = engine::PlayerPrefs::GetFloat(Constant::JETPACK_VALUE, Constant::INITIAL_JETPACK_VALUE) +
                      Constant::JETPACK_UPDATE_VALUE;
    float targetZ = MoveTargetForward();
    engine::PlayerPrefs::SetFloat(Constant::TARGET_Z_VALUE, targetZ);
    engine::PlayerPrefs::SetFloat(Constant::JETPACK_VALUE, jetpackFuelTime);
    engine::PlayerPrefs::SetInt(Constant::BOOST_UPDATE, update);
}

}  // namespace Zephyrcraft
