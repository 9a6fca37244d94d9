// A tween's values: the start read from its target when it starts (From and ChangeValues set theirs
// in tween_manager_settings.cpp), its duration when speed-based, the start moved on by incremental
// loops, and the eased value written to the target for lanes, rotations, punches and shakes (the
// shake's points are made here too). Text is typed out in tween_manager_text.cpp.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

using namespace tween_detail;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Dropping the low 8 bits of a 32-bit draw leaves 24, which a float holds exactly, so the result
// cannot round up to 1: the largest is 16777215 / 16777216.
float RandomUnit(std::uint32_t& state) { return static_cast<float>(NextRandom(state) >> 8) * (1.0f / 16777216.0f); }

// A rotation applied n times, by its angle about its axis.
Quaternion Power(const Quaternion& rotation, float n) {
    float angle = glm::angle(rotation);
    // A rotation of almost no angle has no dependable axis, so its power is the identity (w comes
    // first in this constructor). Written as a negated test, it also catches a NaN angle.
    if (!(angle > 1e-6f)) return Quaternion(1, 0, 0, 0);
    // The angle is scaled as a plain number, so whole turns add up: 90 degrees with n = 3 gives
    // 270 about the same axis.
    return glm::angleAxis(angle * n, glm::axis(rotation));
}

// The punch's offset along its vector at progress t: vibrato oscillations whose first swing reaches
// the full punch, the backward swings scaled by the elasticity, the whole fading out to rest.
float PunchWave(float t, int vibrato, float elasticity) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A vibrato of zero or less counts as one swing, which also keeps the division for the first
    // peak away from zero.
    const float swings = static_cast<float>(std::max(1, vibrato));
    float wave = std::sin(2.0f * kPi * swings * t);
    // Only the backward half of each swing is scaled: elasticity 0 flattens it, 1 leaves it as
    // strong as the forward half. NaN is replaced first because std::clamp would let it through.
    if (wave < 0.0f) wave *= std::clamp(std::isnan(elasticity) ? 0.0f : elasticity, 0.0f, 1.0f);
    const float firstPeak = 1.0f / (4.0f * swings);
    // Full strength is held up to the first peak, then falls in a straight line to 0 at t = 1.
    // With one swing the peak is at 0.25, and the trough at 0.75 has an envelope of 0.25 / 0.75, a
    // third. The first peak is at most 0.25, so the divisor stays at 0.75 or more.
    const float envelope = t <= firstPeak ? 1.0f : (1.0f - t) / (1.0f - firstPeak);
    return wave * envelope;
}

}  // namespace

