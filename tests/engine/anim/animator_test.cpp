#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include "engine/anim/character_rig.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::AnimatorParameterType;

class Animators : public testsupport::WorldFixture {
protected:
    engine::GameObject& model = world().CreateGameObject("Model");
    engine::Animator& animator = engine::CharacterRig::Build(model);
};

TEST_F(Animators, ParametersAreListedByKindAndUnknownNamesWarn) {
    EXPECT_EQ(animator.GetParameters(AnimatorParameterType::Trigger).size(), 5u);
    ASSERT_EQ(animator.GetParameters(AnimatorParameterType::Bool).size(), 1u);
    EXPECT_EQ(animator.GetParameters(AnimatorParameterType::Bool)[0].name, "IsUseBoost");
    animator.SetTrigger("NoSuchTrigger");
    animator.SetBool("Jump", true);  // a trigger is not a boolean
    EXPECT_EQ(Messages(engine::LogType::Warning).size(), 2u);
    EXPECT_FALSE(animator.IsTriggerSet("Jump"));
}

TEST_F(Animators, TriggersMoveTheGraphAndAreConsumed) {
    Step();
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetTrigger("Jump");
    Step();
    EXPECT_EQ(animator.currentState(), "Jump");
    EXPECT_FALSE(animator.IsTriggerSet("Jump")) << "a fired transition consumes its trigger";
    animator.SetTrigger("IsSlideInAir");
    Step();
    animator.SetBool("IsUseBoost", true);
    Step();
    EXPECT_EQ(animator.currentState(), "UseJetpack");
    animator.SetBool("IsUseBoost", false);
    Step();
    EXPECT_EQ(animator.currentState(), "SlideInAir");
    animator.SetTrigger("IsGrounded");
    Step();
    EXPECT_EQ(animator.currentState(), "Grounded");
    animator.SetTrigger("Idle");
    animator.ResetTrigger("Idle");
    Step();
    EXPECT_EQ(animator.currentState(), "Grounded") << "a reset trigger fires nothing";
}

TEST_F(Animators, PosesBlendOverTheTransitionTime) {
    Step(10);
    auto* leg = model.transform().Find("LegLeft");
    ASSERT_NE(leg, nullptr);
    float idle = leg->localPosition().y;
    animator.SetTrigger("IsGrounded");  // legs drop by 0.25 over 0.12 s
    Step();
    float during = leg->localPosition().y;
    Step(10);
    float after = leg->localPosition().y;
    EXPECT_LT(after, idle - 0.2f);
    EXPECT_LT(during, idle);
    EXPECT_GT(during, after) << "the first frame of the change is between the two poses";
}

}  // namespace
