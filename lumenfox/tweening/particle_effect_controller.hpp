#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/fx/particle_system.hpp"

// Turns a set of particle effects (the jetpack's flames) on and off together.
class ParticleEffectController : public engine::Component {
public:
    // Each on an object that also carries a ParticleEffectMaxParticleHandler.
    std::vector<engine::Ref<engine::ParticleSystem>> childParticleObj;

    // Sets every system's particle limit to its handler's limit (status on) or to 0 (off), while
    // this object is active. index is not used.
    void ResetParticleEffects(bool status, int index);
};