// Fills points with segments + 1 offsets, of which the first and last stay zero, so the shake
// starts and ends at rest even without the fade. The random state is taken by value: the same
// arguments and seed give the same points.
void TweenManager::ShakeData::Generate(const Vector3& strength, int vibrato, float randomness, bool fadeOut,
                                       bool planar, std::uint32_t random) {
    // Two segments are the least that leave a point between the two resting ends.
    const int segments = std::max(2, vibrato);
    randomness = std::clamp(std::isnan(randomness) ? 0.0f : randomness, 0.0f, 180.0f);
    const float spread = glm::radians(randomness);
    int axes[3];
    int count = 0;
    for (int a = 0; a < (planar ? 2 : 3); ++a) {
        // An axis without strength is left out, so the unit direction is spent on the axes that do
        // shake. With no axis left, every point stays zero. A planar shake ignores z altogether.
        if (strength[a] != 0.0f) axes[count++] = a;
    }
    points.assign(static_cast<std::size_t>(segments) + 1, Vector3(0.0f));
    Vector3 direction(0.0f);
    float angle = RandomUnit(random) * 2.0f * kPi;
    for (int k = 1; k < segments; ++k) {
        Vector3 d(0.0f);
        if (count == 1) {
            // One axis: back and forth, the reach varied by the randomness.
            float sign = (k % 2 == 1) ? 1.0f : -1.0f;
            // The reach is only ever shortened: randomness 180 leaves more than half of it, 90
            // more than three quarters, 0 all of it.
            d[axes[0]] = sign * (1.0f - RandomUnit(random) * randomness / 360.0f);
        } else if (count == 2) {
            // The first point keeps the random starting angle. Each later one turns half a circle,
            // give or take the spread, so randomness 0 swings back and forth along one line.
            if (k > 1) angle += kPi + (RandomUnit(random) * 2.0f - 1.0f) * spread;
            d[axes[0]] = std::cos(angle);
            d[axes[1]] = std::sin(angle);
        } else if (count == 3) {
            if (k == 1) {
                // An even draw of z together with an even angle spreads the first direction evenly
                // over the sphere. The max below keeps a rounding error from reaching the square
                // root as a negative number.
                float z = RandomUnit(random) * 2.0f - 1.0f;
                float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                d = {r * std::cos(angle), r * std::sin(angle), z};
            } else {
                // Turn the reverse of the last direction by up to the randomness about a random
                // axis at right angles to it.
                Vector3 back = -direction;
                // The helper must not be nearly parallel to back, or the cross product shrinks
                // towards zero and cannot be normalized.
                Vector3 helper = std::fabs(back.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
                Vector3 side = glm::normalize(glm::cross(back, helper));
                Vector3 up = glm::cross(back, side);
                float around = RandomUnit(random) * 2.0f * kPi;
                Vector3 axis = side * std::cos(around) + up * std::sin(around);
                // The axis is at right angles to back, so the whole drawn angle counts as
                // deviation, and the length stays one.
                d = glm::angleAxis(RandomUnit(random) * spread, axis) * back;
            }
            // Kept before strength and reach are applied, because the next step needs a unit
            // direction to reverse.
            direction = d;
        }
        // With ten segments the fade gives 0.9 at the first moving point and 0.1 at the last.
        float reach = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(segments) : 1.0f;
        points[static_cast<std::size_t>(k)] = strength * d * reach;
    }
}

// Makes the tween ready to render: reads the target and works out start and change unless they are
// already known, then settles the duration and the loop state. Returns false when the target is
// gone, with the tween still marked unstarted.
bool TweenManager::Startup(std::size_t dense) {
    const std::uint32_t slot = timing_[dense].slot;
    Object* target = hot_[dense].token->object;
    if (!target) return false;
    if (!slots_[slot].valuesKnown) {
        float current[4] = {0, 0, 0, 0};
        const Kind kind = timing_[dense].kind;
        if (kind != Kind::Text && kind != Kind::Sequence) Read(hot_[dense].property, *target, current);
        // A getter may have made tweens; take the references only now.
        Hot& h = hot_[dense];
        Slot& s = slots_[slot];
        const float* in = s.endInput;
        switch (kind) {
            case Kind::Value: {
                // Lanes beyond those the property uses get no change, so they add nothing to
                // Distance and are rendered as they were read.
                const int lanes = h.property == TweenProperty::Accessor ? 4 : Lanes(h.property);
                for (int k = 0; k < 4; ++k) {
                    h.start[k] = current[k];
                    // From a current value of 2, an input of 5 means a change of 5 when relative
                    // and of 3 otherwise.
                    h.change[k] = k >= lanes ? 0.0f : (s.relative ? in[k] : in[k] - current[k]);
                }
                break;
            }
            case Kind::Rotation: {
                const Quaternion now = Q(current);
                switch (s.rotateMode) {
                    case RotateMode::Shortest: {
                        Quaternion end = s.relative ? EulerToQuaternion(QuaternionToEuler(now) + V3(in))
                                                    : EulerToQuaternion(V3(in));
                        PutQ(h.start, now);
                        // In this mode change holds the end rotation itself, not a difference.
                        // Distance and Render both rely on that.
                        PutQ(h.change, end);
                        break;
                    }
                    case RotateMode::Full: {
                        // Euler angles are kept instead of quaternions so that a turn of more than
                        // half a circle survives. It also lets SyncLoop move the start by plain
                        // addition.
                        Vector3 from = QuaternionToEuler(now);
                        Vector3 to = s.relative ? from + V3(in) : V3(in);
                        PutV3(h.start, from);
                        PutV3(h.change, to - from);
                        break;
                    }
                    case RotateMode::WorldAxisAdd:
                    case RotateMode::LocalAxisAdd:
                        // The input is the rotation to add whether or not the tween is relative.
                        PutQ(h.start, now);
                        PutV3(h.change, V3(in));
                        break;
                }
                break;
            }
            case Kind::Punch:
            case Kind::Shake:
                // All four lanes are copied because a rotation's start is a quaternion, while the
                // offset needs only three.
                std::copy(current, current + 4, h.start);
                PutV3(h.change, V3(in));
                if (kind == Kind::Shake) {
                    s.shake = std::make_unique<ShakeData>();
                    // The seed moves on for each shake, so successive shakes get different points.
                    // Setting the low bit keeps the state handed over from being zero.
                    seed_ = seed_ * 1664525u + 1013904223u;
                    const bool planar = Lanes(h.property) == 2;
                    s.shake->Generate(V3(in), s.vibrato, s.shapeParameter, s.fadeOut, planar, seed_ | 1u);
                }
                break;
            case Kind::Text: {
                TextData& d = *s.text;
                d.from = d.hook->read(*target);
                d.to = d.input;
                if (s.relative) d.prefix = d.from;
                d.Prepare();
                break;
            }
            case Kind::Sequence: break;
        }
        // The untouched start is kept apart because SyncLoop overwrites h.start from it on
        // incremental loops.
        std::copy(h.start, h.start + 4, s.baseStart);
        s.valuesKnown = true;
    }
    hot_[dense].flags &= ~kUnstarted;
    // Comes after the values, since the duration is derived from start and change. It runs for
    // values set beforehand too.
    ApplySpeed(dense);
    SyncLoop(dense);
    return true;
}

// The length of the path in the unit the speed is given in: lane units, degrees for the shortest
// rotation, or visible characters for text. Punches, shakes and sequences have none, so being
// speed-based gives them a duration of 0.
float TweenManager::Distance(std::size_t dense) const {
    const Hot& h = hot_[dense];
    const Slot& s = slots_[timing_[dense].slot];
    switch (timing_[dense].kind) {
        case Kind::Value: {
            float sum = 0.0f;
            for (float c : h.change) sum += c * c;
            return std::sqrt(sum);
        }
        case Kind::Rotation:
            if (s.rotateMode == RotateMode::Shortest) {
                // A quaternion and its negative are the same rotation, so the sign is dropped to
                // measure the shorter way. The min below keeps rounding from pushing acos out of
                // its domain. A dot of 0.7071 gives about 90 degrees.
                float dot = std::fabs(glm::dot(Q(h.start), Q(h.change)));
                return glm::degrees(2.0f * std::acos(std::min(1.0f, dot)));
            }
            return glm::length(V3(h.change));
        case Kind::Text: return s.text ? static_cast<float>(s.text->visible) : 0.0f;
        default: return 0.0f;
    }
}

void TweenManager::ApplySpeed(std::size_t dense) {
    const Slot& s = slots_[timing_[dense].slot];
    if (!s.speedBased || !s.valuesKnown) return;
    // A distance of 10 at speed 5 lasts 2. Without a positive speed the duration is 0, which
    // Render treats as already at the end.
    hot_[dense].duration = s.speed > 0.0f ? Distance(dense) / s.speed : 0.0f;
}

// Derives the mirror flag and the start from the loop number alone, so it can be repeated, or
// called after a jump in either direction, without drift.
void TweenManager::SyncLoop(std::size_t dense) {
    Hot& h = hot_[dense];
    const Timing& tm = timing_[dense];
    SetFlag(h.flags, kMirror, tm.loopType == LoopType::Yoyo && (tm.loop & 1));
    const Slot& s = slots_[tm.slot];
    // Only these starts can be moved by adding lanes. The quaternion modes get their incremental
    // loops in Render instead.
    const bool lanesStart =
        tm.kind == Kind::Value || (tm.kind == Kind::Rotation && s.rotateMode == RotateMode::Full);
    if (!s.valuesKnown || !lanesStart) return;
    const float loops = tm.loopType == LoopType::Incremental ? static_cast<float>(tm.loop) : 0.0f;
    // With a base of 2, a change of 3 and loop 2 the start becomes 8. Any other loop type puts the
    // base start back.
    for (int k = 0; k < 4; ++k) h.start[k] = s.baseStart[k] + h.change[k] * loops;
}

float TweenManager::Eased(std::size_t dense, float t) const {
    const Hot& h = hot_[dense];
    if (h.ease == Ease::CustomCurve) {
        const auto& curve = slots_[timing_[dense].slot].curve;
        return curve ? curve->Evaluate(t) : t;
    }
    return EvaluateEase(h.ease, t, h.easeA, h.easeB);
}

void TweenManager::Render(std::size_t dense) {
    const Timing& tm = timing_[dense];
    if (tm.kind == Kind::Sequence) return;
    Hot& h = hot_[dense];
    Object* target = h.token->object;
    const Slot& s = slots_[tm.slot];
    if (!target || !s.valuesKnown) return;
    // A tween without duration shows its end, which also avoids dividing by zero.
    float p = h.duration > 0.0f ? std::clamp(position_[dense] / h.duration, 0.0f, 1.0f) : 1.0f;
    // Mirrored before easing, so a yoyo's way back retraces the same curve in reverse.
    if (h.flags & kMirror) p = 1.0f - p;
    const float e = Eased(dense, p);
    float v[4];
    switch (tm.kind) {
        case Kind::Value:
            for (int k = 0; k < 4; ++k) v[k] = h.start[k] + h.change[k] * e;
            break;
        case Kind::Rotation: {
            const bool incremental = tm.loopType == LoopType::Incremental;
            // Finished loops count as whole changes: halfway through loop 2, the axis modes have
            // turned by 2.5 times the change.
            const float f = e + (incremental ? static_cast<float>(tm.loop) : 0.0f);
            Quaternion q;
            switch (s.rotateMode) {
                case RotateMode::Shortest: {
                    const Quaternion from = Q(h.start), to = Q(h.change);
                    q = glm::slerp(from, to, e);
                    // The rotation of one loop, raised to the number of finished loops, is applied
                    // on top of the current one. For 0 to 90 degrees at e = 0.5 in loop 2, that is
                    // 45 plus 180.
                    if (incremental && tm.loop > 0) q = Power(to * glm::inverse(from), static_cast<float>(tm.loop)) * q;
                    break;
                }
                case RotateMode::Full: q = EulerToQuaternion(V3(h.start) + V3(h.change) * e); break;
                case RotateMode::WorldAxisAdd: q = EulerToQuaternion(V3(h.change) * f) * Q(h.start); break;
                case RotateMode::LocalAxisAdd: q = Q(h.start) * EulerToQuaternion(V3(h.change) * f); break;
            }
            PutQ(v, q);
            // Returns before the snapping below, since rounding quaternion lanes would ruin the
            // rotation.
            Write(h.property, *target, v);
            return;
        }
        case Kind::Punch:
        case Kind::Shake: {
            const Vector3 offset = tm.kind == Kind::Punch ? V3(h.change) * PunchWave(e, s.vibrato, s.shapeParameter)
                                                          : s.shake->At(e);
            if (IsRotationProperty(h.property)) {
                // Multiplied on the right, the offset turns about the axes of the starting
                // rotation.
                PutQ(v, Q(h.start) * EulerToQuaternion(offset));
                Write(h.property, *target, v);
                return;
            }
            for (int k = 0; k < 4; ++k) v[k] = h.start[k] + (k < 3 ? offset[k] : 0.0f);
            break;
        }
        case Kind::Text: RenderText(dense, e); return;
        case Kind::Sequence: return;
    }
    if (h.flags & kSnap) {
        // Only the written copy is rounded; start and change keep their fractions, so no error
        // builds up. Halves go away from zero: 2.5 becomes 3.
        for (float& lane : v) lane = std::round(lane);
    }
    Write(h.property, *target, v);
}

}  // namespace engine
