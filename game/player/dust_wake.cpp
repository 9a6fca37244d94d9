/*
 * Measures the object's speed from its change of position each frame and scales the particle
 * emission rate with it.
 */
#include "game/player/dust_wake.hpp"

#include <algorithm>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/particle_system.hpp"

namespace Zephyrcraft {

void DustWake::OnEnable() {
    // Starting from the current place keeps a move made while disabled from counting as speed.
    last_ = transform().position();
    if (auto* puffs = GetComponent<engine::ParticleSystem>()) puffs->emissionRate(0.0f);
}

void DustWake::Update() {
    const engine::Vector3 at = transform().position();
    const float dt = world().time().deltaTime();
    // A zero time step counts as standing still. With the defaults, 0.1 units in 1/60 s is 6 units
    // a second, half speed, giving 70 particles.
    const float speed = dt > 0.0f ? glm::length(at - last_) / dt : 0.0f;
    last_ = at;
    if (auto* puffs = GetComponent<engine::ParticleSystem>())
        puffs->emissionRate(fullSpeed > 0.0f ? fullRate * std::clamp(speed / fullSpeed, 0.0f, 1.0f) : 0.0f);
}

}  // namespace Zephyrcraft
