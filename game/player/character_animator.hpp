#pragma once

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/coroutine.hpp"
#include "engine/core/object.hpp"

namespace Zephyrcraft {

// Sits on the character's model and drives its animator through named triggers, so that only one
// trigger the game set is pending at a time.
class CharacterAnimator : public engine::Component {
public:
    // The animator on the same object; the player controller sets "IsUseBoost" through it directly.
    engine::Ref<engine::Animator> animator;
    std::string previousTrigger = "Idle";
    std::vector<std::string> triggerList{"Idle", "Jump", "IsGrounded", "IsSlideInAir"};

    // Clears the trigger set last, sets a_trigger and remembers it.
    void TriggerToPlayAnimation(const std::string& a_trigger);
    // Clears every trigger parameter of the animator, then sets triggerName.
    void AnimTrigger(const std::string& triggerName);
    // Clears each trigger of triggerList, in order.
    void ResetAllTrigger();
    // Sets a boolean; when it was set true, sets it false again a second later.
    engine::Coroutine SetAnimBool(std::string a_Name, bool a_Value);
    void SetAnimationBool(const std::string& a_Name, bool a_Value);

protected:
    void Awake() override;
};

}  // namespace Zephyrcraft
