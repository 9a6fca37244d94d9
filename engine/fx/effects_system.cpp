/*
 * Drives the registered effects from a single callback in the Effects phase, particle systems
 * first and then trails. The lists hold borrowed pointers, so an effect must remove itself before
 * it is destroyed.
 */
#include "engine/fx/effects_system.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"

namespace engine {

EffectsSystem::EffectsSystem(World& world) : world_(world) {
    systemId_ = world.AddSystem(FramePhase::Effects, "effects", [this] { Step(world_.time().deltaTime()); });
}

// The callback holds this object's address, so it must not outlive it.
EffectsSystem::~EffectsSystem() { world_.RemoveSystem(systemId_); }

void EffectsSystem::Add(ParticleSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}
void EffectsSystem::Remove(ParticleSystem& system) { std::erase(systems_, &system); }
void EffectsSystem::Add(TrailRenderer& trail) {
    if (std::find(trails_.begin(), trails_.end(), &trail) == trails_.end()) trails_.push_back(&trail);
}
void EffectsSystem::Remove(TrailRenderer& trail) { std::erase(trails_, &trail); }

void EffectsSystem::Step(float dt) {
    // These loops walk the live lists, so Simulate and Record must not add or remove effects.
    for (ParticleSystem* system : systems_) system->Simulate(dt);
    for (TrailRenderer* trail : trails_) trail->Record(dt);
}

}  // namespace engine
