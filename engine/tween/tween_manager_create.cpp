// Making tweens: a record of each kind with what it will need at its start (end value, rotation
// mode, punch and shake shapes, the accessor it drives), registered under its target. Text tweens
// are made in tween_manager_text.cpp, sequences in tween_manager_sequences.cpp.

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

using namespace tween_detail;

// Each function takes a slot from Create, stores the caller's inputs in it unchanged and returns a
// handle; nothing is computed from them here. Tweens on an Object are also passed to Register,
// which accessor tweens skip. The slot is filled only after Create returns, since its number is
// not known before.
Tween TweenManager::CreateValue(TweenProperty property, Object& target, const TweenValue& end, float duration) {
    std::uint32_t slot = Create(Kind::Value, property, target, duration);
    std::copy(end.lanes, end.lanes + 4, slots_[slot].endInput);
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreateRotation(TweenProperty property, Object& target, const Vector3& eulerEnd, float duration,
                                   RotateMode mode) {
    std::uint32_t slot = Create(Kind::Rotation, property, target, duration);
    Slot& s = slots_[slot];
    // The angles are kept as a plain vector with the fourth lane zero, not as a quaternion.
    PutV3(s.endInput, eulerEnd);
    s.rotateMode = mode;
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreatePunch(TweenProperty property, Object& target, const Vector3& punch, float duration,
                                int vibrato, float elasticity) {
    std::uint32_t slot = Create(Kind::Punch, property, target, duration);
    Slot& s = slots_[slot];
    PutV3(s.endInput, punch);
    s.vibrato = vibrato;
    // This field is shared between kinds: elasticity for a punch, randomness for a shake.
    s.shapeParameter = elasticity;
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreateShake(TweenProperty property, Object& target, const Vector3& strength, float duration,
                                int vibrato, float randomness, bool fadeOut) {
    std::uint32_t slot = Create(Kind::Shake, property, target, duration);
    Slot& s = slots_[slot];
    PutV3(s.endInput, strength);
    s.vibrato = vibrato;
    s.shapeParameter = randomness;
    s.fadeOut = fadeOut;
    Register(slot, &target);
    return HandleOf(slot);
}

Tween TweenManager::CreateAccessor(TweenAccessor::Getter getter, TweenAccessor::Setter setter, const TweenValue& end,
                                   float duration) {
    // Allocated on the heap so that its address stays the same when ownership moves into the slot
    // below; the reference given to Create would otherwise point at a local.
    auto accessor = std::make_unique<TweenAccessor>(std::move(getter), std::move(setter));
    std::uint32_t slot = Create(Kind::Value, TweenProperty::Accessor, *accessor, duration);
    Slot& s = slots_[slot];
    // From here the record owns the accessor.
    s.accessor = std::move(accessor);
    std::copy(end.lanes, end.lanes + 4, s.endInput);
    return HandleOf(slot);
}

}  // namespace engine
