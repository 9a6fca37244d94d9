#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"

namespace Zephyrcraft {

// The launch ramp's side profile (z forward, y up) in local units. It fills the box from -0.5 to
// 0.5 on every axis: a flat platform at the back (y = 0.5, z from -0.5 to kTopEndZ), a slope down
// to its foot (kFootZ, kFootY), then a lip rising to the front edge at (z = 0.5, y = kLipY),
// where the slider leaves it; a short upright face drops from the lip to the floor.
struct RampProfile {
    static constexpr float kTopEndZ = -0.3f;
    static constexpr float kFootZ = 0.3f;
    static constexpr float kFootY = -0.4f;
    static constexpr float kLipY = -0.3f;

    // The outline as (z, y) points, round from the back's floor.
    static std::vector<engine::Vector2> Outline();
    // The ramp extruded from x = -0.5 to 0.5.
    static engine::Mesh BuildMesh();
    // One shared ramp mesh.
    static const std::shared_ptr<const engine::Mesh>& Shared();
};

}  // namespace Zephyrcraft
