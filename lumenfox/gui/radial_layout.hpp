#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"

namespace Lumenfox::GUI {

// Places the children of its interface element on a circular arc around the element's pivot: the
// first at startAngle (degrees, counter-clockwise from +x), each next one (maxAngle - minAngle) /
// (children - 1) further on, all at distance, each centred on its own anchor point.
// The engine's layout pass has no layout groups, so the layout runs when a setting changes and,
// before each interface pass (LateUpdate), when its children changed (added, removed, reordered).
// Between changes the children are left alone: a tween may move one.
class RadialLayout : public engine::Component {
public:
    // Radius of the arc, in the parent's local units.
    float distance() const { return distance_; }
    void distance(float value) { distance_ = value; calculateRadial(); }
    // With maxAngle, sets the angle between neighbouring children.
    float minAngle() const { return minAngle_; }
    void minAngle(float value) { minAngle_ = value; calculateRadial(); }
    float maxAngle() const { return maxAngle_; }
    void maxAngle(float value) { maxAngle_ = value; calculateRadial(); }
    // Angle of the first child.
    float startAngle() const { return startAngle_; }
    void startAngle(float value) { startAngle_ = value; calculateRadial(); }

    // The layout system's requests: both inputs place the children, setting the layout does nothing.
    void CalculateLayoutInputHorizontal() { calculateRadial(); }
    void CalculateLayoutInputVertical() { calculateRadial(); }
    void SetLayoutHorizontal() {}
    void SetLayoutVertical() {}

protected:
    void OnEnable() override { calculateRadial(); }
    void LateUpdate() override;

private:
    void calculateRadial();

    float distance_ = 0.0f;
    float minAngle_ = 0.0f;
    float maxAngle_ = 0.0f;
    float startAngle_ = 0.0f;
    // The children at the latest layout, in order, by instance id.
    std::vector<std::uint64_t> laidOut_;
};

}  // namespace Lumenfox::GUI
