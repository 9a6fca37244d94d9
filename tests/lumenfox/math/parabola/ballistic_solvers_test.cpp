#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/transform.hpp"
#include "lumenfox/math/parabola/ballistic_motion.hpp"
#include "lumenfox/math/parabola/ballistic_trajectory_equation.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Vector3;
using Lumenfox::Math::Parabola::BallisticMotion;
using Lumenfox::Math::Parabola::BallisticTrajectoryEquation;

// Gravity is passed as a positive number and pulls along negative y.
constexpr float kGravity = 9.81f;
constexpr float kStep = 0.02f;

// Compares by the length of the difference, so the tolerance is a distance and not a limit per
// axis.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = "") {
    EXPECT_LE(glm::length(actual - expected), tolerance) << what << " (" << actual.x << ", " << actual.y << ", "
                                                         << actual.z << ") vs (" << expected.x << ", " << expected.y
                                                         << ", " << expected.z << ")";
}

TEST(BallisticSolvers, RangeOfAFlatLaunchIsSpeedSquaredOverGravity) {
    for (float speed : {1.0f, 7.5f, 30.0f}) {
        // The tolerance below is relative because the ranges differ widely: about 0.10 at speed 1
        // and 91.7 at speed 30.
        const float expected = speed * speed / kGravity;
        EXPECT_NEAR(BallisticTrajectoryEquation::BallisticRange(speed, kGravity, 0.0f), expected, 4e-6f * expected);
    }
    // From a height the shot flies further than from the ground.
    EXPECT_GT(BallisticTrajectoryEquation::BallisticRange(10.0f, kGravity, 5.0f),
              BallisticTrajectoryEquation::BallisticRange(10.0f, kGravity, 0.0f));
}

TEST(BallisticSolvers, StationaryArcAtTheEdgeOfReachHasOneSolution) {
    // speed^4 = g^2 x^2 exactly: the only way there is the 45-degree shot.
    Vector3 s0(7.0f), s1(7.0f);
    // With gravity 10 both sides are 10000, so the root term is exactly zero and the two arcs
    // merge. The vectors start at 7 to show that the solver overwrites both, the unused one with
    // zero.
    ASSERT_EQ(BallisticTrajectoryEquation::SolveBallisticArc({0, 0, 0}, 10.0f, {0, 0, 10}, 10.0f, s0, s1), 1);
    ExpectNear(s0, {0.0f, 7.0710678f, 7.0710678f}, 1e-5f);
    EXPECT_EQ(s1, Vector3(0.0f));
}

TEST(BallisticSolvers, TargetOutOfReachLeavesZeroVectors) {
    Vector3 s0(7.0f), s1(7.0f);
    // At speed 5 the reach on level ground is 25 / 9.81, about 2.5, far short of 100. Both forms
    // must clear their outputs even though they find nothing.
    EXPECT_EQ(BallisticTrajectoryEquation::SolveBallisticArc({0, 0, 0}, 5.0f, {0, 0, 100}, kGravity, s0, s1), 0);
    EXPECT_EQ(s0, Vector3(0.0f));
    EXPECT_EQ(s1, Vector3(0.0f));
    EXPECT_EQ(BallisticTrajectoryEquation::SolveBallisticArc({0, 0, 0}, 5.0f, {0, 0, 100}, {1, 0, 0}, kGravity, s0, s1), 0);
    EXPECT_EQ(s0, Vector3(0.0f));
    EXPECT_EQ(s1, Vector3(0.0f));
}

TEST(BallisticSolvers, MovingFormWithAStillTargetMatchesTheStationaryForm) {
    const Vector3 from(1.0f, 2.0f, -3.0f);
    // One target level with the shooter, one higher and one lower.
    for (const Vector3& target : {Vector3(10, 2, 20), Vector3(-15, 8, 4), Vector3(3, -6, -25)}) {
        Vector3 a0, a1, b0, b1;
        const int still = BallisticTrajectoryEquation::SolveBallisticArc(from, 25.0f, target, kGravity, a0, a1);
        const int moving = BallisticTrajectoryEquation::SolveBallisticArc(from, 25.0f, target, Vector3(0.0f), kGravity, b0, b1);
        ASSERT_EQ(still, 2);
        ASSERT_EQ(moving, 2);
        // The earliest hit is the flatter arc.
        ExpectNear(b0, a0, 1e-3f, "flatter");
        ExpectNear(b1, a1, 1e-3f, "steeper");
        EXPECT_NEAR(glm::length(b0), 25.0f, 1e-3f);
    }
}

