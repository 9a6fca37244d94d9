#pragma once

// What the parts of TweenManager share, internal to the tweening library: the small helpers on a
// record's flags and lanes, the data of the kinds of tween that carry more than lanes (text, shake,
// sequence), and the record lookups every part calls often enough to want them inline.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/tween/tween_manager.hpp"

namespace engine {

namespace tween_detail {

// Sets or clears one bit of a tween's flags.
inline void SetFlag(std::uint16_t& flags, std::uint16_t bit, bool on) {
    if (on)
        flags |= bit;
    else
        flags &= static_cast<std::uint16_t>(~bit);
}

inline bool IsTransformProperty(TweenProperty property) {
    return property >= TweenProperty::TransformPosition && property <= TweenProperty::TransformLocalRotation;
}

// Runs a callback; what it throws is logged, never let through into the frame loop.
inline void Invoke(const TweenCallback& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Debug::LogException(error);
    } catch (...) {
        Debug::LogError("A tween callback threw something that is not an exception");
    }
}

// A record's four lanes read and written as a vector (the fourth lane zero) or a quaternion.
inline Vector3 V3(const float* l) { return {l[0], l[1], l[2]}; }
inline Quaternion Q(const float* l) { return Quaternion(l[3], l[0], l[1], l[2]); }
inline void PutV3(float* l, const Vector3& v) {
    l[0] = v.x;
    l[1] = v.y;
    l[2] = v.z;
    l[3] = 0.0f;
}
inline void PutQ(float* l, const Quaternion& q) {
    l[0] = q.x;
    l[1] = q.y;
    l[2] = q.z;
    l[3] = q.w;
}

inline std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace tween_detail

// ---- per-kind data (text: tween_manager_text.cpp; shake: tween_manager_values.cpp) ------------

struct TweenManager::TextData {
    struct Piece {
        std::uint32_t begin;
        std::uint32_t length;
        bool tag;
    };
    const TweenTextHook* hook = nullptr;  // how the target's string is read and written
    std::string input;                    // the text as given
    std::string from;                     // what shows before typing
    std::string to;                       // what is typed out
    std::string prefix;                   // kept in front (relative tweens)
    bool rich = false;
    ScrambleMode mode = ScrambleMode::None;
    std::vector<std::string> customChars;
    std::vector<Piece> pieces;
    std::vector<std::uint32_t> fromStarts;
    std::size_t visible = 0;
    std::size_t lastCount = static_cast<std::size_t>(-1);
    std::uint32_t random = 1;
    std::string buffer;

    // Splits the text to type into characters and whole tags, and finds where the old text's
    // characters begin.
    void Prepare();
    // Appends one random character of the scramble set.
    void AppendScramble();
};

struct TweenManager::ShakeData {
    std::vector<Vector3> points;  // first and last at rest

    Vector3 At(float t) const {
        const std::size_t segments = points.size() - 1;
        const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
        const std::size_t k = std::min(static_cast<std::size_t>(scaled), segments - 1);
        const float f = scaled - static_cast<float>(k);
        return points[k] + (points[k + 1] - points[k]) * f;
    }

    // The points of a shake of that strength, random from the seed.
    void Generate(const Vector3& strength, int vibrato, float randomness, bool fadeOut, bool planar,
                  std::uint32_t random);
};

struct TweenManager::SequenceData {
    struct Item {
        float at;
        float length;
        std::uint32_t child;  // kNone for callbacks and for tweens killed since
        std::uint32_t generation;
        TweenCallback callback;
    };
    std::vector<Item> items;
    float duration = 0.0f;
    float lastAt = 0.0f;
    float last = -1.0f;  // the timeline position the children were last brought to; -1 before the start
    bool locked = false;
};

// ---- record lookups ---------------------------------------------------------------------------

inline std::uint32_t TweenManager::Resolve(const Tween& tween) const {
    if (tween.manager_ != serial_ || tween.slot_ >= slots_.size()) return kNone;
    const Slot& s = slots_[tween.slot_];
    return s.live && s.generation == tween.generation_ ? tween.slot_ : kNone;
}

inline Tween TweenManager::HandleOf(std::uint32_t slot) const { return Tween(serial_, slot, slots_[slot].generation); }

inline bool TweenManager::Alive(std::size_t dense) const {
    const Hot& h = hot_[dense];
    return h.token->object && (!(h.flags & kOwned) || timing_[dense].owner->object);
}

inline bool TweenManager::Same(std::uint32_t slot, std::uint32_t generation, std::uint32_t serial) const {
    const Slot& s = slots_[slot];
    return s.live && s.generation == generation && s.serial == serial;
}

}  // namespace engine
