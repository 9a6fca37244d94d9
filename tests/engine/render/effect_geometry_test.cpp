/*
 * Checks the shape, order, colours and batching of the geometry built for particles and trails.
 * The tests add effects to a world, step it so that particles are emitted and trail points
 * recorded, then build geometry for the camera and read back its vertices, indices and batches.
 * Particles take four vertices and six indices each, while a trail takes two vertices a point and
 * six indices a gap between points. The stepping has to come before the build, because an effect
 * that was never simulated has nothing to show.
 */
#include "engine/render/effect_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_textures.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Color;
using engine::EffectGeometry;
using engine::Vector3;

// A camera at the origin looking along +z; effects are placed in front of it and simulated by
// stepping the world.
class EffectBuild : public testsupport::WorldFixture {
protected:
    // Bound while the fixture is constructed, after its base has made the world, so the camera
    // exists before a test adds its first effect.
    engine::Camera& camera = world().CreateGameObject("cam").AddComponent<engine::Camera>();

    // Reads the world as it stands at the call, so a test can switch something off and call this
    // again to see the difference without stepping.
    EffectGeometry Built() {
        EffectGeometry geometry;
        geometry.Build(world(), camera);
        return geometry;
    }
    // Particles flying straight away from the camera, one every frame.
    engine::ParticleSystem& Stream() {
        auto& object = world().CreateGameObject("stream");
        object.transform().position({0, 0, 5});
        auto& system = object.AddComponent<engine::ParticleSystem>();
        system.velocity({0, 0, 1});
        system.shape().angle = 0.0f;
        system.emissionRate(60.0f);
        system.main().startSpeed = 6.0f;
        system.main().startSize = 0.5f;
        // Ten seconds is far longer than the few frames stepped here, so no particle expires
        // before it is counted.
        system.main().startLifetime = 10.0f;
        system.main().startColor = {1.0f, 0.5f, 0.0f, 0.8f};
        return system;
    }
};

// Takes each group of four vertices as one square: corner 0 to 1 runs across, corner 0 to 3 runs
// up, and corner 2 is the opposite one.
TEST_F(EffectBuild, ParticlesAreCameraFacingSquaresOfTheirSizeFarthestFirst) {
    auto& system = Stream();
    Step(6);
    // The order check compares neighbours, so it needs several particles to mean anything.
    ASSERT_GE(system.particleCount(), 4);
    // Turn the camera a little, so facing it is not the same as facing +z.
    camera.transform().eulerAngles({10, 25, 0});
    // Read after the turn, since the squares must face where the camera looks at the time of the
    // build.
    const Vector3 forward = camera.transform().forward();

    EffectGeometry geometry = Built();
    const auto count = static_cast<std::size_t>(system.particleCount());
    ASSERT_EQ(geometry.vertices().size(), 4 * count);
    ASSERT_EQ(geometry.indices().size(), 6 * count);
    ASSERT_EQ(geometry.batches().size(), 1u);
    EXPECT_NE(geometry.batches()[0].texture, nullptr) << "particles show their picture";

    // Larger than any depth here, so the first square passes the order check.
    float previousDepth = 1e9f;
    for (std::size_t q = 0; q < count; ++q) {
        const auto* v = &geometry.vertices()[4 * q];
        Vector3 centre = (v[0].position + v[1].position + v[2].position + v[3].position) / 4.0f;
        Vector3 across = v[1].position - v[0].position, up = v[3].position - v[0].position;
        EXPECT_NEAR(glm::length(across), 0.5f, 1e-5f);
        EXPECT_NEAR(glm::length(up), 0.5f, 1e-5f);
        EXPECT_NEAR(glm::dot(across, up), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(across, forward), 0.0f, 1e-5f) << "the square faces the camera";
        EXPECT_NEAR(glm::dot(up, forward), 0.0f, 1e-5f);
        EXPECT_GT(glm::dot(up, camera.transform().up()), 0.0f) << "upright as the camera sees it";
        // Depth is measured along the view direction, not as the straight distance to the camera,
        // which would differ for particles off the axis.
        float depth = glm::dot(centre, forward);
        EXPECT_LE(depth, previousDepth + 1e-5f) << "far particles first, so near ones blend over them";
        previousDepth = depth;
        EXPECT_EQ(v[0].color, (Color{1.0f, 0.5f, 0.0f, 0.8f}));
        EXPECT_EQ(v[2].uv, engine::Vector2(1.0f, 1.0f));
    }
}

// Hides the same stream in two ways, first through its parent while its own object stays active,
// then through the component's own switch.
TEST_F(EffectBuild, OnlyEffectsActiveInTheHierarchyAreBuilt) {
    auto& parent = world().CreateGameObject("parent");
    auto& system = Stream();
    system.gameObject().transform().SetParent(&parent.transform());
    Step(3);
    EXPECT_FALSE(Built().empty());

    parent.SetActive(false);
    EXPECT_TRUE(Built().empty());
    parent.SetActive(true);
    // Gives the stream frames to emit in again before the component itself is switched off.
    Step(3);
    system.enabled(false);
    EXPECT_TRUE(Built().empty());
}

// A trail recorded while its object moves along +x at 1 unit a frame, 10 units ahead.
class TrailBuild : public EffectBuild {
protected:
    // Each pass steps first and moves afterwards, so the trail records the starting place, and the
    // last move stays unrecorded until another step. With one frame the trail therefore holds
    // exactly one point.
    engine::TrailRenderer& MovingTrail(int frames) {
        auto& object = world().CreateGameObject("comet");
        object.transform().position({0, 0, 10});
        auto& trail = object.AddComponent<engine::TrailRenderer>();
        trail.time(1.0f);
        trail.startWidth(0.4f);
        trail.endWidth(0.0f);
        trail.startColor({1, 0, 0, 1});
        trail.endColor({0, 0, 1, 0});
        for (int i = 0; i < frames; ++i) {
            Step();
            object.transform().Translate({1, 0, 0});
        }
        return trail;
    }
};