struct AimCase {
    const char* what;
    Vector3 from;
    Vector3 target;
    Vector3 targetVelocity;
    float speed;
    float gravity;
    // Which solver: the still-target form, or the moving-target form (with any velocity).
    bool movingForm;
};

// How far a shot fired with `velocity` passes from the target when it has closed the horizontal
// gap (which it closes at a constant rate), and when that is (all in double).
struct Miss {
    double distance;
    double time;
};

Miss MissOf(const AimCase& c, const Vector3& velocity) {
    const glm::dvec3 gap = glm::dvec3(c.target) - glm::dvec3(c.from);
    const glm::dvec3 closing = glm::dvec3(velocity) - glm::dvec3(c.targetVelocity);
    const double t = std::hypot(gap.x, gap.z) / std::hypot(closing.x, closing.z);
    const glm::dvec3 shot = glm::dvec3(c.from) + glm::dvec3(velocity) * t - glm::dvec3(0.0, 0.5 * c.gravity * t * t, 0.0);
    const glm::dvec3 where = glm::dvec3(c.target) + glm::dvec3(c.targetVelocity) * t;
    return {glm::length(shot - where), t};
}

// Every solution of the fixed-speed solvers has the speed asked for and meets its target: within a
// hundred-thousandth of the distance, and the launch velocity's own single-precision rounding.
TEST(BallisticSolvers, FixedSpeedShotsHitAtEveryRange) {
    const std::vector<AimCase> cases = {
        // Point-blank: a flight of about 1e-5 s, where speed^2 / (g d) is 1e7.
        {"point-blank, moving", {0, 0, 0}, {0, 0.001f, 0.01f}, {0, 3, 0}, 1000.0f, kGravity, true},
        {"point-blank, still, moving form", {0, 0, 0}, {0, 0.001f, 0.01f}, {0, 0, 0}, 1000.0f, kGravity, true},
        {"point-blank, still", {0, 0, 0}, {0, 0.001f, 0.01f}, {0, 0, 0}, 1000.0f, kGravity, false},
        {"point-blank sideways, still", {2, 1, -3}, {2.01f, 1, -3}, {0, 0, 0}, 1000.0f, kGravity, false},
        {"far, still", {0, 0, 0}, {0, 0, 200}, {0, 0, 0}, 50.0f, kGravity, false},
        {"far, moving", {0, 0, 0}, {30, 5, 150}, {-2, 0, 4}, 55.0f, kGravity, true},
        // Without gravity the shot flies straight: one way, to where the target will be.
        {"no gravity, moving", {0, 0, 0}, {3, 0, 4}, {1, 0, 0}, 10.0f, 0.0f, true},
        {"no gravity, still", {0, 0, 0}, {3, 2, 4}, {0, 0, 0}, 10.0f, 0.0f, false},
    };
    for (const AimCase& c : cases) {
        Vector3 s[2];
        const int count = c.movingForm ? BallisticTrajectoryEquation::SolveBallisticArc(c.from, c.speed, c.target,
                                                                                          c.targetVelocity, c.gravity, s[0], s[1])
                                       : BallisticTrajectoryEquation::SolveBallisticArc(c.from, c.speed, c.target, c.gravity,
                                                                                          s[0], s[1]);
        EXPECT_EQ(count, c.gravity == 0.0f ? 1 : 2) << c.what;
        const double distance = glm::length(glm::dvec3(c.target) - glm::dvec3(c.from));
        for (int k = 0; k < count; ++k) {
            EXPECT_NEAR(glm::length(s[k]), c.speed, 1e-6f * c.speed) << c.what << " s" << k;
            const Miss miss = MissOf(c, s[k]);
            EXPECT_GT(miss.time, 0.0) << c.what << " s" << k;
            EXPECT_LE(miss.distance, 1e-5 * distance + 2e-7 * c.speed * miss.time) << c.what << " s" << k;
        }
    }
}

