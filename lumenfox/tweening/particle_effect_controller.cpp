/*
 * Switches effects by writing the particle limit of each system, taken from the handler beside it,
 * without stopping the system itself.
 */
#include "lumenfox/tweening/particle_effect_controller.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "lumenfox/tweening/particle_effect_max_particle_handler.hpp"

void ParticleEffectController::ResetParticleEffects(bool status, int /*index*/) {
    for (const auto& ref : childParticleObj) {
        // Tested on each pass, so once this object is inactive the remaining systems keep their
        // current limits.
        if (!gameObject().activeInHierarchy()) return;
        engine::ParticleSystem* system = ref.Get();
        if (!system) continue;  // destroyed with its object
        auto* handler = system->GetComponent<ParticleEffectMaxParticleHandler>();
        if (!handler) {
            engine::Debug::LogWarning(system->Name() + " has no particle handler; its effect is left as it is", this);
            continue;
        }
        system->main().maxParticles = status ? handler->maxParticleLimit : 0;
    }
}