TEST_F(TrailBuild, ARibbonOfTwoCornersAPointWidestAndBrightestAtTheHead) {
    auto& trail = MovingTrail(30);
    const std::size_t points = trail.points().size();
    ASSERT_GE(points, 10u);
    EffectGeometry geometry = Built();
    ASSERT_EQ(geometry.vertices().size(), 2 * points);
    // Two triangles fill each gap between neighbouring points, so 10 points would give 20 vertices
    // and 54 indices.
    ASSERT_EQ(geometry.indices().size(), 6 * (points - 1));
    ASSERT_EQ(geometry.batches().size(), 1u);
    EXPECT_EQ(geometry.batches()[0].texture, nullptr) << "ribbons are plain";

    for (std::size_t i = 0; i < points; ++i) {
        const auto& a = geometry.vertices()[2 * i];
        const auto& b = geometry.vertices()[2 * i + 1];
        const engine::TrailPoint& p = trail.points()[i];
        // The share of its life a point has used up. An age of 0.25 out of 1 second gives a width
        // of 0.4 * 0.75 = 0.3, with red and alpha at 0.75.
        const float t = p.age / trail.time();
        Vector3 side = b.position - a.position;
        EXPECT_NEAR(glm::length(side), 0.4f * (1.0f - t), 1e-4f) << "point " << i;
        EXPECT_NEAR(glm::length((a.position + b.position) * 0.5f - p.position), 0.0f, 1e-4f);
        // The path runs along x and the camera looks along z: the flat side is across both, along y.
        if (glm::length(side) > 1e-4f) {
            // The side may point up or down, hence the absolute value. Near the tail the width
            // approaches zero and normalising it would give no usable direction, so those points
            // are skipped.
            EXPECT_NEAR(std::fabs(glm::normalize(side).y), 1.0f, 1e-4f);
        }
        EXPECT_NEAR(a.color.r, 1.0f - t, 1e-5f);
        EXPECT_NEAR(a.color.a, 1.0f - t, 1e-5f);
    }
    // The newest point is the head: full width.
    const auto& head = geometry.vertices()[2 * (points - 1)];
    EXPECT_NEAR(glm::length(geometry.vertices()[2 * points - 1].position - head.position), 0.4f, 1e-4f);
    for (std::uint32_t index : geometry.indices()) EXPECT_LT(index, geometry.vertices().size());
}

TEST_F(TrailBuild, ShortOrDegenerateTrailsDrawNothingOrStayFinite) {
    auto& still = MovingTrail(1);
    EXPECT_EQ(still.points().size(), 1u);
    EXPECT_TRUE(Built().empty()) << "one point is no ribbon";
    // The first trail has to be gone before the next build, or its vertices would mix with those
    // of the second.
    world().Destroy(still.gameObject());
    Step();

    // Flying straight at the camera: the view gives no side, so the ribbon keeps some side.
    auto& object = world().CreateGameObject("dart");
    auto& trail = object.AddComponent<engine::TrailRenderer>();
    trail.time(2.0f);
    for (int i = 0; i < 5; ++i) {
        // The path lies on the camera's own line of sight, so a side perpendicular to both has
        // zero length, and normalising that would put NaN in the vertices.
        object.transform().position({0, 0, 20.0f - static_cast<float>(i)});
        Step();
    }
    ASSERT_GE(trail.points().size(), 2u);
    EffectGeometry geometry = Built();
    ASSERT_FALSE(geometry.empty());
    for (const auto& v : geometry.vertices()) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
    }
    // The expected width tapers to zero with age. This trail sets no end width, so the check
    // relies on the default one.
    EXPECT_NEAR(glm::length(geometry.vertices()[1].position - geometry.vertices()[0].position), trail.startWidth() *
                    (1.0f - trail.points()[0].age / trail.time()), 1e-4f);

    // With no lifetime the age cannot be divided by it, so the trail must be dropped instead of
    // yielding infinite widths.
    trail.time(0.0f);
    EXPECT_TRUE(Built().empty());
}

TEST_F(EffectBuild, ASystemWithoutAPictureShowsTheSoftRoundDotAndOneWithAPictureShowsIt) {
    auto& system = Stream();
    Step(3);
    ASSERT_GT(system.particleCount(), 0);
    // The built-in pictures are shared, so comparing pointers is enough to tell which one is used.
    EXPECT_EQ(Built().batches().at(0).texture, engine::ParticleTextures::SoftRound().get());
    // No step follows, so the new picture must be picked up by the build itself.
    system.texture(engine::ParticleTextures::Star());
    EXPECT_EQ(Built().batches().at(0).texture, engine::ParticleTextures::Star().get());
}

TEST_F(TrailBuild, ParticlesAndTrailsGoInSeparateBatches) {
    Stream();
    MovingTrail(5);
    Step();
    EffectGeometry geometry = Built();
    ASSERT_EQ(geometry.batches().size(), 2u);
    EXPECT_NE(geometry.batches()[0].texture, geometry.batches()[1].texture);
    // Together these two checks show that the batches cover the index list without gap or overlap:
    // the second starts where the first ends.
    EXPECT_EQ(geometry.batches()[0].indexCount + geometry.batches()[1].indexCount, geometry.indices().size());
    EXPECT_EQ(geometry.batches()[1].firstIndex, geometry.batches()[0].indexCount);
}

}  // namespace
