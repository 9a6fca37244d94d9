#pragma once

#include <cstdint>

namespace engine {

// How a tween's time is shaped into progress. Every ease maps 0 to 0 and 1 to 1 except the
// flash eases, which end at 0 when their flash count is even.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Flash eases: the progress runs back and forth between 0 and 1, once per flash.
    // Parameters: overshoot = the number of flashes (rounded, at least 1; an odd count ends at 1, an
    // even one at 0); period = decay in 0..1 (0: every flash swings fully; 1: the swing shrinks
    // linearly over the tween until only the final value is left). Within a flash, Flash moves at
    // a constant rate, InFlash accelerates, OutFlash decelerates and InOutFlash does both.
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
    // The tween follows its own animation curve, evaluated at the tween's normalised time.
    CustomCurve,
};

// The ease every new tween starts with.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The ease parameters a tween gets with each ease unless it is given its own.
struct EaseParameters {
    // Back: overshoot; Elastic: amplitude (below 1 reads as 1); Flash: flash count.
    float overshootOrAmplitude;
    // Elastic: period; Flash: decay.
    float period;
};

// The standard parameters of an ease: back overshoot 1.70158, elastic amplitude 1 with period 0.3
// (0.45 for in-out), 3 flashes without decay.
EaseParameters DefaultEaseParameters(Ease ease);

// The eased progress at time t (0..1) for every ease but CustomCurve, which reads as Linear here.
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period);

// The eased progress with the ease's standard parameters.
inline float EvaluateEase(Ease ease, float t) {
    EaseParameters p = DefaultEaseParameters(ease);
    return EvaluateEase(ease, t, p.overshootOrAmplitude, p.period);
}

}  // namespace engine
