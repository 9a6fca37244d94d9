#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class TrailRenderer;
}

namespace Zephyrcraft {

// Wind streaks round the character at speed: thin ribbons left by points that wander beside and
// above it, so that at flight speed they stream past the follow camera. They show from
// kStartSpeed, at full strength from kFullSpeed, and never below it: a slide or a slow flight
// stays clear.
class SpeedLines : public engine::Component {
public:
    static constexpr float kStartSpeed = 35.0f;
    static constexpr float kFullSpeed = 90.0f;

    // The ribbons moved and faded; their objects are this one's children.
    std::vector<engine::Ref<engine::TrailRenderer>> lines;
    // The width of a ribbon at full strength.
    float width = 0.09f;

    // 0 below kStartSpeed, 1 from kFullSpeed, eased between.
    static float Strength(float speed);

protected:
    void Update() override;

private:
    engine::Vector3 last_{0.0f};
    bool hasLast_ = false;
    float clock_ = 0.0f;
    std::vector<engine::Vector3> homes_;  // each point's place, round which it drifts
};

}  // namespace Zephyrcraft
