#pragma once

#include "game/progression/upgrade_track.hpp"

namespace Zephyrcraft {

// The launch-angle track: each level adds the tuned step to the angle (kept within 10..60
// degrees) and moves the launch target 80 further along the track.
class RampController : public UpgradeTrack {
public:
    // The launch angle in degrees, read by the launch.
    float LaunchAngle() const { return launchAngle; }
    float launchAngle;

    RampController();
    // Buys one level (from the menu's button, or as a rewarded video's completion).
    void UpdateAngleWithDistance() { Upgrade(); }

protected:
    void Start() override;
    TrackTerms Terms() const override;
    void ApplyEffect() override;
};

}  // namespace Zephyrcraft
