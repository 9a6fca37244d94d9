/*
 * Turns a tween's normalised time into progress with one closed formula per ease, chosen by a
 * switch and keeping no state. The bounce eases share one helper, and the elastic and flash eases
 * leave through the default case to EvaluateRare. Time is not clamped on entry, so the caller
 * keeps it in 0..1.
 */
#pragma once

// The eases, inline for the frame loop (EvaluateEase is the same, out of line). Internal to the
// tweening library; the elastic and flash eases stay out of line.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/tween/ease.hpp"

namespace engine {

namespace ease_detail {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kHalfPi = kPi / 2.0f;

// Four arcs of one parabola, each shifted to its own centre and lifted so that it ends at 1. As n
// equals d * d, the first arc reaches exactly 1 at t = 1 / d. For t = 0.5 the second arc applies:
// t becomes about -0.045 and the result is 0.0156 + 0.75 = 0.7656.
inline float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The elastic and flash eases.
float EvaluateRare(Ease ease, float t, float overshootOrAmplitude, float period);

}  // namespace ease_detail

// The eased progress at time t (0..1) for every ease but CustomCurve, which reads as Linear here.
inline float EvaluateEaseInline(Ease ease, float t, float overshootOrAmplitude, float period) {
    using namespace ease_detail;
    switch (ease) {
        case Ease::Linear:
        case Ease::CustomCurve: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        // The in-out power eases share this shape: the factor (2, 4, 8, 16) brings the first half
        // to 0.5 at the middle, and the second mirrors it with u falling from 1 to 0. Here t =
        // 0.75 gives u = 0.5 and 1 - 0.125 = 0.875.
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            float u = 2.0f - 2.0f * t;
            return 1.0f - u * u / 2.0f;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u / 2.0f;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u * u / 2.0f;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u * u * u / 2.0f;
        }
        // The power alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0; OutExpo
        // pins its end likewise.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            if (t < 0.5f) return std::exp2(20.0f * t - 10.0f) / 2.0f;
            return (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        }
        // The max keeps a t rounded slightly past 1 from giving the root of a negative number,
        // which is NaN.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: {
            float u = t - 1.0f;
            return std::sqrt(std::max(0.0f, 1.0f - u * u));
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) {
                float u = 2.0f * t;
                return (1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u))) / 2.0f;
            }
            float u = -2.0f * t + 2.0f;
            return (std::sqrt(std::max(0.0f, 1.0f - u * u)) + 1.0f) / 2.0f;
        }
        // Runs below 0 until t = s / (s + 1): with s = 1.70158, t = 0.5 gives about -0.088.
        // OutBack mirrors this and rises to about 1.088 there.
        case Ease::InBack: {
            float s = overshootOrAmplitude;
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            float s = overshootOrAmplitude;
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is enlarged to stay visible. The
            // halves meet at 0.5 whatever s is.
            float s = overshootOrAmplitude * 1.525f;
            if (t < 0.5f) {
                float u = 2.0f * t;
                return u * u * ((s + 1.0f) * u - s) / 2.0f;
            }
            float u = 2.0f * t - 2.0f;
            return (u * u * ((s + 1.0f) * u + s) + 2.0f) / 2.0f;
        }
        // OutBounce with time and progress both reversed.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // Each half is a bounce at double speed and half height: t = 0.25 gives (1 - 0.7656) /
            // 2, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        // An ease added to the enum without a case here also ends up in EvaluateRare.
        default: return EvaluateRare(ease, t, overshootOrAmplitude, period);
    }
}

}  // namespace engine
