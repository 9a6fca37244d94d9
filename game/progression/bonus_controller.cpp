/*
 * Feeds the bonus track's terms to UpgradeTrack and keeps its progress in the save, where Start
 * reads the level back and ApplyEffect writes it.
 */
#include "game/progression/bonus_controller.hpp"

#include "engine/core/player_prefs.hpp"
#include "game/foundation/constant.hpp"

namespace Zephyrcraft {

UpgradeTrack::TrackTerms BonusController::Terms() const {
    return {Constant::BONUS_UPDATE, Constant::INITIAL_BONUS_UPDATE_COIN_VALUE, Constant::BONUS_UPDATE_COIN_VALUE,
            "UpgradeBonus", false, "bonus"};
}

void BonusController::Start() { update = engine::PlayerPrefs::GetInt(Constant::BONUS_UPDATE, 0); }

void BonusController::ApplyEffect() {
    // A missing entry counts as the initial value, so the first level adds its step to that and
    // not to zero.
    engine::PlayerPrefs::SetFloat(
        Constant::BONUS_PER_DISTANCE,
        engine::PlayerPrefs::GetFloat(Constant::BONUS_PER_DISTANCE, Constant::INITIAL_BONUS_PER_VALUE) +
            Constant::BONUS_UPDATE_VALUE);
    engine::PlayerPrefs::SetInt(Constant::BONUS_UPDATE, update);
}

}  // namespace Zephyrcraft
