/*
 * Both switches write the trail's time through the reference fetched in OnEnable, and do nothing
 * while that reference is empty.
 */
#include "lumenfox/tweening/particle_effect_trail_control.hpp"

#include "engine/core/game_object.hpp"

void ParticleEffectTrailControl::OnEnable() { trail_ = GetComponent<engine::TrailRenderer>(); }

void ParticleEffectTrailControl::IncrementTrailTime() {
    if (engine::TrailRenderer* trail = trail_.Get()) trail->time(0.3f);
}

void ParticleEffectTrailControl::DecrementTrailTime() {
    if (engine::TrailRenderer* trail = trail_.Get()) trail->time(0.0f);
}
