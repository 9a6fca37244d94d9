/*
 * Tests the character's model and the blob shadow beneath it. The rig is built from named mesh
 * parts under one object, with an animator whose triggers and boost flag choose the state. The
 * shadow is a separate object that follows the model each frame, lying on the surface below or,
 * where there is none, at a height of its own. Changes show only after a Step, so each test sets
 * something, runs a frame and then looks.
 */
#include "game/player/character_rig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.hpp"

#include <string>

#include "engine/core/transform.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "game/player/move_blob_shadow.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Zephyrcraft::CharacterRig;

class CharacterRigTest : public testsupport::WorldFixture {
protected:
    // The order of these two members matters: Build fills the model, which must exist by then.
    engine::GameObject& model = world().CreateGameObject("Model");
    engine::Animator& animator = CharacterRig::Build(model);
};

TEST_F(CharacterRigTest, PartsStandAboutAPersonTallWithTheGamesParameters) {
    // Start values beyond any real height, so the first part replaces both.
    float top = -1e9f, bottom = 1e9f;
    for (const char* name : CharacterRig::kParts) {
        SCOPED_TRACE(name);
        engine::Transform* part = model.transform().Find(name);
        ASSERT_NE(part, nullptr);
        auto* renderer = part->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const engine::Bounds b = renderer->mesh().bounds();
        // Mesh bounds are relative to the part, so its local position is added to get a height
        // within the model.
        top = std::max(top, part->localPosition().y + b.max().y);
        bottom = std::min(bottom, part->localPosition().y + b.min().y);
    }
    EXPECT_NEAR(bottom, 0.0f, 0.02f) << "feet on the ground";
    EXPECT_GT(top, 1.7f);
    EXPECT_LT(top, 2.0f);
    // One for each trigger fired in the next test.
    EXPECT_EQ(animator.GetParameters(engine::AnimatorParameterType::Trigger).size(), 5u);
    EXPECT_TRUE(animator.GetBool("IsUseBoost") == false);
}

TEST_F(CharacterRigTest, TriggersMoveItThroughItsStates) {
    // The first frame brings the animator into its starting state.
    Step();
    EXPECT_EQ(animator.currentState(), "Idle");
    // The steps form a chain, each starting in the state the last one reached, so their order is
    // part of the test.
    for (auto [trigger, state] : {std::pair{"Jump", "Jump"}, {"IsSlideInAir", "SlideInAir"}, {"IsGrounded", "Grounded"},
                                   {"JetCollectedAfterGear", "Celebrate"}, {"Idle", "Idle"}}) {
        animator.SetTrigger(trigger);
        Step();
        EXPECT_EQ(animator.currentState(), state) << trigger;
    }
    animator.SetTrigger("IsSlideInAir");
    Step();
    // Boost is a flag and not a trigger; it is raised here while the character slides in the air.
    animator.SetBool("IsUseBoost", true);
    Step();
    EXPECT_EQ(animator.currentState(), "UseJetpack");
}

TEST_F(CharacterRigTest, BlobShadowLiesOnTheSurfaceBelowAndFadesWithHeight) {
    // A floor whose top is at y 2, and a slope turned 30 degrees round x further on.
    engine::GameObject& floor = world().CreateGameObject("Floor");
    // The box is 1 high about its centre, so its top is at 1.5 + 0.5 = 2.
    floor.transform().position({0.0f, 1.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().size({20.0f, 1.0f, 20.0f});
    engine::GameObject& slope = world().CreateGameObject("Slope");
    slope.transform().position({0.0f, 0.0f, 100.0f});
    slope.transform().eulerAngles({30.0f, 0.0f, 0.0f});
    slope.AddComponent<engine::BoxCollider>().size({20.0f, 1.0f, 20.0f});
    // Its own height of 50 is far from the floor, so a shadow found near 2 must have been placed
    // by the surface below.
    engine::GameObject& shadow = Zephyrcraft::MoveBlobShadow::CreateShadow(world(), 1.5f, 50.0f);
    shadow.AddComponent<Zephyrcraft::MoveBlobShadow>().player = &model;
    const auto* renderer = shadow.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Read before the first frame fades it, as the measure for the cases.
    const float fullAlpha = renderer->sharedMaterial()->color().a;
    struct Case {
        float height;  // above the floor's top
        float alpha;   // of the full shadow
    };
    // The shadow fades evenly over 24 units: at 12 half is left, at 0.5 about 0.98, and at 30 it
    // stays at 0 and does not go negative.
    for (const Case& c : {Case{0.5f, 1.0f - 0.5f / 24.0f}, Case{12.0f, 0.5f}, Case{30.0f, 0.0f}}) {
        SCOPED_TRACE(c.height);
        model.transform().position({1.0f, 2.0f + c.height, 3.0f});
        Step();
        const engine::Vector3 at = shadow.transform().position();
        EXPECT_NEAR(at.x, 1.0f, 1e-4f);
        EXPECT_NEAR(at.y, 2.0f + Zephyrcraft::MoveBlobShadow::kLift, 1e-3f) << "on the floor, not at its own height";
        EXPECT_NEAR(at.z, 3.0f, 1e-4f);
        EXPECT_NEAR(renderer->sharedMaterial()->color().a, fullAlpha * c.alpha, 1e-3f);
    }
    // Over the slope it lies along it.
    model.transform().position({0.0f, 10.0f, 100.0f});
    Step();
    // The shadow's own up direction; the arc cosine of its y is the tilt from upright, which must
    // match the slope's 30 degrees. The clamp keeps a rounding error just past 1 from giving NaN.
    const engine::Vector3 up = shadow.transform().rotation() * engine::Vector3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f))), 30.0f, 0.1f);
}

TEST_F(CharacterRigTest, BlobShadowFollowsOverTheGroundAtItsOwnHeight) {
    // This world has no collider, so the shadow keeps the 0.05 given here, however high the model
    // is.
    engine::GameObject& shadow = Zephyrcraft::MoveBlobShadow::CreateShadow(world(), 1.5f, 0.05f);
    auto& follow = shadow.AddComponent<Zephyrcraft::MoveBlobShadow>();
    follow.player = &model;
    model.transform().position({3.0f, 7.0f, 40.0f});
    Step();
    const engine::Vector3 at = shadow.transform().position();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 0.05f);
    EXPECT_FLOAT_EQ(at.z, 40.0f);
    const auto* renderer = shadow.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->sharedMaterial()->transparent());
    EXPECT_FALSE(renderer->sharedMaterial()->lit());
    // Twice the half-width times the scale is the width in the world, the 1.5 asked for above.
    EXPECT_NEAR(renderer->localBounds().extents.x * 2.0f * shadow.transform().localScale().x, 1.5f, 1e-4f);
    // Without a player to follow it stays put.
    follow.player = nullptr;
    Step();
    EXPECT_FLOAT_EQ(shadow.transform().position().z, 40.0f);
}

}  // namespace
