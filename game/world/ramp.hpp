#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"

namespace Zephyrcraft {

// The launch ramp's side profile (z forward, y up) in local units: it fills the box from -0.5 to
// 0.5 on every axis. A flat platform at the back (y = 0.5) where the character waits, a straight
// slope, a round bend and a short straight lip rising to the front edge (z = 0.5, y = kLipY),
// where the slider leaves it; an upright face drops from the lip to the floor.
//
// The shape is drawn for a ramp kHeight tall and kLength long (world units); a ramp of another
// size stretches it. The bend is round and the slope and lip meet it tangentially, so a body
// sliding down at speed keeps to the surface instead of striking a crease.
struct RampProfile {
    static constexpr float kHeight = 80.0f;
    static constexpr float kLength = 88.5f;
    // World units at the drawn size: the platform's length, the slope's and the lip's angles, the
    // bend's radius and the lip's height above the floor.
    static constexpr float kPlatform = 17.1f;
    static constexpr float kSlopeDegrees = 55.0f;
    static constexpr float kLipDegrees = 15.0f;
    static constexpr float kBendRadius = 30.0f;
    static constexpr float kLipHeight = 16.0f;
    // The lip's tip in local units.
    static constexpr float kLipY = kLipHeight / kHeight - 0.5f;
    // Segments of the bend.
    static constexpr int kBendSegments = 28;

    // The riding surface as (z, y) points in local units, from the platform's front edge to the
    // lip's tip.
    static std::vector<engine::Vector2> Surface();
    // The outline as (z, y) points, round from the back's floor.
    static std::vector<engine::Vector2> Outline();
    // The surface height at a local z (the platform's behind it, the tip's beyond it).
    static float SurfaceY(float z);
    // The ramp extruded from x = -0.5 to 0.5.
    static engine::Mesh BuildMesh();
    // One shared ramp mesh.
    static const std::shared_ptr<const engine::Mesh>& Shared();
};

}  // namespace Zephyrcraft
