#include "lumenfox/gui/radial_layout.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Lumenfox::GUI {

void RadialLayout::LateUpdate() {
    const auto& children = gameObject().children();
    auto sameChild = [](const engine::GameObject* child, std::uint64_t id) { return child->InstanceId() == id; };
    const bool same = std::equal(children.begin(), children.end(), laidOut_.begin(), laidOut_.end(), sameChild);
    if (!same) calculateRadial();
}

void RadialLayout::calculateRadial() {
    if (!gameObject().activeInHierarchy() || !enabled()) return;
    const auto& children = gameObject().children();
    laidOut_.clear();
    for (const engine::GameObject* child : children) laidOut_.push_back(child->InstanceId());
    if (children.empty()) return;
    // With one child this is 0/0; the only child still sits at startAngle.
    const float step = (maxAngle_ - minAngle_) / static_cast<float>(children.size() - 1);
    float angle = startAngle_;
    for (engine::GameObject* child : children) {
        // A child without a rectangle cannot be placed; it still takes its place on the arc.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&child->transform())) {
            // Anchors and pivot first, so that the position below is read against the centre.
            rect->anchorMin({0.5f, 0.5f});
            rect->anchorMax({0.5f, 0.5f});
            rect->pivot({0.5f, 0.5f});
            const float radians = angle * (std::numbers::pi_v<float> / 180.0f);
            rect->localPosition(engine::Vector3(std::cos(radians), std::sin(radians), 0.0f) * distance_);
        }
        angle += step;
    }
}

}  // namespace Lumenfox::GUI