TEST(BallisticSolvers, LateralArcRefusesATargetStraightAboveOrBelow) {
    Vector3 velocity(7.0f);
    float gravity = 7.0f;
    EXPECT_FALSE(BallisticTrajectoryEquation::SolveBallisticArcLateral({1, 0, 1}, 5.0f, {1, 10, 1}, 20.0f, velocity, gravity));
    // With no horizontal distance there is no flight time to solve for. Gravity comes back as
    // not-a-number while the velocity is zero, so a caller has to look at the returned bool before
    // using either.
    EXPECT_TRUE(std::isnan(gravity));
    EXPECT_EQ(velocity, Vector3(0.0f));
    EXPECT_FALSE(BallisticTrajectoryEquation::SolveBallisticArcLateral({1, 0, 1}, 5.0f, {1, -10, 1}, 20.0f, velocity, gravity));
}

TEST(BallisticSolvers, LateralArcCannotCatchATargetThatOutrunsIt) {
    Vector3 velocity(7.0f), impact(7.0f);
    float gravity = 7.0f;
    // The target flees along z at 6 and the shot's horizontal speed is 5, so the gap only grows.
    // This failure sets gravity to zero, not to not-a-number.
    EXPECT_FALSE(BallisticTrajectoryEquation::SolveBallisticArcLateral({0, 0, 0}, 5.0f, {0, 0, 10}, {0, 0, 6}, 3.0f,
                                                                       velocity, gravity, impact));
    EXPECT_EQ(gravity, 0.0f);
    EXPECT_EQ(velocity, Vector3(0.0f));
    EXPECT_EQ(impact, Vector3(0.0f));
}

// A target coming at the shot's own horizontal speed leaves a linear equation for the time: they
// meet half way.
TEST(BallisticSolvers, LateralArcMeetsATargetAsFastAsItself) {
    Vector3 velocity(0.0f), impact(0.0f);
    float gravity = 0.0f;
    ASSERT_TRUE(BallisticTrajectoryEquation::SolveBallisticArcLateral({0, 0, 0}, 5.0f, {0, 0, 10}, {0, 0, -5}, 2.0f,
                                                                      velocity, gravity, impact));
    ExpectNear(impact, {0, 0, 5}, 1e-5f, "impact point");
    ExpectNear(Vector3(velocity.x, 0, velocity.z), {0, 0, 5}, 1e-5f, "horizontal velocity");
    // Apex 2 above the start at half of the 1 s flight: g = 16, vy = 8.
    EXPECT_NEAR(gravity, 16.0f, 1e-4f);
    EXPECT_NEAR(velocity.y, 8.0f, 1e-4f);
}

TEST(BallisticSolvers, LateralArcPassesItsApexHeightHalfWay) {
    Vector3 velocity;
    float gravity = 0.0f;
    ASSERT_TRUE(BallisticTrajectoryEquation::SolveBallisticArcLateral({0, 1, 0}, 10.0f, {30, 4, 40}, 12.0f, velocity, gravity));
    // The horizontal distance is 50, from 30 and 40, covered at speed 10 in 5 seconds.
    const float time = 50.0f / 10.0f;
    EXPECT_NEAR(glm::length(Vector3(velocity.x, 0.0f, velocity.z)), 10.0f, 1e-4f);
    // Analytic flight: the given height at half time, landing on the target's height.
    const auto heightAt = [&](float t) { return 1.0f + velocity.y * t - 0.5f * gravity * t * t; };
    // The height is held at half time and need not be the very top. Here gravity comes to 3.04 and
    // the upward speed to 8.2, so the peak is at about 2.7 s, slightly above 12, because the
    // target is higher than the start.
    EXPECT_NEAR(heightAt(time / 2), 12.0f, 1e-3f);
    EXPECT_NEAR(heightAt(time), 4.0f, 1e-3f);
}

// Flies a shot with BallisticMotion in the engine's fixed step (one step a frame) and measures its
// closest approach to a target moving at constant velocity.
class SimulatedFlight : public testsupport::WorldFixture {
protected:
    SimulatedFlight() { clock().SetFrameSeconds(kStep); }

    struct Result {
        // Infinity, so that the first sample always replaces it.
        float closest = std::numeric_limits<float>::infinity();
        float when = 0.0f;
    };

