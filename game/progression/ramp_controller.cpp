/*
 * Supplies the launch-angle side of an upgrade track: its terms, its saved state and the effect of
 * a level. Start restores angle and level before placing the target, and ApplyEffect writes angle,
 * target position and level back together.
 */
#include "game/progression/ramp_controller.hpp"

#include <algorithm>

#include "engine/core/player_prefs.hpp"
#include "game/foundation/constant.hpp"

namespace Zephyrcraft {

RampController::RampController() : launchAngle(Constant::MIN_LAUNCH_ANGLE) {}

UpgradeTrack::TrackTerms RampController::Terms() const {
    return {Constant::RAMP_UPDATE, Constant::INITIAL_RAMP_UPDATE_COIN_VALUE, Constant::RAMP_UPDATE_COIN_VALUE,
            "UpgradeLaunch", true, "ramp"};
}

void RampController::Start() {
    launchAngle = engine::PlayerPrefs::GetFloat(Constant::LAUNCH_ANGLE, Constant::MIN_LAUNCH_ANGLE);
    update = engine::PlayerPrefs::GetInt(Constant::RAMP_UPDATE, 0);
    PlaceTargetFromSave();
}

void RampController::ApplyEffect() {
    // The step is added to the saved angle, not to the field. Clamping limits the last step: with
    // a maximum of 60 and a step of 5, 58 becomes 60.
    launchAngle = std::clamp(engine::PlayerPrefs::GetFloat(Constant::LAUNCH_ANGLE, Constant::MIN_LAUNCH_ANGLE) +
                                 Constant::ANGLE_UPDATE_VALUE,
                             Constant::MIN_LAUNCH_ANGLE, Constant::MAX_LAUNCH_ANGLE);
    float targetZ = MoveTargetForward();
    engine::PlayerPrefs::SetFloat(Constant::LAUNCH_ANGLE, launchAngle);
    engine::PlayerPrefs::SetFloat(Constant::TARGET_Z_VALUE, targetZ);
    engine::PlayerPrefs::SetInt(Constant::RAMP_UPDATE, update);
}

}  // namespace Zephyrcraft
