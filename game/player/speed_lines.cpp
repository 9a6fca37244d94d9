#include "game/player/speed_lines.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/trail_renderer.hpp"

namespace Zephyrcraft {

float SpeedLines::Strength(float speed) {
    const float t = std::clamp((speed - kStartSpeed) / (kFullSpeed - kStartSpeed), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void SpeedLines::Update() {
    const float dt = world().time().deltaTime();
    const engine::Vector3 at = transform().position();
    // The speed as drawn (whatever moves the character: the body, a tween).
    const float speed = hasLast_ && dt > 0.0f ? glm::distance(at, last_) / dt : 0.0f;
    last_ = at;
    hasLast_ = true;
    clock_ += dt;
    const float strength = Strength(speed);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        engine::TrailRenderer* line = lines[i].Get();
        if (!line) continue;
        line->emitting(strength > 0.0f);
        line->startWidth(width * strength);
        // Each point drifts on its own slow circle round its place, so the streaks never line up.
        const float phase = static_cast<float>(i) * 2.39996f;
        engine::Transform& point = line->transform();
        if (homes_.size() <= i) homes_.push_back(point.localPosition());
        const engine::Vector3 home = homes_[i];
        const float a = clock_ * (1.3f + 0.17f * static_cast<float>(i)) + phase;
        point.localPosition({home.x + 0.8f * std::cos(a), home.y + 0.8f * std::sin(a), home.z});
    }
}

}  // namespace Zephyrcraft
