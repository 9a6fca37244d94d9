#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/fx/trail_renderer.hpp"

// Switches the trail on its object between a short trail and none.
class ParticleEffectTrailControl : public engine::Component {
public:
    // A trail of 0.3 s.
    void IncrementTrailTime();
    // No trail.
    void DecrementTrailTime();

protected:
    // Takes the trail renderer next to it.
    void OnEnable() override;

private:
    engine::Ref<engine::TrailRenderer> trail_;
};
