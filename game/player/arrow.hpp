#pragma once

#include "engine/core/component.hpp"
#include "engine/tween/sequence.hpp"
#include "game/player/player_state.hpp"

namespace Zephyrcraft {

// The launch timing arrow on the HUD's tap area. While the character waits on the ramp it swings
// between 0 and 180 degrees (its local turn about z), half a swing in 0.5 s; the player's tap stops
// it where it is, and the angle's band decides the launch quality (the LaunchType), which goes to
// the player controller before the arrow runs the controller's hop and slide on its own object.
// The swing passes over the top of the dial: it is interpolated by its Euler angle, since the
// shortest way between 0 and 180 degrees is a tie.
//
// The arrow sits on the tap area, which the slide hides as its last step: the engine runs a
// sequence stopped by its own step to the end of that step, so the slide finishes all of it.
class Arrow : public engine::Component {
public:
    static constexpr float kHalfSwingSeconds = 0.5f;

    // The current half-swing.
    engine::Sequence mySequence;
    // True while a tap is accepted: set when enabled, cleared by the tap.
    bool canTap = false;

    // The launch quality of a local z angle in degrees (0 to 360).
    static LaunchType Band(float angle);
    // The debug line of a band.
    static const char* BandLine(LaunchType type);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void rotateArrow();
    void tapIvaluation();
    // Hands the result to the player controller and runs its hop and slide here.
    void launchWith(LaunchType type);
    float angle() const;
};

}  // namespace Zephyrcraft
