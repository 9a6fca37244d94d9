/*
 * Checks how the character's animation triggers are kept from piling up on the animator. The
 * component remembers the last trigger it played and clears it before setting the next, and two
 * further calls clear every trigger at once. The last test runs a coroutine that raises a bool for
 * one second, so it depends on stepped frames; the others look at the animator's parameters
 * without stepping.
 */
#include "game/player/character_animator.hpp"

#include <gtest/gtest.h>

#include "game/player/character_rig.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Zephyrcraft::CharacterAnimator;

class CharacterAnimatorTest : public testsupport::WorldFixture {
protected:
    // The three members build on each other and are initialised in the order declared: object, rig
    // with its animator, then the component that has to find that animator.
    engine::GameObject& model = world().CreateGameObject("Model");
    engine::Animator& animator = Zephyrcraft::CharacterRig::Build(model);
    CharacterAnimator& character = model.AddComponent<CharacterAnimator>();
};

TEST_F(CharacterAnimatorTest, OnlyTheLastTriggerStaysPending) {
    EXPECT_EQ(character.animator.Get(), &animator);
    // Set directly on the animator, yet cleared by the next call, because the component's
    // remembered trigger begins as the same name.
    animator.SetTrigger("Idle");
    character.TriggerToPlayAnimation("Jump");
    EXPECT_FALSE(animator.IsTriggerSet("Idle")) << "previousTrigger starts as Idle";
    EXPECT_TRUE(animator.IsTriggerSet("Jump"));
    character.TriggerToPlayAnimation("Jump");
    EXPECT_TRUE(animator.IsTriggerSet("Jump")) << "the same trigger twice stays set";
    EXPECT_EQ(character.previousTrigger, "Jump");
}

TEST_F(CharacterAnimatorTest, ResetLeavesOnlyIdleSet) {
    character.TriggerToPlayAnimation("JetCollectedAfterGear");
    // These two bypass the component, so its remembered trigger knows nothing of them; only a
    // reset of every trigger can clear them.
    animator.SetTrigger("IsGrounded");
    animator.SetTrigger("IsSlideInAir");
    character.ResetAllTrigger();
    character.TriggerToPlayAnimation("Idle");
    for (const auto& p : animator.GetParameters(engine::AnimatorParameterType::Trigger)) {
        EXPECT_EQ(p.value, p.name == "Idle") << p.name;
    }
}

TEST_F(CharacterAnimatorTest, AnimTriggerClearsEveryTriggerFirst) {
    animator.SetTrigger("Jump");
    animator.SetTrigger("IsGrounded");
    character.AnimTrigger("IsSlideInAir");
    for (const auto& p : animator.GetParameters(engine::AnimatorParameterType::Trigger)) {
        EXPECT_EQ(p.value, p.name == "IsSlideInAir") << p.name;
    }
}

TEST_F(CharacterAnimatorTest, SetAnimBoolPulsesTrueForOneSecondAndFalseClearsForGood) {
    character.StartCoroutine(character.SetAnimBool("IsUseBoost", true));
    EXPECT_TRUE(animator.GetBool("IsUseBoost"));
    // At 60 frames a second the pulse ends around frame 60. Checking after 59 and again after 61
    // leaves room for rounding in the timer.
    Step(59);
    EXPECT_TRUE(animator.GetBool("IsUseBoost"));
    Step(2);
    EXPECT_FALSE(animator.GetBool("IsUseBoost"));

    // False from true: cleared at once and left so after the second.
    character.SetAnimationBool("IsUseBoost", true);
    ASSERT_TRUE(animator.GetBool("IsUseBoost"));
    character.StartCoroutine(character.SetAnimBool("IsUseBoost", false));
    EXPECT_FALSE(animator.GetBool("IsUseBoost"));
    Step(61);
    EXPECT_FALSE(animator.GetBool("IsUseBoost"));
}

}  // namespace
