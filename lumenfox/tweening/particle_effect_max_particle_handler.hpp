#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/fx/particle_system.hpp"

// Switches the particle system on its object between its limit and no particles at all.
class ParticleEffectMaxParticleHandler : public engine::Component {
public:
    // The particle limit while the effect is on.
    int maxParticleLimit = 0;

    void IncrementParticleEffect();
    void DecrementParticleMaxCount();

protected:
    // Takes the particle system next to it and starts with the effect off.
    void OnEnable() override;

private:
    void SetMaxParticles(int count);
    engine::Ref<engine::ParticleSystem> particleSystem_;
};
