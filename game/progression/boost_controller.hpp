#pragma once

#include "game/progression/upgrade_track.hpp"

namespace Zephyrcraft {

// The jetpack track: each level adds the tuned step to the fuel's duration (no upper bound) and
// moves the launch target 80 further along the track.
class BoostController : public UpgradeTrack {
public:
    // Seconds the jetpack's fuel lasts, read by the flight.
    float JetpackFuelTime() const { return jetpackFuelTime; }
    float jetpackFuelTime;

    BoostController();
    void UpdateJetpackWithDistance() { Upgrade(); }

protected:
    void Start() override;
    TrackTerms Terms() const override;
    void ApplyEffect() override;
};

}  // namespace Zephyrcraft
