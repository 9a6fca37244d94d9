/*
 * Runs an engine::Animator on a two-part rig and checks which state its graph reaches and where
 * that puts the leg. BuildRig makes the parts first, gives their rest pose to the animator, then
 * adds parameters, states and transitions; the fixture does this afresh for each test. The tests
 * set parameters, call Step() and only then read the state or the leg's height, because the graph
 * moves during a step. The states differ in nothing but that height, so one number tells which
 * pose is showing.
 */
#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include "engine/anim/rig.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::AnimatorParameterType;
using engine::Pose;

// A small rig of a body and a leg on a graph of five triggers and one boolean, shaped like the
// ones games build.
engine::Animator& BuildRig(engine::GameObject& root) {
    auto box = engine::Mesh::Shared(engine::MeshShape::Box);
    const Pose rest = engine::Rig::Build(root, {{"Body", box, {0, 1, 0}}, {"LegLeft", box, {0, 0.5f, 0}, {0, 0, 0}, {0.2f, 1, 0.2f}}},
                                         std::make_shared<engine::Material>());
    auto& animator = root.AddComponent<engine::Animator>();
    animator.restPose(rest);
    for (const char* trigger : {"Idle", "Jump", "IsSlideInAir", "IsGrounded", "Cheer"})
        animator.AddParameter(trigger, AnimatorParameterType::Trigger);
    animator.AddParameter("IsUseBoost", AnimatorParameterType::Bool);
    // Makes a state's pose function. It ignores the time it is given, so each state holds still
    // and any movement seen comes from blending. A drop of 0.25 puts the leg at y = 0.25, while
    // the -0.1 of Jump lifts it to 0.6.
    auto leg = [](float drop) { return [drop](float) { return Pose{{{"LegLeft", {0, 0.5f - drop, 0}, {0, 0, 0}}}}; }; };
    animator.AddState("Idle", leg(0.0f));
    animator.AddState("Jump", leg(-0.1f));
    animator.AddState("SlideInAir", leg(0.05f));
    animator.AddState("UseJetpack", leg(0.1f));
    animator.AddState("Grounded", leg(0.25f));
    // An empty source name lets the transition start from any state. The last number is the blend
    // time in seconds.
    animator.AddTransition({"", "Idle", {{"Idle"}}, 0.2f});
    animator.AddTransition({"", "Jump", {{"Jump"}}, 0.1f});
    animator.AddTransition({"", "SlideInAir", {{"IsSlideInAir"}}, 0.2f});
    animator.AddTransition({"", "Grounded", {{"IsGrounded"}}, 0.12f});
    // These two name their source, so UseJetpack can be entered only from SlideInAir. They test a
    // boolean, which keeps its value when a transition fires, so the way back needs the opposite
    // value.
    animator.AddTransition({"SlideInAir", "UseJetpack", {{"IsUseBoost", true}}, 0.15f});
    animator.AddTransition({"UseJetpack", "SlideInAir", {{"IsUseBoost", false}}, 0.25f});
    return animator;
}

class Animators : public testsupport::WorldFixture {
protected:
    // model must stay declared before animator, whose initialiser builds the rig on it.
    engine::GameObject& model = world().CreateGameObject("Model");
    engine::Animator& animator = BuildRig(model);
};

TEST_F(Animators, TheRigsPartsAreNamedChildrenAtTheirRestPlacement) {
    auto* leg = model.transform().Find("LegLeft");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->parent(), &model.transform());
    EXPECT_FLOAT_EQ(leg->localPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(leg->localScale().x, 0.2f);
    auto* renderer = leg->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), model.transform().Find("Body")->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial())
        << "one material for the whole rig";
}

TEST_F(Animators, ParametersAreListedByKindAndUnknownNamesWarn) {
    EXPECT_EQ(animator.GetParameters(AnimatorParameterType::Trigger).size(), 5u);
    ASSERT_EQ(animator.GetParameters(AnimatorParameterType::Bool).size(), 1u);
    EXPECT_EQ(animator.GetParameters(AnimatorParameterType::Bool)[0].name, "IsUseBoost");
    // Each of the two calls logs one warning: the first name does not exist, the second exists but
    // is of the other kind.
    animator.SetTrigger("NoSuchTrigger");
    animator.SetBool("Jump", true);  // a trigger is not a boolean
    EXPECT_EQ(Messages(engine::LogType::Warning).size(), 2u);
    EXPECT_FALSE(animator.IsTriggerSet("Jump"));
}

TEST_F(Animators, TriggersMoveTheGraphAndAreConsumed) {
    // With no parameter set, one step leaves the graph in Idle, the first state added.
    Step();
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetTrigger("Jump");
    Step();
    EXPECT_EQ(animator.currentState(), "Jump");
    EXPECT_FALSE(animator.IsTriggerSet("Jump")) << "a fired transition consumes its trigger";
    // The graph has to be in SlideInAir before the boolean is set, since from Jump no transition
    // looks at IsUseBoost.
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
    // Set and reset fall between two steps, so the graph never sees the trigger.
    animator.SetTrigger("Idle");
    animator.ResetTrigger("Idle");
    Step();
    EXPECT_EQ(animator.currentState(), "Grounded") << "a reset trigger fires nothing";
}

TEST_F(Animators, PosesBlendOverTheTransitionTime) {
    // Lets the leg settle at Idle's height of 0.5 before the change is measured.
    Step(10);
    auto* leg = model.transform().Find("LegLeft");
    ASSERT_NE(leg, nullptr);
    float idle = leg->localPosition().y;
    animator.SetTrigger("IsGrounded");  // legs drop by 0.25 over 0.12 s
    Step();
    float during = leg->localPosition().y;
    Step(10);
    float after = leg->localPosition().y;
    // Grounded holds the leg at 0.25, so a settled leg is below 0.5 - 0.2 = 0.3. The checks rely
    // on a step being shorter than the 0.12 s blend and on ten steps getting the leg below 0.3.
    EXPECT_LT(after, idle - 0.2f);
    EXPECT_LT(during, idle);
    EXPECT_GT(during, after) << "the first frame of the change is between the two poses";
}

}  // namespace
