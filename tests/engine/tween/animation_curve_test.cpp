/*
 * Checks how keyframe curves are evaluated: the value at a time, and the slope on either side of
 * it, measured by finite differences. Between keys the curve is a cubic shaped by the outgoing
 * tangent of the left key and the incoming tangent of the right one; outside the keys it holds the
 * end values. The last test covers inputs for which that cubic cannot be computed directly.
 */
#include "engine/tween/animation_curve.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

// The slope just left and just right of a time, by finite differences.
float SlopeLeft(const AnimationCurve& c, float t, float h = 1e-3f) { return (c.Evaluate(t) - c.Evaluate(t - h)) / h; }
float SlopeRight(const AnimationCurve& c, float t, float h = 1e-3f) { return (c.Evaluate(t + h) - c.Evaluate(t)) / h; }

TEST(AnimationCurves, TheStandardCurveIsAnSCurveNotALine) {
    AnimationCurve curve;
    ASSERT_EQ(curve.length(), 2u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    // 3u^2 - 2u^3 with flat ends.
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.15625f, 1e-6f);
    // 3 * 0.5625 - 2 * 0.421875 = 0.84375, which is 1 - 0.15625 by symmetry.
    EXPECT_NEAR(curve.Evaluate(0.75f), 0.84375f, 1e-6f);
    EXPECT_NEAR(SlopeRight(curve, 0.0f), 0.0f, 1e-2f);
    EXPECT_NEAR(SlopeLeft(curve, 1.0f), 0.0f, 1e-2f);
    // The derivative 6u - 6u^2 is 1.5 at the middle, where a straight line would have 1.
    EXPECT_NEAR(SlopeRight(curve, 0.5f), 1.5f, 1e-2f);
}

TEST(AnimationCurves, TangentsEqualToTheSlopeMakeAStraightLine) {
    // From 2 at time 0 to 6 at time 2 the slope is 4 / 2 = 2, so time 0.3 gives 2.6.
    AnimationCurve line = AnimationCurve::Linear(0.0f, 2.0f, 2.0f, 6.0f);
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) EXPECT_NEAR(line.Evaluate(t), 2.0f + 2.0f * t, 1e-5f) << t;
}

TEST(AnimationCurves, ValueAndSlopeAreContinuousAcrossAKeyWithEqualTangents) {
    // Arguments are time, value, incoming and outgoing tangent. The segments are 0.4 and 0.6 wide,
    // so tangents have to be scaled by the width for the slopes per unit of time to come out
    // right.
    AnimationCurve curve({Keyframe(0.0f, 0.0f, 0.0f, 1.0f), Keyframe(0.4f, 0.8f, 3.0f, 3.0f),
                          Keyframe(1.0f, 1.0f, -1.0f, 0.0f)});
    EXPECT_NEAR(curve.Evaluate(0.4f - 1e-5f), 0.8f, 1e-3f);
    EXPECT_NEAR(curve.Evaluate(0.4f + 1e-5f), 0.8f, 1e-3f);
    EXPECT_NEAR(SlopeLeft(curve, 0.4f), 3.0f, 2e-2f);
    EXPECT_NEAR(SlopeRight(curve, 0.4f), 3.0f, 2e-2f);
    // Each segment leaves and reaches its keys with their tangents.
    EXPECT_NEAR(SlopeRight(curve, 0.0f), 1.0f, 2e-2f);
    EXPECT_NEAR(SlopeLeft(curve, 1.0f), -1.0f, 2e-2f);
}

TEST(AnimationCurves, DifferentInAndOutTangentsMakeACorner) {
    AnimationCurve curve({Keyframe(0.0f, 0.0f, 0.0f, 0.0f), Keyframe(0.5f, 1.0f, 2.0f, -2.0f),
                          Keyframe(1.0f, 0.0f, 0.0f, 0.0f)});
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(SlopeLeft(curve, 0.5f), 2.0f, 2e-2f);
    EXPECT_NEAR(SlopeRight(curve, 0.5f), -2.0f, 2e-2f);
}

TEST(AnimationCurves, KeysAreSortedAndTheEndsHold) {
    AnimationCurve curve({Keyframe(1.0f, 5.0f), Keyframe(0.0f, 1.0f)});
    EXPECT_FLOAT_EQ(curve.keys().front().time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-3.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(7.0f), 5.0f);
    // The result is the new key's index after sorting: 0.5 goes between 0 and 1.
    EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 9.0f)), 1u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 9.0f);
}

TEST(AnimationCurves, DegenerateCurvesGiveFiniteValues) {
    // The vector type is spelled out so the key list is really empty; the default curve has two
    // keys and would give 0.5 here.
    EXPECT_FLOAT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(0.3f, 4.0f)}).Evaluate(0.9f), 4.0f);
    // An infinite tangent holds the left value as a step.
    const float inf = std::numeric_limits<float>::infinity();
    // Put into the cubic, an infinite tangent would give infinity or NaN, so the segment needs a
    // case of its own.
    AnimationCurve step({Keyframe(0.0f, 1.0f, 0.0f, inf), Keyframe(1.0f, 2.0f, inf, 0.0f)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.7f), 1.0f);
    // Two keys at one time: the later one wins past it.
    AnimationCurve jump({Keyframe(0.0f, 0.0f), Keyframe(0.5f, 1.0f), Keyframe(0.5f, 3.0f), Keyframe(1.0f, 3.0f)});
    // The keys at 0.5 enclose a segment of zero width, which must not be divided by. Time 0.75
    // lies in the segment after them, from 3 to 3.
    EXPECT_FLOAT_EQ(jump.Evaluate(0.75f), 3.0f);
}

}  // namespace
