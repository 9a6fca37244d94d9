/*
 * Passes triggers and bools to the Animator that Awake looks up; without one, the calls change
 * nothing.
 */
#include "game/player/character_animator.hpp"

#include "engine/core/game_object.hpp"

namespace Zephyrcraft {

void CharacterAnimator::Awake() { animator = GetComponent<engine::Animator>(); }

void CharacterAnimator::TriggerToPlayAnimation(const std::string& a_trigger) {
    engine::Animator* a = animator.Get();
    if (!a) return;
    // Clears the last trigger set by this method, which may still be pending and could otherwise
    // fire after the new one.
    a->ResetTrigger(previousTrigger);
    a->SetTrigger(a_trigger);
    previousTrigger = a_trigger;
}

void CharacterAnimator::AnimTrigger(const std::string& triggerName) {
    engine::Animator* a = animator.Get();
    if (!a) return;
    for (const auto& parameter : a->GetParameters(engine::AnimatorParameterType::Trigger)) a->ResetTrigger(parameter.name);
    a->SetTrigger(triggerName);
}

void CharacterAnimator::ResetAllTrigger() {
    engine::Animator* a = animator.Get();
    if (!a) return;
    for (const auto& trigger : triggerList) a->ResetTrigger(trigger);
}

// The name is taken by value because it is needed again after the wait, when a caller's temporary
// would be gone. True lasts one second; false is simply set.
engine::Coroutine CharacterAnimator::SetAnimBool(std::string a_Name, bool a_Value) {
    SetAnimationBool(a_Name, a_Value);
    co_await engine::WaitSeconds{1.0f};
    if (a_Value) SetAnimationBool(a_Name, false);
}

void CharacterAnimator::SetAnimationBool(const std::string& a_Name, bool a_Value) {
    if (engine::Animator* a = animator.Get()) a->SetBool(a_Name, a_Value);
}

}  // namespace Zephyrcraft
