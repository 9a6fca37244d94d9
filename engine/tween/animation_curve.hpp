#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/tween/keyframe.hpp"

namespace engine {

// A curve through key frames, cubic Hermite between neighbouring keys (each segment uses the
// left key's out-tangent and the right key's in-tangent), constant before the first key and after
// the last. Used as a custom ease: the tween reads it at its normalised time 0..1.
class AnimationCurve {
public:
    // The standard curve: (0, 0) to (1, 1) with flat tangents, which eases in and out.
    AnimationCurve();
    // The keys in any order; they are kept sorted by time. No keys reads as 0 everywhere.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // A straight line between two points (tangents equal to its slope).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // An S-curve between two points (flat tangents).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // The curve's value at a time.
    float Evaluate(float time) const;

    // The keys, sorted by time.
    const std::vector<Keyframe>& keys() const { return keys_; }
    std::size_t length() const { return keys_.size(); }
    // Adds a key in time order and gives its index.
    std::size_t AddKey(const Keyframe& key);
    // Replaces every key.
    void keys(std::vector<Keyframe> keys);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    void Sort();

    std::vector<Keyframe> keys_;
};

}  // namespace engine
