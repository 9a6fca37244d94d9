#include <gtest/gtest.h>

#include "engine/fx/effects_system.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class Effects : public testsupport::WorldFixture {};

TEST_F(Effects, EmissionFollowsTheRateAndNeverPassesTheLimit) {
    auto& object = world().CreateGameObject("flame");
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.emissionRate(60.0f);
    system.main().startLifetime = 10.0f;
    system.main().maxParticles = 1000;
    Step(60);
    EXPECT_NEAR(system.particleCount(), 60, 2);
    system.main().maxParticles = 20;
    Step();
    EXPECT_EQ(system.particleCount(), 20);
    system.main().maxParticles = 0;  // the jetpack's way of switching flames off
    Step();
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(Effects, ParticlesMoveAgeOutAndStopWithTheSystem) {
    auto& object = world().CreateGameObject("sparks");
    object.transform().position({0, 5, 0});
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.velocity({0, 1, 0});
    system.spread(0.0f);
    system.main().startSpeed = 3.0f;
    system.main().startLifetime = 0.5f;
    system.emissionRate(10.0f);
    Step(12);
    ASSERT_GT(system.particleCount(), 0);
    EXPECT_GT(system.particles().front().position.y, 5.0f) << "particles fly along the system's velocity";
    system.Stop();
    Step(40);
    EXPECT_EQ(system.particleCount(), 0) << "a stopped system's particles age out";
    object.SetActive(false);
    EXPECT_TRUE(world().Extension<engine::EffectsSystem>().particleSystems().empty());
}

TEST_F(Effects, TrailKeepsOnlyItsLifetimeOfPath) {
    auto& object = world().CreateGameObject("runner");
    auto& trail = object.AddComponent<engine::TrailRenderer>();
    trail.time(0.5f);
    for (int frame = 0; frame < 120; ++frame) {
        object.transform().position({0, 0, frame * 0.5f});
        Step();
    }
    ASSERT_FALSE(trail.points().empty());
    EXPECT_LE(trail.points().front().age, 0.5f + 1e-4f);
    EXPECT_NEAR(trail.points().back().position.z, 59.5f, 1e-4f);
    EXPECT_GE(trail.points().size(), 28u);
    trail.time(0.0f);  // no trail
    Step();
    EXPECT_TRUE(trail.points().empty());
}

}  // namespace
