#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Zephyrcraft {

// Ties a dust emitter to how fast its object moves: full at fullSpeed and above, none at rest, so
// the wake thins out as the slide-out slows and stops with the character instead of clouding it.
// On the dust object, beside its particle system.
class DustWake : public engine::Component {
public:
    // Particles a second at full speed, and the speed (units a second) that gives them.
    float fullRate = 140.0f;
    float fullSpeed = 12.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    engine::Vector3 last_{0.0f};
};

}  // namespace Zephyrcraft
