#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

// Puts its object back to a stored local pose whenever it is enabled.
class Indicator : public engine::Component {
public:
    engine::Vector3 initialPosition{0.0f, 0.0032f, 0.0035f};
    // Raw components as the scene stores them: x, y, z, w = (-90, 0, 0, 0). Applied normalised,
    // which makes the default a half turn about x.
    engine::Quaternion initialRotation{0.0f, -90.0f, 0.0f, 0.0f};  // glm order: w, x, y, z

protected:
    void OnEnable() override;
};
