/*
 * Checks the sky colour in a direction and the fog colour at a distance, both computed by
 * Environment from plain fields. The two are tied together by the horizon colour, which is what
 * full fog fades to, so distant surfaces blend into the sky behind them. Tests change fields
 * between calls and expect the next call to use the new values.
 */
#include "engine/render/environment.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Environment;

// Compares red, green and blue but not alpha, so opacity needs a check of its own.
void ExpectColor(Color actual, Color expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST(Environment, SkyRunsFromGroundThroughHorizonToZenith) {
    Environment e = Environment::Outdoor({0.2f, 0.4f, 0.9f}, {0.8f, 0.9f, 1.0f}, {0.3f, 0.6f, 0.3f}, 10.0f, 110.0f);
    ExpectColor(e.SkyColor({0, 1, 0}), e.zenith);
    ExpectColor(e.SkyColor({1, 0, 0}), e.horizon);
    {
        SCOPED_TRACE("any length of direction");
        ExpectColor(e.SkyColor({0, 0, -5}), e.horizon);
    }
    ExpectColor(e.SkyColor({0, -1, 0}), e.ground);
    // Half way up, the gradient's curve puts more of the zenith in than a straight blend would.
    Color mid = e.SkyColor({1, 1, 0});
    // The even blend of red is 0.5 * (0.2 + 0.8) = 0.5, and the sky must be below it.
    EXPECT_LT(mid.r, 0.5f * (e.zenith.r + e.horizon.r));
    {
        SCOPED_TRACE("no direction at all");
        ExpectColor(e.SkyColor({0, 0, 0}), e.horizon);
    }
}

TEST(Environment, SunDiscShowsOnlyTowardsTheSun) {
    Environment plain;
    Environment sunny = plain;
    sunny.sun = true;
    sunny.sunDirection = {0, 1, 1};
    sunny.sunColor = {1, 1, 0};
    // Neither the sun's direction nor the queried one is unit length; (0, 2, 2) must still count
    // as exactly towards (0, 1, 1).
    ExpectColor(sunny.SkyColor({0, 2, 2}), sunny.sunColor);
    {
        SCOPED_TRACE("away from the sun the sky is as without it");
        ExpectColor(sunny.SkyColor({0, 1, -1}), plain.SkyColor({0, 1, -1}));
    }
    // The glow round the disc fades into the sky.
    Color nearby = sunny.SkyColor({0.15f, 1, 1});
    // This direction is about 6 degrees off the sun. The sun has no blue, so a partial glow leaves
    // blue above zero but below the plain sky's.
    EXPECT_GT(nearby.b, sunny.sunColor.b);
    EXPECT_LT(nearby.b, plain.SkyColor({0.15f, 1, 1}).b);
}

TEST(Environment, FogIsLinearBetweenItsDistancesAndHidesFarSurfacesInTheHorizonColour) {
    Environment e = Environment::Outdoor({0.2f, 0.4f, 0.9f}, {0.8f, 0.9f, 1.0f}, {0.3f, 0.6f, 0.3f}, 10.0f, 110.0f);
    EXPECT_FLOAT_EQ(e.FogAmount(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(e.FogAmount(10.0f), 0.0f);
    EXPECT_FLOAT_EQ(e.FogAmount(60.0f), 0.5f);
    EXPECT_FLOAT_EQ(e.FogAmount(1000.0f), 1.0f);
    const Color grass{0.3f, 0.7f, 0.2f, 0.5f};
    Color far = e.ApplyFog(grass, 500.0f);
    {
        SCOPED_TRACE("far surfaces meet the sky at the horizon");
        ExpectColor(far, e.SkyColor({1, 0, 0}));
    }
    EXPECT_FLOAT_EQ(far.a, 0.5f) << "fog keeps the opacity";
    // At 60 the fog is (60 - 10) / (110 - 10) = 0.5, so red is midway between 0.3 and 0.8, which
    // is 0.55.
    ExpectColor(e.ApplyFog(grass, 60.0f), {0.55f, 0.8f, 0.6f});
    e.fog = false;
    ExpectColor(e.ApplyFog(grass, 500.0f), grass);
    // Start and end at one distance: a hard edge rather than a division by zero.
    e.fog = true;
    e.fogEnd = e.fogStart;
    EXPECT_FLOAT_EQ(e.FogAmount(9.9f), 0.0f);
    // With no range left, the shared distance itself counts as fully fogged, whereas with a range
    // the start distance has no fog.
    EXPECT_FLOAT_EQ(e.FogAmount(10.0f), 1.0f);
}

}  // namespace