    Result Fly(const Vector3& from, const Vector3& velocity, float gravity, const Vector3& target,
               const Vector3& targetVelocity, float seconds) {
        auto& motion = world().CreateGameObject("Shot").AddComponent<BallisticMotion>();
        motion.Initialize(from, gravity);
        // The shot starts at rest, so the impulse is its launch velocity.
        motion.AddImpulse(velocity);
        Result result;
        // Rounded up, so that a last partial step is still flown.
        const int steps = static_cast<int>(std::ceil(seconds / kStep));
        for (int i = 1; i <= steps; ++i) {
            Step();
            // Time comes from the step number instead of a running sum, which would gather
            // rounding errors. The target is placed from the same time and needs no object of its
            // own.
            const float t = static_cast<float>(i) * kStep;
            const float distance = glm::length(motion.transform().position() - (target + targetVelocity * t));
            if (distance < result.closest) result = {distance, t};
        }
        return result;
    }

    // The steps lie on the true parabola; sampling once a step misses the instant of the hit by at
    // most half a step of relative motion.
    static float Tolerance(const Vector3& relativeVelocity) {
        return 0.5f * glm::length(relativeVelocity) * kStep + 1e-3f;
    }

    // How close the flight passes to a target moving at constant velocity, between the steps too
    // (the path from step to step, against the target's own).
    float ClosestPass(const Vector3& from, const Vector3& velocity, float gravity, const Vector3& target,
                      const Vector3& targetVelocity, float seconds) {
        auto& motion = world().CreateGameObject("Shot").AddComponent<BallisticMotion>();
        motion.Initialize(from, gravity);
        motion.AddImpulse(velocity);
        glm::dvec3 previous = glm::dvec3(from) - glm::dvec3(target);
        double closest = glm::length(previous);
        const int steps = static_cast<int>(std::ceil(seconds / kStep));
        for (int i = 1; i <= steps; ++i) {
            Step();
            const double t = static_cast<double>(i) * kStep;
            const glm::dvec3 relative =
                glm::dvec3(motion.transform().position()) - (glm::dvec3(target) + glm::dvec3(targetVelocity) * t);
            const glm::dvec3 segment = relative - previous;
            const double along = std::clamp(-glm::dot(previous, segment) / glm::dot(segment, segment), 0.0, 1.0);
            closest = std::min(closest, glm::length(previous + segment * along));
            previous = relative;
        }
        return static_cast<float>(closest);
    }

    void ExpectHit(const Vector3& from, const Vector3& velocity, float gravity, const Vector3& target,
                   const Vector3& targetVelocity, float expectedTime, const std::string& what) {
        const Result flight = Fly(from, velocity, gravity, target, targetVelocity, expectedTime * 1.5f + 1.0f);
        const Vector3 atHit = velocity - Vector3(0.0f, gravity * expectedTime, 0.0f) - targetVelocity;
        EXPECT_LE(flight.closest, Tolerance(atHit)) << what;
        EXPECT_NEAR(flight.when, expectedTime, 2.0f * kStep) << what;
    }
};

// The speed is the full launch speed in one test, and the other takes 60 percent of it as the
// horizontal speed.
struct ArcCase {
    Vector3 from;
    Vector3 target;
    Vector3 targetVelocity;
    float speed;
};

// A zero target velocity selects the solver for still targets. At the given speed each case must
// be within reach by two arcs, since the fixed-speed test demands two solutions.
const std::vector<ArcCase> kArcCases = {
    {{0, 0, 0}, {0, 0, 30}, {0, 0, 0}, 20.0f},
    {{2, 5, -4}, {-12, 1, 18}, {0, 0, 0}, 22.0f},
    {{0, 0, 0}, {5, 10, 25}, {0, 0, 3}, 25.0f},
    {{1, 3, 2}, {-20, 0, 10}, {4, 0, -2}, 24.0f},
    {{0, 10, 0}, {10, 0, 10}, {-1, 0.5f, 2}, 15.0f},
};

