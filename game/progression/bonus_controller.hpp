#pragma once

#include "game/progression/upgrade_track.hpp"

namespace Zephyrcraft {

// The bonus track: each level adds the tuned step to the coins paid per metre, which the game
// over screen reads from the save.
class BonusController : public UpgradeTrack {
public:
    void UpdateBonusPerDistance() { Upgrade(); }

protected:
    void Start() override;
    TrackTerms Terms() const override;
    void ApplyEffect() override;
};

}  // namespace Zephyrcraft
