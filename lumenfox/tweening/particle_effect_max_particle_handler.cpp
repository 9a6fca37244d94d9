/*
 * Holds an effect at a limit of 0 from enable on; the increment and decrement calls then jump
 * between maxParticleLimit and 0 in one step.
 */
#include "lumenfox/tweening/particle_effect_max_particle_handler.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"

void ParticleEffectMaxParticleHandler::OnEnable() {
    particleSystem_ = GetComponent<engine::ParticleSystem>();
    if (!particleSystem_) {
        engine::Debug::LogWarning(Name() + " has no particle system next to its particle handler", this);
        return;
    }
    SetMaxParticles(0);
}

void ParticleEffectMaxParticleHandler::IncrementParticleEffect() { SetMaxParticles(maxParticleLimit); }
void ParticleEffectMaxParticleHandler::DecrementParticleMaxCount() { SetMaxParticles(0); }

void ParticleEffectMaxParticleHandler::SetMaxParticles(int count) {
    // Without a system, as when OnEnable found none, the call changes nothing.
    if (engine::ParticleSystem* system = particleSystem_.Get()) system->main().maxParticles = count;
}
