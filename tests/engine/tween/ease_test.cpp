#include "engine/tween/ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Ease;
using engine::EvaluateEase;

constexpr float kPi = 3.14159265358979323846f;

std::string Name(Ease ease) { return "ease " + std::to_string(static_cast<int>(ease)); }

TEST(Eases, EveryStandardEaseRunsFromZeroToOne) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutFlash); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-5f) << Name(ease);
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-5f) << Name(ease);
    }
}

TEST(Eases, ReferenceValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked out by hand from the standard definitions (back overshoot 1.70158, elastic amplitude 1
    // with period 0.3, bounce 7.5625 and 2.75).
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::OutBounce, 0.95f, 0.98453125f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << Name(c.ease) << " at " << c.t;
}

TEST(Eases, OutIsInMirroredAndInOutIsBothHalves) {
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},       {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    };
    for (const auto& family : families) {
        const Ease in = family[0], out = family[1], inOut = family[2];
        for (int step = 0; step <= 20; ++step) {
            const float t = static_cast<float>(step) / 20.0f;
            EXPECT_NEAR(EvaluateEase(out, t), 1.0f - EvaluateEase(in, 1.0f - t), 1e-5f) << Name(out) << " at " << t;
        }
        // Back's in-out form stretches its overshoot, so only the others split exactly into halves.
        if (in == Ease::InBack) continue;
        for (int step = 0; step <= 20; ++step) {
            const float t = static_cast<float>(step) / 20.0f;
            const float expected = t < 0.5f ? EvaluateEase(in, 2.0f * t) / 2.0f
                                            : 0.5f + EvaluateEase(out, 2.0f * t - 1.0f) / 2.0f;
            EXPECT_NEAR(EvaluateEase(inOut, t), expected, 1e-5f) << Name(inOut) << " at " << t;
        }
    }
}

TEST(Eases, InOutFormsAreContinuousAtTheMiddle) {
    const Ease inOuts[] = {Ease::InOutSine, Ease::InOutQuad,    Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                           Ease::InOutExpo, Ease::InOutCirc,    Ease::InOutBack,  Ease::InOutElastic,
                           Ease::InOutBounce, Ease::InOutFlash};
    // In-out circular meets the middle with a vertical tangent (its gap grows like the square root
    // of the distance), so a fixed tolerance cannot tell steep from broken. A continuous ease's gap
    // across the middle shrinks as the distance does; a jump keeps its size.
    auto gap = [](Ease ease, float h) { return std::fabs(EvaluateEase(ease, 0.5f + h) - EvaluateEase(ease, 0.5f - h)); };
    for (Ease ease : inOuts) {
        EXPECT_NEAR(EvaluateEase(ease, 0.5f), 0.5f, 1e-5f) << Name(ease);
        const float wide = gap(ease, 1e-2f);
        const float narrow = gap(ease, 1e-6f);
        EXPECT_LT(narrow, 0.05f) << Name(ease);
        EXPECT_LE(narrow, 0.05f * wide + 1e-5f) << Name(ease);
    }
}

TEST(Eases, ParametersShapeBackAndElastic) {
    // No overshoot turns back into a plain cubic.
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 0.0f, 0.0f), 0.125f, 1e-6f);
    // A larger overshoot dips further below the start.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f, 3.0f, 0.0f), EvaluateEase(Ease::InBack, 0.3f));
    // Elastic with a longer period swings fewer times: count the crossings of the end value.
    auto crossings = [](float period) {
        int count = 0;
        float previous = EvaluateEase(Ease::OutElastic, 0.001f, 1.0f, period) - 1.0f;
        for (int i = 2; i < 1000; ++i) {
            float now = EvaluateEase(Ease::OutElastic, static_cast<float>(i) / 1000.0f, 1.0f, period) - 1.0f;
            if ((now > 0.0f) != (previous > 0.0f)) ++count;
            previous = now;
        }
        return count;
    };
    EXPECT_GT(crossings(0.1f), crossings(0.5f));
    // An amplitude above 1 overshoots further.
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f, 2.0f, 0.3f), EvaluateEase(Ease::OutElastic, 0.1f, 1.0f, 0.3f));
}

TEST(Eases, FlashCountsFlashesAndEvenCountsEndAtTheStart) {
    // Two flashes: up to 1 at the middle, back to 0 at the end.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.25f, 2.0f, 0.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.5f, 2.0f, 0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 2.0f, 0.0f), 0.0f, 1e-6f);
    // Three (the standard count): 1, 0, 1 at the thirds.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f / 3.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 2.0f / 3.0f), 0.0f, 1e-5f);
    // Within one flash the in, out and in-out forms shape the swing.
    EXPECT_NEAR(EvaluateEase(Ease::InFlash, 0.5f, 1.0f, 0.0f), 0.25f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::OutFlash, 0.5f, 1.0f, 0.0f), 0.75f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::InOutFlash, 0.25f, 1.0f, 0.0f), 0.125f, 1e-6f);
    // Full decay halves the swing by the middle and leaves only the final value at the end.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.5f, 2.0f, 1.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 3.0f, 1.0f), 1.0f, 1e-6f);
    // A nonsense count reads as one flash.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.4f, -5.0f, 0.0f), 0.4f, 1e-6f);
}

TEST(Eases, SineReferenceUsesQuarterTurn) {
    EXPECT_NEAR(EvaluateEase(Ease::InSine, 1.0f / 3.0f), 1.0f - std::cos(kPi / 6.0f), 1e-6f);
}

}  // namespace
