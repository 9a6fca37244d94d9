/*
 * Drives projectile motion, 2D arcs, collider bounds checks and a scripted parabola through a
 * stepped test world, then compares the resulting positions, states, callbacks and log messages
 * with values worked out by hand. The usual path is to create an object, add a component,
 * initialise it, advance a number of frames with Step and read the transform back. GoogleTest
 * builds a new fixture for each test, so objects and messages do not carry over between tests. The
 * frame length is set in the fixture constructors, and the step counts and tolerances below depend
 * on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "lumenfox/math/parabola/ballistic_motion.hpp"
#include "lumenfox/math/parabola/physics_ext.hpp"
#include "lumenfox/math/parabola/projectile.hpp"
#include "lumenfox/math/parabola/projectile2d.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Vector3;
using Lumenfox::Math::Parabola::BallisticMotion;
using Lumenfox::Math::Parabola::Projectile;
using Lumenfox::Math::Parabola::Projectile2D;
using Lumenfox::Math::Parabola::Projectile2DData;
using Lumenfox::Math::Parabola::ProjectileData;
using Lumenfox::Physics::PhysicsExt;

// Seconds per frame: 50 steps make one second of flight. The expected arcs and the hand-moved
// target use the same value, so changing it shifts the step counts that tests rely on.
constexpr float kStep = 0.02f;

// One fixed step per frame, so that a frame and a step of the motion are the same thing.
class ParabolaFixture : public testsupport::WorldFixture {
protected:
    ParabolaFixture() { clock().SetFrameSeconds(kStep); }

    // The position is set before the caller adds a component, so whatever is added finds the
    // object already in place. The result is a reference to the object created by the world, not a
    // copy.
    engine::GameObject& Object(const std::string& name, Vector3 position) {
        engine::GameObject& object = world().CreateGameObject(name);
        object.transform().position(position);
        return object;
    }
};

using BallisticMotionTest = ParabolaFixture;

TEST_F(BallisticMotionTest, NeverInitialisedItStaysPut) {
    auto& motion = Object("Shot", {1, 2, 3}).AddComponent<BallisticMotion>();
    // Without a preceding Initialize the impulse has no effect, and neither does gravity. The
    // position is therefore compared exactly rather than with a tolerance.
    motion.AddImpulse({5, 5, 5});
    Step(10);
    EXPECT_EQ(motion.transform().position(), Vector3(1, 2, 3));
    EXPECT_FALSE(motion.IsActive());
}

// Gravity 10 gives the 5 t^2 term and the two impulses sum to 5 along z. At t = 0.02 the expected
// point is (1, -0.002, 0.1), at 0.04 it is (1, -0.008, 0.2). The 1e-6 tolerance demands the exact
// parabola: adding gravity to the velocity first and then moving by it would give y = -0.004 after
// one step and fail.
TEST_F(BallisticMotionTest, ImpulsesAddUpAndKeepActingAsVelocity) {
    auto& motion = Object("Shot", {0, 0, 0}).AddComponent<BallisticMotion>();
    motion.Initialize({1, 0, 0}, 10.0f);
    motion.AddImpulse({0, 0, 3});
    motion.AddImpulse({0, 0, 2});
    // Each step lands on the parabola of the summed impulse: (1, 0, 0) + (0, 0, 5) t - (0, 5 t^2, 0);
    // after the first step no new impulse is needed.
    const auto onArc = [](float t) { return Vector3(1.0f, -5.0f * t * t, 5.0f * t); };
    Step();
    const Vector3 first = onArc(kStep);
    EXPECT_LT(glm::length(motion.transform().position() - first), 1e-6f);
    Step();
    const Vector3 second = onArc(2.0f * kStep);
    EXPECT_LT(glm::length(motion.transform().position() - second), 1e-6f);
    // The object faces along its travel.
    EXPECT_GT(glm::dot(motion.transform().forward(), second - first), 0.0f);
    // The cross product of two unit vectors has the length of the sine of their angle, which is
    // also zero when they point opposite ways. The dot product check above rules that case out.
    EXPECT_NEAR(glm::length(glm::cross(motion.transform().forward(), glm::normalize(second - first))), 0.0f, 1e-4f);
    // With the two steps already taken this makes 50, so t = 1 and the expected point is (1, -5,
    // 5). The tolerance is wider here because rounding builds up over the steps.
    Step(48);
    EXPECT_LT(glm::length(motion.transform().position() - onArc(50.0f * kStep)), 1e-4f);
}

TEST_F(BallisticMotionTest, StopMotionFreezesItAndDropsThePendingImpulse) {
    auto& motion = Object("Shot", {0, 0, 0}).AddComponent<BallisticMotion>();
    motion.Initialize({0, 0, 0}, 9.81f);
    motion.AddImpulse({0, 0, 10});
    Step(3);
    // No step runs between this impulse and StopMotion, so it is still pending when the motion
    // stops.
    motion.AddImpulse({0, 50, 0});
    motion.StopMotion();
    const Vector3 stopped = motion.transform().position();
    Step(5);
    EXPECT_EQ(motion.transform().position(), stopped);
    // Started again it is at rest: the dropped impulse does not come back.
    motion.Initialize(stopped, 0.0f);
    // Gravity was passed as zero, so movement in these steps could come only from velocity or an
    // impulse kept from before the stop.
    Step(3);
    EXPECT_EQ(motion.transform().position(), stopped);
}

// A projectile with its motion on one object, a launch point and a target.
class ProjectileTest : public ParabolaFixture {
protected:
    // Launch point and target share y = 1 and lie 20 apart along z. The shot itself starts at y =
    // 0, which lets a test tell whether it was moved to the launch point.
    ProjectileTest() {
        engine::GameObject& shot = Object("Shot", {0, 0, 0});
        motion = &shot.AddComponent<BallisticMotion>();
        projectile = &shot.AddComponent<Projectile>();
        launch = &Object("Launch", {0, 1, 0}).transform();
        target = &Object("Target", {0, 1, 20}).transform();
    }

    // Target velocity, callback and close distance are not set here: a test that needs a moving
    // target fills in the velocity itself, and the other two are arguments of Initialize.
    ProjectileData Data(ProjectileData::EAimMode mode, float speed) {
        ProjectileData data;
        data._aimMode = mode;
        data._projSpeed = speed;
        data._gravity = 9.81f;
        data._arcPeak = 3.0f;
        data._projectile = launch;
        data._targetData._transform = target;
        return data;
    }

    BallisticMotion* motion = nullptr;
    Projectile* projectile = nullptr;
    engine::Transform* launch = nullptr;
    engine::Transform* target = nullptr;
};

// Both modes run on the same projectile, so the second pass also shows that Initialize works from
// AtDestination. The 300 steps are 6 seconds, far longer than the flight, and the frames left
// after arrival would expose a repeated callback.
TEST_F(ProjectileTest, EachAimModeFliesToTheTargetAndReportsArrivalOnce) {
    for (ProjectileData::EAimMode mode : {ProjectileData::EAimMode::Normal, ProjectileData::EAimMode::Lateral}) {
        int arrivals = 0;
        projectile->Initialize(Data(mode, 18.0f), [&] { ++arrivals; }, 0.5f);
        EXPECT_EQ(projectile->State(), Projectile::EProjectileState::Moving);
        Step(300);
        EXPECT_EQ(arrivals, 1);
        EXPECT_EQ(projectile->State(), Projectile::EProjectileState::AtDestination);
        EXPECT_FALSE(motion->IsActive());
        // It stops by the target: within the close distance (0.5, squared), or as it crosses the
        // target's z (at most a step of 0.42 past it).
        EXPECT_LT(glm::length(projectile->transform().position() - target->position()), std::sqrt(0.5f));
    }
}

TEST_F(ProjectileTest, LateralAimLeadsAMovingTarget) {
    // The target is carried along x by the test, one fixed step at a time.
    ProjectileData data = Data(ProjectileData::EAimMode::Lateral, 12.0f);
    data._targetData._velocity = {2.0f, 0.0f, 0.0f};
    bool arrived = false;
    projectile->Initialize(data, [&] { arrived = true; }, 0.3f);
    for (int i = 0; i < 300 && !arrived; ++i) {
        Step();
        target->position(target->position() + data._targetData._velocity * kStep);
    }
    // An assertion that ends the test, since the distance below means nothing if the loop ran out
    // without an arrival. The bound of 0.6 covers the close distance, sqrt(0.3) or about 0.55,
    // plus the 0.04 the target still moves after the arriving step.
    ASSERT_TRUE(arrived);
    EXPECT_LT(glm::length(projectile->transform().position() - target->position()), 0.6f);
}

TEST_F(ProjectileTest, InitializeIsIgnoredWhileMovingAndAcceptedAgainAfterArrival) {
    int first = 0;
    int second = 0;
    projectile->Initialize(Data(ProjectileData::EAimMode::Normal, 18.0f), [&] { ++first; }, 0.5f);
    // Ignored as a whole: the first callback stays in place and the second one is dropped, not
    // queued for after the arrival.
    projectile->Initialize(Data(ProjectileData::EAimMode::Lateral, 5.0f), [&] { ++second; }, 0.5f);
    Step(300);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    projectile->Initialize(Data(ProjectileData::EAimMode::Lateral, 18.0f), [&] { ++second; }, 0.5f);
    EXPECT_EQ(projectile->State(), Projectile::EProjectileState::Moving);
    Step(300);
    EXPECT_EQ(second, 1);
}

TEST_F(ProjectileTest, AlreadyPastTheTargetsDepthItArrivesOnTheFirstFrame) {
    // The launch point has z = 30, already beyond the target's z = 20. Arrival is reported
    // although x and y are 50 and 39 away, so passing the target's depth is enough without being
    // close.
    launch->position({50, 40, 30});
    int arrivals = 0;
    projectile->Initialize(Data(ProjectileData::EAimMode::Lateral, 10.0f), [&] { ++arrivals; }, 0.1f);
    Step();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(projectile->State(), Projectile::EProjectileState::AtDestination);
}

// At speed 1 and gravity 9.81 the reach on level ground is v^2 / g, about 0.1, against a distance
// of 20. At the speed of 18 used elsewhere it is about 33. With no solution the shot is not even
// placed at the launch point, yet its state stays Moving. The empty callback is fine here because
// no arrival occurs.
TEST_F(ProjectileTest, WithoutASolutionItMovesNowhereUntilTheArrivalTestPasses) {
    projectile->Initialize(Data(ProjectileData::EAimMode::Normal, 1.0f), {}, 0.1f);
    Step(20);
    EXPECT_FALSE(motion->IsActive());
    EXPECT_EQ(projectile->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(projectile->State(), Projectile::EProjectileState::Moving);
}

TEST_F(ProjectileTest, AutoInitializeLaunchesBeforeTheFirstFrame) {
    engine::GameObject& shot = world().CreateGameObject("Auto");
    // The object is inactive while its components are added and their fields filled in, so that
    // startup, triggered by the activation below, sees the finished settings.
    shot.SetActive(false);
    shot.AddComponent<BallisticMotion>();
    auto& automatic = shot.AddComponent<Projectile>();
    automatic._autoInitialize = true;
    automatic._projectileData = Data(ProjectileData::EAimMode::Normal, 18.0f);
    automatic._closeDistance = 0.5f;
    shot.SetActive(true);
    Step();
    EXPECT_EQ(automatic.State(), Projectile::EProjectileState::Moving);
    Step(300);
    EXPECT_EQ(automatic.State(), Projectile::EProjectileState::AtDestination);
}

using Projectile2DTest = ParabolaFixture;

// The straight line from (0, 0) to (10, 4) is y = 0.4 x. Speed 10 advances x by 0.2 per frame, so
// frame 25 lands on x = 5, where the line is at 2 and the arc at 3. The flight takes about 50
// frames, and the limit of 100 merely keeps a failure from looping on.
TEST_F(Projectile2DTest, ArcsItsHeightAboveTheLineAtTheMidpointAndArrives) {
    auto& flyer = Object("Flyer", {0, 0, 5}).AddComponent<Projectile2D>();
    int arrivals = 0;
    flyer.Initialize(Projectile2DData{{10, 4, 0}, 10.0f, 1.0f}, [&] { ++arrivals; }, 0.01f);
    float highestAboveLine = -1.0f;
    float heightAtMiddle = 0.0f;
    for (int i = 0; i < 100 && arrivals == 0; ++i) {
        Step();
        const Vector3 p = flyer.transform().position();
        highestAboveLine = std::max(highestAboveLine, p.y - 0.4f * p.x);
        if (std::abs(p.x - 5.0f) < 1e-4f) heightAtMiddle = p.y;
        // The target was given z = 0, but the flyer keeps its own depth of 5 throughout.
        EXPECT_EQ(p.z, 5.0f);
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(flyer.State(), Projectile2D::EProjectileState::AtDestination);
    EXPECT_NEAR(heightAtMiddle, 2.0f + 1.0f, 1e-4f);
    EXPECT_NEAR(highestAboveLine, 1.0f, 1e-4f);
    // It faces its travel: on its last frame it came down onto the line (slope 0.4) from above.
    const Vector3 facing = flyer.transform().right();
    EXPECT_GT(facing.x, 0.0f);
    EXPECT_LT(facing.y / facing.x, 0.4f);
}

// The direction need not have unit length. (-1, -1) covers the quadrant where the ratio y / x
// alone would give the same angle as (1, 1).
TEST_F(Projectile2DTest, LookAt2DTurnsXTowardsTheDirection) {
    const Vector3 right = Projectile2D::LookAt2D({0, 2}) * Vector3(1, 0, 0);
    EXPECT_LT(glm::length(right - Vector3(0, 1, 0)), 1e-5f);
    const Vector3 left = Projectile2D::LookAt2D({-1, -1}) * Vector3(1, 0, 0);
    EXPECT_LT(glm::length(left - glm::normalize(Vector3(-1, -1, 0))), 1e-5f);
}

// Start and target both have x = 3 and differ only in y. The refusal leaves state and position
// untouched and logs exactly one warning.
TEST_F(Projectile2DTest, ATargetAtTheSameXIsRefused) {
    auto& flyer = Object("Flyer", {3, 0, 0}).AddComponent<Projectile2D>();
    flyer.Initialize(Projectile2DData{{3, 5, 0}, 10.0f, 1.0f});
    Step();
    EXPECT_EQ(flyer.State(), Projectile2D::EProjectileState::Idle);
    EXPECT_EQ(flyer.transform().position(), Vector3(3, 0, 0));
    EXPECT_EQ(Messages(engine::LogType::Warning).size(), 1u);
}

using PhysicsExtTest = ParabolaFixture;

// A sphere yields its diameter, 2 * 0.75 = 1.5, on all axes. A capsule yields its height along its
// direction axis (0 is x, 1 is y) and its diameter on the other two; the height includes the caps,
// so height 2 with radius 0.5 gives 2 and not 3. A mesh yields the extent of its vertices, and a
// null collider a unit box.
TEST_F(PhysicsExtTest, BoundingBoxOfEachColliderKind) {
    auto& box = Object("Box", {}).AddComponent<engine::BoxCollider>();
    box.size({1, 2, 3});
    auto& sphere = Object("Sphere", {}).AddComponent<engine::SphereCollider>();
    sphere.radius(0.75f);
    auto& capsule = Object("Capsule", {}).AddComponent<engine::CapsuleCollider>();
    capsule.radius(0.5f);
    capsule.height(2.0f);
    capsule.direction(1);
    auto& lying = Object("Lying", {}).AddComponent<engine::CapsuleCollider>();
    lying.radius(0.25f);
    lying.height(3.0f);
    lying.direction(0);
    auto& mesh = Object("Mesh", {}).AddComponent<engine::MeshCollider>();
    mesh.SetMesh({{0, 0, 0}, {4, 0, 0}, {0, 1, 2}}, {0, 1, 2});

    EXPECT_EQ(PhysicsExt::GetBoundingBox(&box), Vector3(1, 2, 3));
    EXPECT_EQ(PhysicsExt::GetBoundingBox(&sphere), Vector3(1.5f));
    EXPECT_EQ(PhysicsExt::GetBoundingBox(&capsule), Vector3(1, 2, 1));
    EXPECT_EQ(PhysicsExt::GetBoundingBox(&lying), Vector3(3, 0.5f, 0.5f));
    EXPECT_EQ(PhysicsExt::GetBoundingBox(&mesh), Vector3(4, 1, 2));
    EXPECT_EQ(PhysicsExt::GetBoundingBox(nullptr), Vector3(1));
}

// A result of true means the space is free. The size comes from the probe's collider but the place
// from the first argument, so the probe can stay at x = 20. The wall spans -1 to 1 on x; a probe
// of width 1 centred at 1.4 spans 0.9 to 1.9 and overlaps it by 0.1.
TEST_F(PhysicsExtTest, CheckBoundsFindsCollidersOnTheMaskOnly) {
    engine::GameObject& wall = Object("Wall", {0, 0, 0});
    wall.layer(4);
    wall.AddComponent<engine::BoxCollider>().size({2, 2, 2});
    auto& probe = Object("Probe", {20, 0, 0}).AddComponent<engine::BoxCollider>();
    probe.size({1, 1, 1});
    const int wallLayer = engine::LayerMask::Of(4);

    EXPECT_FALSE(PhysicsExt::CheckBounds({0.5f, 0, 0}, &probe, wallLayer));   // inside the wall
    EXPECT_FALSE(PhysicsExt::CheckBounds({1.4f, 0, 0}, &probe, wallLayer));   // overlapping its face
    EXPECT_TRUE(PhysicsExt::CheckBounds({5, 0, 0}, &probe, wallLayer));       // free space
    EXPECT_TRUE(PhysicsExt::CheckBounds({0.5f, 0, 0}, &probe, engine::LayerMask::Of(7)));
    // The probe itself is not left out of the query.
    EXPECT_FALSE(PhysicsExt::CheckBounds({20, 0, 0}, &probe, engine::LayerMask::Everything));
}

TEST_F(PhysicsExtTest, CheckBounds2DFindsCollidersOnTheMaskOnly) {
    // The crate sits at z = 3, yet the 2D query, which takes no depth, still finds it.
    engine::GameObject& crate = Object("Crate", {0, 0, 3});
    crate.layer(2);
    crate.AddComponent<engine::BoxCollider2D>().size({2, 2});
    const int crateLayer = engine::LayerMask::Of(2);
    EXPECT_FALSE(PhysicsExt::CheckBounds2D({0.5f, 0.5f}, {1, 1}, crateLayer));
    EXPECT_TRUE(PhysicsExt::CheckBounds2D({4, 0}, {1, 1}, crateLayer));
    EXPECT_TRUE(PhysicsExt::CheckBounds2D({0.5f, 0.5f}, {1, 1}, engine::LayerMask::Of(3)));
}

// A component to run sequences on.
class Host : public engine::Component {};

// Runs DoParabola sequences on a host component and records where the carried object goes.
class DoParabolaTest : public ParabolaFixture {
protected:
    // Runs after the base constructor and replaces its 0.02, so kStep does not describe the frames
    // in these tests.
    DoParabolaTest() { clock().SetFrameSeconds(0.05); }

    // Returns the frame, counted from 1, on which the object stands exactly on the destination, or
    // -1 if the limit passes first. The comparison has no tolerance, so the sequence has to end by
    // placing the object on the destination itself. The height is recorded before the check, so
    // the arriving frame counts too.
    int FramesUntilArrival(engine::Transform& moved, const Vector3& destination, int limit, float* highest = nullptr) {
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (highest) *highest = std::max(*highest, moved.position().y);
            if (moved.position() == destination) return frame;
        }
        return -1;
    }

    // Initialised once the base fixture is built, so the world already exists. Sequences run on
    // this object rather than on the one they carry, and so can outlive the carried object.
    engine::Component& host = Object("Host", {}).AddComponent<Host>();
};

TEST_F(DoParabolaTest, SequencesOneAfterAnotherEachTakeTheirFullTime) {
    engine::Transform& moved = Object("Ball", {0, 0, 0}).transform();
    host.StartCoroutine(PhysicsExt::DoParabola(moved, {10, 0, 0}, 2.0f, 1.0f));
    float highest = 0.0f;
    const int first = FramesUntilArrival(moved, {10, 0, 0}, 100, &highest);
    EXPECT_NEAR(highest, 2.0f, 0.05f);
    host.StartCoroutine(PhysicsExt::DoParabola(moved, {0, 0, 0}, 2.0f, 1.0f));
    const int second = FramesUntilArrival(moved, {0, 0, 0}, 100);
    // One second of 0.05 s frames, give or take the frame it starts in, plus the frame that places
    // it exactly: the second sequence starts from nothing the first one left.
    for (int frames : {first, second}) {
        EXPECT_GE(frames, 19);
        EXPECT_LE(frames, 22);
    }
    EXPECT_NEAR(second, first, 1);
}

// Start and end share y = 1, so a rise or a dip would show in one of the two extremes. Half a
// second is 10 frames of 0.05, and 20 steps leave room for the final placement.
TEST_F(DoParabolaTest, NegativeHeightMovesInAStraightLine) {
    engine::Transform& moved = Object("Ball", {0, 1, 0}).transform();
    host.StartCoroutine(PhysicsExt::DoParabola(moved, {0, 1, 8}, -3.0f, 0.5f));
    float highest = 1.0f;
    float lowest = 1.0f;
    for (int i = 0; i < 20; ++i) {
        Step();
        highest = std::max(highest, moved.position().y);
        lowest = std::min(lowest, moved.position().y);
    }
    EXPECT_NEAR(highest, 1.0f, 1e-6f);
    EXPECT_NEAR(lowest, 1.0f, 1e-6f);
    EXPECT_EQ(moved.position(), Vector3(0, 1, 8));
}

TEST_F(DoParabolaTest, EndsQuietlyWhenTheCarriedObjectIsDestroyed) {
    engine::GameObject& ball = Object("Ball", {0, 0, 0});
    host.StartCoroutine(PhysicsExt::DoParabola(ball.transform(), {10, 0, 0}, 2.0f, 1.0f));
    // Three frames of about twenty, so the ball is destroyed in mid-flight. The 30 steps that
    // follow run past the time at which the sequence would have ended.
    Step(3);
    world().Destroy(ball);
    Step(30);
    EXPECT_TRUE(Messages(engine::LogType::Exception).empty());
    EXPECT_TRUE(Messages(engine::LogType::Error).empty());
}

}  // namespace
