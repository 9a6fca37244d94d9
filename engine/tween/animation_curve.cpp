/*
 * Stores key frames and interpolates a value between them. The constructors taking keys and the
 * keys setter sort through Sort, and AddKey inserts in place, so Evaluate can rely on time order
 * for its binary search.
 */
#include "engine/tween/animation_curve.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve() : keys_{Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)} {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { Sort(); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    float span = timeEnd - timeStart;
    // Points at the same time have no slope, so 0 avoids a division by zero. From (0, 0) to (2,
    // 10) the slope is 5.
    float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

void AnimationCurve::Sort() {
    // The stable sort leaves keys of equal time in the order given.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

std::size_t AnimationCurve::AddKey(const Keyframe& key) {
    // upper_bound places the new key after existing ones of the same time, in line with the stable
    // sort.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float time, const Keyframe& k) { return time < k.time; });
    // The index is taken before inserting: the insert may move the keys to new storage.
    const auto index = static_cast<std::size_t>(at - keys_.begin());
    keys_.insert(at, key);
    return index;
}

void AnimationCurve::keys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    Sort();
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails every ordered comparison and would slip past both end checks, so it is tested here
    // and reads as the first value.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key after the time; there is one before it, since the ends were handled above.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float span = k1.time - k0.time;
    if (!(span > 0.0f)) return k1.value;
    const float m0 = k0.outTangent;
    const float m1 = k1.inTangent;
    // A tangent that is not finite makes the segment a step: it holds the left value until the
    // next key.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    const float u = (time - k0.time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Tangents are slopes per unit of time, so the sum scales them by span to fit u in 0..1.
    // Between (0, 0) and (1, 1) with flat tangents, u = 0.25 leaves h01 alone: -0.03125 + 0.1875 =
    // 0.15625.
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return h00 * k0.value + h10 * span * m0 + h01 * k1.value + h11 * span * m1;
}

}  // namespace engine
