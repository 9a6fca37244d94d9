/*
 * Computes the elastic and flash eases and supplies default parameters for them and the rest. The
 * two numbers passed along with t change meaning with the ease: amplitude and period for elastic,
 * count and decay for flash. EvaluateRare picks the formula, with ElasticShape and FlashEase doing
 * the shared work, while EvaluateEase is an out-of-line entry to the inline evaluator.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>
#include <cmath>

#include "engine/tween/ease_inline.hpp"

namespace engine {

namespace {

using ease_detail::kPi;
constexpr float kTwoPi = kPi * 2.0f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;
constexpr float kFlashCount = 3.0f;

// The phase shift that makes an elastic swing start from rest; amplitudes below 1 would not reach
// the end value, so they read as 1.
void ElasticShape(float& amplitude, float& period, float& shift, float defaultPeriod) {
    // The negated comparisons also catch NaN, which then takes the default here and amplitude 1
    // below.
    if (!(period > 0.0f)) period = defaultPeriod;
    if (!(amplitude >= 1.0f)) {
        amplitude = 1.0f;
        shift = period / 4.0f;
    } else {
        shift = period / kTwoPi * std::asin(1.0f / amplitude);
    }
}

float FlashEase(Ease ease, float t, float count, float decay) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A count below 1 or NaN reads as one flash.
    const float flashes = count >= 1.0f ? std::min(std::round(count), 1.0e6f) : 1.0f;
    decay = std::clamp(std::isnan(decay) ? 0.0f : decay, 0.0f, 1.0f);
    const float scaled = t * flashes;
    // The cap matters at t = 1, where 3 flashes would give stretch 3; it stays at 2 with u = 1,
    // the end of the last one.
    const float index = std::min(std::floor(scaled), flashes - 1.0f);
    const float u = scaled - index;
    float shaped = u;
    switch (ease) {
        case Ease::InFlash: shaped = u * u; break;
        case Ease::OutFlash: shaped = u * (2.0f - u); break;
        case Ease::InOutFlash: shaped = u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u); break;
        default: break;
    }
    const bool rising = std::fmod(index, 2.0f) == 0.0f;
    const float wave = rising ? shaped : 1.0f - shaped;
    // An odd count ends at the top and an even one back at 0. With 2 flashes and decay 1, t = 0.5
    // has wave 1 and returns 0 + 1 * 0.5 = 0.5.
    const float settled = std::fmod(flashes, 2.0f) == 1.0f ? 1.0f : 0.0f;
    // The envelope shrinks the swing about the final value; it is 1 at the start, so the ease
    // always begins at 0, and the wave itself ends on the final value.
    return settled + (wave - settled) * (1.0f - decay * t);
}

}  // namespace

EaseParameters DefaultEaseParameters(Ease ease) {
    switch (ease) {
        case Ease::InElastic:
        case Ease::OutElastic: return {1.0f, kElasticPeriod};
        case Ease::InOutElastic: return {1.0f, kElasticInOutPeriod};
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return {kFlashCount, 0.0f};
        // Eases outside the two families get the back overshoot and no period.
        default: return {kBackOvershoot, 0.0f};
    }
}

float ease_detail::EvaluateRare(Ease ease, float t, float overshootOrAmplitude, float period) {
    switch (ease) {
        case Ease::InElastic: {
            // The ends are returned exactly because the formula misses them slightly: with the
            // default shape it gives about -0.0005 at t = 0.
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            float a = overshootOrAmplitude, p = period, s = 0.0f;
            ElasticShape(a, p, s, kElasticPeriod);
            float u = t - 1.0f;
            return -(a * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            float a = overshootOrAmplitude, p = period, s = 0.0f;
            ElasticShape(a, p, s, kElasticPeriod);
            // The swing fades around 1. With amplitude 1 and period 0.3 the shift is 0.075, so the
            // curve first reaches 1 at t = 0.075 and overshoots to about 1.35 at t = 0.15.
            return a * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            float a = overshootOrAmplitude, p = period, s = 0.0f;
            ElasticShape(a, p, s, kElasticInOutPeriod);
            // u runs from -1 to 1. At u = 0 the shift makes a * wave equal -1, so both halves meet
            // at 0.5.
            float u = 2.0f * t - 1.0f;
            float wave = std::sin((u - s) * kTwoPi / p);
            if (u < 0.0f) return -0.5f * a * std::exp2(10.0f * u) * wave;
            return 0.5f * a * std::exp2(-10.0f * u) * wave + 1.0f;
        }
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return FlashEase(ease, t, overshootOrAmplitude, period);
        default: return t;
    }
}

float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period) {
    return EvaluateEaseInline(ease, t, overshootOrAmplitude, period);
}

}  // namespace engine
