#include "game/world/ramp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/world/props.hpp"

namespace {

using engine::Mesh;
using engine::Vector3;
using Zephyrcraft::RampProfile;

// Where the ramp's upper surface is at a depth z, read off its triangles facing up.
float RampTopAt(const Mesh& ramp, float z) {
    float top = -1e9f;
    for (std::size_t t = 0; t < ramp.indices.size(); t += 3) {
        const Vector3& a = ramp.vertices[ramp.indices[t]].position;
        const Vector3& b = ramp.vertices[ramp.indices[t + 1]].position;
        const Vector3& c = ramp.vertices[ramp.indices[t + 2]].position;
        Vector3 n = glm::cross(b - a, c - a);
        if (n.y <= 1e-6f) continue;
        float zmin = std::min({a.z, b.z, c.z}), zmax = std::max({a.z, b.z, c.z});
        if (z < zmin - 1e-5f || z > zmax + 1e-5f) continue;
        top = std::max(top, a.y - (n.z * (z - a.z)) / n.y);
    }
    return top;
}

TEST(RampProfile, HasAPlatformASlopeARoundBendAndALipAtTheFront) {
    const Mesh ramp = RampProfile::BuildMesh();
    const engine::Bounds bounds = ramp.bounds();
    EXPECT_NEAR(glm::length(bounds.min() - Vector3(-0.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(bounds.max() - Vector3(0.5f)), 0.0f, 1e-5f);

    const std::vector<engine::Vector2> surface = RampProfile::Surface();
    const float platformEnd = -0.5f + RampProfile::kPlatform / RampProfile::kLength;
    EXPECT_NEAR(surface.front().x, platformEnd, 1e-5f);
    EXPECT_NEAR(RampTopAt(ramp, -0.45f), 0.5f, 1e-4f) << "flat platform at the back";
    EXPECT_NEAR(RampTopAt(ramp, 0.5f), RampProfile::kLipY, 1e-4f) << "the lip the slider leaves from";
    for (float z = platformEnd; z <= 0.5f; z += 0.01f) EXPECT_NEAR(RampTopAt(ramp, z), RampProfile::SurfaceY(z), 1e-4f) << z;

    // At the drawn size: the slope and the lip at their angles, and no crease anywhere between
    // (a slider at speed strikes a crease instead of following it).
    auto heading = [&](std::size_t i) {
        const engine::Vector2 d = surface[i + 1] - surface[i];
        return glm::degrees(std::atan2(d.y * RampProfile::kHeight, d.x * RampProfile::kLength));
    };
    EXPECT_NEAR(heading(0), -RampProfile::kSlopeDegrees, 0.01f);
    EXPECT_NEAR(heading(surface.size() - 2), RampProfile::kLipDegrees, 0.01f);
    float lowest = 1.0f;
    for (std::size_t i = 0; i + 2 < surface.size(); ++i) {
        EXPECT_LT(surface[i].x, surface[i + 1].x);
        EXPECT_LE(std::abs(heading(i + 1) - heading(i)), 3.0f) << "a crease at point " << i + 1;
        lowest = std::min(lowest, surface[i + 1].y);
    }
    EXPECT_LT(lowest, RampProfile::kLipY) << "the bend dips below the lip";

    // Every face's normal leaves the solid: a step along it from the face's centre is outside.
    auto inside = [](Vector3 p) {
        if (std::fabs(p.x) >= 0.5f || p.y <= -0.5f || p.z <= -0.5f || p.z >= 0.5f) return false;
        return p.y < RampProfile::SurfaceY(p.z);
    };
    for (std::size_t t = 0; t < ramp.indices.size(); t += 3) {
        const Mesh::Vertex& a = ramp.vertices[ramp.indices[t]];
        const Mesh::Vertex& b = ramp.vertices[ramp.indices[t + 1]];
        const Mesh::Vertex& c = ramp.vertices[ramp.indices[t + 2]];
        Vector3 centre = (a.position + b.position + c.position) / 3.0f;
        EXPECT_FALSE(inside(centre + a.normal * 0.01f)) << "triangle " << t / 3 << " normal points in";
        EXPECT_TRUE(inside(centre - a.normal * 0.01f)) << "triangle " << t / 3 << " is not on the solid";
    }
    EXPECT_EQ(RampProfile::Shared().get(), RampProfile::Shared().get());
}

TEST(Props, StandOnTheGroundAtTheirSizes) {
    struct Case {
        const char* name;
        const std::shared_ptr<const Mesh>& mesh;
        float minY, maxYLow, maxYHigh;
    };
    const Case cases[] = {
        {"tree", Zephyrcraft::Props::Tree(), 0.0f, 3.5f, 4.5f},
        {"fir", Zephyrcraft::Props::Fir(), 0.0f, 4.5f, 5.5f},
        {"flag", Zephyrcraft::Props::Flag(), 0.0f, 3.0f, 3.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Bounds b = c.mesh->bounds();
        EXPECT_NEAR(b.min().y, c.minY, 1e-4f);
        EXPECT_GE(b.max().y, c.maxYLow);
        EXPECT_LE(b.max().y, c.maxYHigh);
    }
    // The island's grass top is at y 0 (its trees stand on it), its rock hangs below.
    const engine::Bounds island = Zephyrcraft::Props::Island()->bounds();
    EXPECT_LT(island.min().y, -8.0f);
    EXPECT_NEAR(island.extents.x, 8.3f, 0.1f);
    // The coin is a disc of 1 m facing z.
    const engine::Bounds coin = Zephyrcraft::Props::Coin()->bounds();
    EXPECT_NEAR(coin.size().x, 1.0f, 0.05f);
    EXPECT_LT(coin.size().z, 0.2f);
    // The sky's fog is the horizon's colour, so the ground fades into it.
    const engine::Environment sky = Zephyrcraft::Props::Sky();
    EXPECT_TRUE(sky.fog);
    EXPECT_EQ(sky.fogColor, sky.horizon);
}

}  // namespace
