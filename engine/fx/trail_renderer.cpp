/*
 * Records a moving object's path as ageing points while the component is enabled; disabling it
 * unregisters the trail and discards its points.
 */
#include "engine/fx/trail_renderer.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/fx/effects_system.hpp"

namespace engine {

void TrailRenderer::OnEnable() { world().Extension<EffectsSystem>().Add(*this); }

void TrailRenderer::OnDisable() {
    if (auto* effects = world().FindExtension<EffectsSystem>()) effects->Remove(*this);
    points_.clear();
}

void TrailRenderer::Record(float dt) {
    for (TrailPoint& p : points_) p.age += dt;
    // Ages never rise from front to back, so the first point young enough ends the expired run.
    const auto fresh = std::find_if(points_.begin(), points_.end(), [this](const TrailPoint& p) { return p.age <= time_; });
    points_.erase(points_.begin(), fresh);
    // With emission off, the points already laid still age out above.
    if (!emitting_ || time_ <= 0.0f) return;
    Vector3 here = transform().position();
    if (points_.empty() || glm::length(here - points_.back().position) >= minVertexDistance_) {
        points_.push_back({here, 0.0f});
    } else {
        points_.back().age = 0.0f;  // the head stays fresh while the object stands still
    }
}

}  // namespace engine