TEST_F(SimulatedFlight, FixedSpeedShotsMeetTheirTargets) {
    for (std::size_t i = 0; i < kArcCases.size(); ++i) {
        const ArcCase& c = kArcCases[i];
        Vector3 s[2];
        // An exact comparison is enough because the table writes its zeros as literals.
        const bool still = c.targetVelocity == Vector3(0.0f);
        const int count = still ? BallisticTrajectoryEquation::SolveBallisticArc(c.from, c.speed, c.target, kGravity, s[0], s[1])
                                : BallisticTrajectoryEquation::SolveBallisticArc(c.from, c.speed, c.target, c.targetVelocity,
                                                                                 kGravity, s[0], s[1]);
        ASSERT_EQ(count, 2) << "case " << i;
        float previousTime = 0.0f;
        for (int k = 0; k < count; ++k) {
            EXPECT_NEAR(glm::length(s[k]), c.speed, 1e-3f * c.speed) << "case " << i;
            // Horizontally the shot closes on the target at a constant rate: that gives the hit time.
            const Vector3 gap = c.target - c.from;
            const Vector3 closing = s[k] - c.targetVelocity;
            // Case 0 has a gap of 30 and speed 20: the flat arc moves at about 18.3 horizontally
            // and hits after 1.64 s, the steep one at about 8.0 and hits after 3.73 s.
            const float time = glm::length(Vector3(gap.x, 0, gap.z)) / glm::length(Vector3(closing.x, 0, closing.z));
            ExpectHit(c.from, s[k], kGravity, c.target, c.targetVelocity, time, "case " + std::to_string(i) + " s" + std::to_string(k));
            EXPECT_GT(time, previousTime) << "s0 is the earlier hit, case " << i;
            previousTime = time;
        }
    }
}

// A projectile arrives within sqrt(0.1) = 0.316 of its target (its default close distance, which is
// squared): an exactly aimed shot passes through the target to within rounding, at any range.
TEST_F(SimulatedFlight, SolvedShotsPassThroughTheirTargets) {
    const std::vector<ArcCase> cases = {
        {{0, 0, 0}, {0, 0, 200}, {0, 0, 0}, 50.0f},
        {{0, 2, 0}, {-40, 0, 180}, {0, 0, 0}, 60.0f},
        {{0, 0, 0}, {20, 0, 150}, {3, 0, -2}, 50.0f},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ArcCase& c = cases[i];
        Vector3 s[2];
        const bool still = c.targetVelocity == Vector3(0.0f);
        const int count = still ? BallisticTrajectoryEquation::SolveBallisticArc(c.from, c.speed, c.target, kGravity, s[0], s[1])
                                : BallisticTrajectoryEquation::SolveBallisticArc(c.from, c.speed, c.target, c.targetVelocity,
                                                                                 kGravity, s[0], s[1]);
        ASSERT_GE(count, 1) << "case " << i;
        const float pass = ClosestPass(c.from, s[0], kGravity, c.target, c.targetVelocity, 12.0f);
        EXPECT_LE(pass, 0.02f) << "case " << i;
    }
}

TEST_F(SimulatedFlight, FixedLateralSpeedShotsMeetTheirTargets) {
    for (std::size_t i = 0; i < kArcCases.size(); ++i) {
        const ArcCase& c = kArcCases[i];
        // Must stay above the target's own horizontal speed for a sure catch: the slowest shot has
        // 9 against a target at about 2.2.
        const float lateral = c.speed * 0.6f;
        Vector3 velocity(0.0f);
        float gravity = 0.0f;
        Vector3 impact = c.target;
        float time = 0.0f;
        if (c.targetVelocity == Vector3(0.0f)) {
            // The still form takes an absolute height, here 6 above the higher end: in case 1 that
            // is 5 + 6 = 11.
            const float apex = std::max(c.from.y, c.target.y) + 6.0f;
            ASSERT_TRUE(BallisticTrajectoryEquation::SolveBallisticArcLateral(c.from, lateral, c.target, apex, velocity, gravity));
            const Vector3 gap = c.target - c.from;
            time = glm::length(Vector3(gap.x, 0, gap.z)) / lateral;
        } else {
            ASSERT_TRUE(BallisticTrajectoryEquation::SolveBallisticArcLateral(c.from, lateral, c.target, c.targetVelocity, 6.0f,
                                                                              velocity, gravity, impact));
            const Vector3 gap = impact - c.from;
            // Measured to the impact point, since the target has moved on from its starting place
            // by then.
            time = glm::length(Vector3(gap.x, 0, gap.z)) / lateral;
            // The reported point must be where the target really is at that time, including any
            // vertical movement.
            ExpectNear(impact, c.target + c.targetVelocity * time, 1e-3f * glm::length(impact), "impact point");
        }
        EXPECT_GT(gravity, 0.0f);
        EXPECT_NEAR(glm::length(Vector3(velocity.x, 0, velocity.z)), lateral, 1e-4f * lateral);
        // Flown with the gravity the solver found, not with kGravity, as the velocity is right
        // only together with it.
        ExpectHit(c.from, velocity, gravity, c.target, c.targetVelocity, time, "case " + std::to_string(i));
    }
}

}  // namespace
