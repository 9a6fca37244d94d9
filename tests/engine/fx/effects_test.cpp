/*
 * Checks particle systems, trails and the curves that shape them by stepping a world and looking
 * at the particles and points left alive. Time comes only from the steps, 60 to a second, so the
 * expected counts follow from rate, lifetime and frames. Tests that need exact numbers set the
 * emission rate to zero and use bursts or Emit. Where start values are random, the tests check
 * bounds over many particles.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/fx/curves.hpp"
#include "engine/fx/effects_system.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effect_geometry.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class Effects : public testsupport::WorldFixture {};

TEST_F(Effects, EmissionFollowsTheRateAndNeverPassesTheLimit) {
    auto& object = world().CreateGameObject("flame");
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.emissionRate(60.0f);
    system.main().startLifetime = 10.0f;
    system.main().maxParticles = 1000;
    // 60 frames are one second, so a rate of 60 gives about 60 particles. The 10 s lifetime keeps
    // any from dying meanwhile.
    Step(60);
    EXPECT_NEAR(system.particleCount(), 60, 2);
    system.main().maxParticles = 20;
    // Lowering the limit also removes live particles, from about 60 down to 20 within one frame.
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
    // No spread, so each particle goes exactly along the velocity and the height check below
    // cannot fail by chance.
    system.shape().angle = 0.0f;
    system.main().startSpeed = 3.0f;
    system.main().startLifetime = 0.5f;
    system.emissionRate(10.0f);
    // 0.2 s at 10 a second is about two particles, both well short of their 0.5 s lifetime.
    Step(12);
    ASSERT_GT(system.particleCount(), 0);
    EXPECT_GT(system.particles().front().position.y, 5.0f) << "particles fly along the system's velocity";
    system.Stop();
    // 40 frames are 0.67 s, longer than the lifetime of the youngest particle at the time of the
    // stop.
    Step(40);
    EXPECT_EQ(system.particleCount(), 0) << "a stopped system's particles age out";
    object.SetActive(false);
    // Deactivating the object takes its system off the list of the world's effects system.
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
    // The last of the 120 frames is number 119, at 119 * 0.5 = 59.5, so the newest point is at the
    // back.
    EXPECT_NEAR(trail.points().back().position.z, 59.5f, 1e-4f);
    // Half a second is 30 frames with one point each; 28 leaves room for rounding at the old end.
    EXPECT_GE(trail.points().size(), 28u);
    trail.time(0.0f);  // no trail
    Step();
    EXPECT_TRUE(trail.points().empty());
}

TEST(EffectCurves, KeysAreJoinedStraightAndHeldBeyondTheEnds) {
    engine::FloatCurve curve{{0.2f, 1.0f}, {0.6f, 3.0f}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 1.0f);
    // 0.4 is halfway from 0.2 to 0.6, so the value is halfway from 1 to 3.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.4f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 3.0f);
    // A curve without keys gives 1, and a gradient without keys white, so multiplying by either
    // changes nothing.
    EXPECT_FLOAT_EQ(engine::FloatCurve{}.Evaluate(0.5f), 1.0f);
    engine::ColorGradient fade{{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 0}}};
    EXPECT_EQ(fade.Evaluate(0.5f), (engine::Color{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(engine::ColorGradient{}.Evaluate(0.3f), engine::Color::White());
    EXPECT_FLOAT_EQ(engine::FloatRange(2.0f, 4.0f).At(0.25f), 2.5f);
}

TEST_F(Effects, BurstsFireTheirCountOnTimeAndRepeat) {
    auto& system = world().CreateGameObject("confetti").AddComponent<engine::ParticleSystem>();
    system.emissionRate(0.0f);
    system.main().startLifetime = 100.0f;
    // 25 particles at 0.5 s, in three cycles 1 s apart: at 0.5, 1.5 and 2.5 s. The long lifetime
    // above keeps them all countable.
    system.bursts().push_back({0.5f, 25, 3, 1.0f});
    system.Play();
    Step(20);  // a third of a second
    EXPECT_EQ(system.particleCount(), 0);
    Step(20);
    EXPECT_EQ(system.particleCount(), 25);
    // 100 frames in all, or 1.67 s: the second burst has fired and the third has not.
    Step(60);
    EXPECT_EQ(system.particleCount(), 50);
    // 220 frames are 3.67 s, past 3.5 s, where a fourth burst would have come.
    Step(120);
    EXPECT_EQ(system.particleCount(), 75) << "three cycles and no more";
    system.main().maxParticles = 80;
    // 75 and 10 would be 85, so only five of these fit under the limit of 80.
    system.Emit(10);
    EXPECT_EQ(system.particleCount(), 80) << "Emit keeps within the limit";
}

TEST_F(Effects, ShapesAndRangesDecideWhereParticlesStartAndHowFastTheyGo) {
    auto& object = world().CreateGameObject("fountain");
    object.transform().position({0, 10, 0});
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.emissionRate(0.0f);
    system.main().startSpeed = {2.0f, 4.0f};
    system.main().startLifetime = {1.0f, 2.0f};
    system.main().startSize = {0.1f, 0.3f};

    system.shape().kind = engine::ParticleShapeKind::Cone;
    system.shape().angle = 20.0f;
    system.Emit(200);
    for (const auto& p : system.particles()) {
        const float speed = glm::length(p.velocity);
        ASSERT_GE(speed, 2.0f - 1e-4f);
        ASSERT_LE(speed, 4.0f + 1e-4f);
        // The angle from straight up. Rounding can push the ratio just past 1, where acos gives
        // NaN, hence the clamp; the speed is at least about 2, so the division is sound.
        ASSERT_GE(glm::degrees(std::acos(std::clamp(p.velocity.y / speed, -1.0f, 1.0f))), -1e-3f);
        ASSERT_LE(glm::degrees(std::acos(std::clamp(p.velocity.y / speed, -1.0f, 1.0f))), 20.0f + 1e-2f);
        ASSERT_GE(p.lifetime, 1.0f);
        ASSERT_LE(p.lifetime, 2.0f);
        ASSERT_GE(p.size, 0.1f - 1e-6f);
        ASSERT_LE(p.size, 0.3f + 1e-6f);
        ASSERT_NEAR(glm::length(p.position - engine::Vector3(0, 10, 0)), 0.0f, 1e-4f) << "a cone of no radius starts at its tip";
    }

    // Drops the cone's particles, so that the loop below sees only those of the sphere.
    system.Clear();
    system.shape().kind = engine::ParticleShapeKind::Sphere;
    system.shape().radius = 2.0f;
    system.Emit(300);
    int downward = 0;
    for (const auto& p : system.particles()) {
        ASSERT_LE(glm::length(p.position - engine::Vector3(0, 10, 0)), 2.0f + 1e-4f);
        if (p.velocity.y < 0.0f) ++downward;
    }
    // About 150 of 300 should go down. The bounds lie more than five standard deviations away, so
    // chance will hardly break them.
    EXPECT_GT(downward, 100) << "a sphere sends them every way";
    EXPECT_LT(downward, 200);

    system.Clear();
    system.shape().kind = engine::ParticleShapeKind::Box;
    // Full lengths, centred on the object: x reaches 2 either way, z reaches 1, and y stays at 10.
    system.shape().size = {4, 0, 2};
    system.Emit(100);
    for (const auto& p : system.particles()) {
        ASSERT_LE(std::fabs(p.position.x), 2.0f + 1e-4f);
        ASSERT_NEAR(p.position.y, 10.0f, 1e-4f);
        ASSERT_LE(std::fabs(p.position.z), 1.0f + 1e-4f);
    }
}

TEST_F(Effects, ColourAndSizeFollowTheLifetimeCurves) {
    auto& system = world().CreateGameObject("puff").AddComponent<engine::ParticleSystem>();
    system.emissionRate(0.0f);
    system.main().startLifetime = 1.0f;
    system.main().startSize = 2.0f;
    system.main().startColor = {1.0f, 0.5f, 0.0f, 1.0f};
    system.colorOverLifetime() = {{0.0f, engine::Color::White()}, {1.0f, {1, 1, 1, 0}}};
    system.sizeOverLifetime() = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    system.Emit(1);
    // 0.5 s of a 1 s life: alpha is 0.5 and size 2 * 0.5 = 1. The tolerances allow for about one
    // frame, 1/60 of the life.
    Step(30);  // half its life
    ASSERT_EQ(system.particleCount(), 1);
    const auto& p = system.particles()[0];
    EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4f) << "the start colour's tint stays";
    EXPECT_NEAR(p.size, 1.0f, 0.04f);
}

TEST_F(Effects, LocalParticlesMoveWithTheirSystemWorldOnesStayBehind) {
    auto& object = world().CreateGameObject("jet");
    object.transform().position({0, 0, 0});
    auto& local = object.AddComponent<engine::ParticleSystem>();
    local.simulationSpace(engine::ParticleSpace::Local);
    auto& child = world().CreateGameObject("smoke", &object);
    auto& worldly = child.AddComponent<engine::ParticleSystem>();
    // Both emit one motionless particle at the origin, so a later difference can come only from
    // moving the object.
    for (auto* s : {&local, &worldly}) {
        s->emissionRate(0.0f);
        s->main().startSpeed = 0.0f;
        s->main().startLifetime = 10.0f;
        s->Emit(1);
    }
    // Carries the child along too, so both systems have moved by 5 when the particles are
    // compared.
    object.transform().position({5, 0, 0});
    Step();
    EXPECT_NEAR(local.WorldPosition(local.particles()[0]).x, 5.0f, 1e-4f);
    EXPECT_NEAR(worldly.WorldPosition(worldly.particles()[0]).x, 0.0f, 1e-4f);
}

TEST_F(Effects, TrailWidthAndColourCanFollowItsLength) {
    auto& object = world().CreateGameObject("runner");
    auto& trail = object.AddComponent<engine::TrailRenderer>();
    trail.time(10.0f);
    trail.startWidth(1.0f);
    // Position 0 is the newest point and 1 the oldest, the reverse of the order in which the
    // vertices come out.
    trail.widthOverLength() = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    trail.colorOverLength() = {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}};
    for (int i = 0; i <= 10; ++i) {
        object.transform().position({0, 0, static_cast<float>(i)});
        Step();
    }
    engine::EffectGeometry geometry;
    geometry.AddTrail(trail, {10, 0, 5});
    const auto& v = geometry.vertices();
    // Eleven points, z from 0 to 10, with two vertices each.
    ASSERT_EQ(v.size(), 22u);
    // Oldest first: the tail is thin and blue, the head full width and red, the middle between.
    EXPECT_NEAR(glm::length(v[0].position - v[1].position), 0.0f, 1e-4f);
    EXPECT_EQ(v[0].color, (engine::Color{0, 0, 1, 1}));
    EXPECT_NEAR(glm::length(v[20].position - v[21].position), 1.0f, 1e-4f);
    EXPECT_EQ(v[20].color, (engine::Color{1, 0, 0, 1}));
    // Vertices 10 and 11 belong to the sixth point, halfway along, where the width curve gives
    // 0.5.
    EXPECT_NEAR(glm::length(v[10].position - v[11].position), 0.5f, 1e-4f);
}

}  // namespace
