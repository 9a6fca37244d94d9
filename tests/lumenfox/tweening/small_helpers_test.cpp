/*
 * Checks small components that act when they are enabled or called: one hides or destroys its
 * object after a delay, others switch particle limits and trail time, and one restores a local
 * pose. Delays are tested by counting frames on both sides of the deadline, while the switches and
 * the pose take effect without a step. Where a setting must be in place before the component is
 * enabled, the object is switched off first and on again afterwards.
 */
#include <gtest/gtest.h>

#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "lumenfox/tweening/destroy_scene_object.hpp"
#include "lumenfox/tweening/indicator.hpp"
#include "lumenfox/tweening/particle_effect_controller.hpp"
#include "lumenfox/tweening/particle_effect_max_particle_handler.hpp"
#include "lumenfox/tweening/particle_effect_trail_control.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class SmallHelpers : public testsupport::WorldFixture {};

TEST_F(SmallHelpers, DestroySceneObjectHidesAndReschedulesWhenNotDestroying) {
    auto& object = world().CreateGameObject("popup");
    // Adding the component to an inactive object leaves time to set isDestroy before enabling
    // schedules the action.
    object.SetActive(false);
    auto& hider = object.AddComponent<DestroySceneObject>();
    hider.isDestroy = false;
    object.SetActive(true);
    Step(89);  // 1.48 s
    EXPECT_TRUE(object.activeSelf());
    // The total is now 91 frames, about 1.52 s at 60 frames a second, so the default delay ends
    // between the two checks.
    Step(2);
    EXPECT_FALSE(object.activeSelf());
    engine::Ref<engine::GameObject> ref(&object);
    object.SetActive(true);  // enabling again schedules the action again
    Step(91);
    // The reference turns false once its object is destroyed, so this proves the object was only
    // hidden and may still be read.
    ASSERT_TRUE(ref);
    EXPECT_FALSE(object.activeSelf());
}

TEST_F(SmallHelpers, DestroySceneObjectDestroysAfterItsDelay) {
    auto& object = world().CreateGameObject("effect");
    object.SetActive(false);
    // Only the delay is set here, so the destruction below is the default action. At 60 frames a
    // second 0.5 s is 30 frames, checked at 29 and 31.
    object.AddComponent<DestroySceneObject>().delay = 0.5f;
    object.SetActive(true);
    engine::Ref<engine::GameObject> ref(&object);
    Step(29);
    EXPECT_TRUE(ref);
    Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(SmallHelpers, ParticleControllerSwitchesEveryEffectAndDoesNothingWhileInactive) {
    auto& controllerObject = world().CreateGameObject("jetpack");
    auto& controller = controllerObject.AddComponent<ParticleEffectController>();
    std::vector<engine::ParticleSystem*> systems;
    // Different limits show that each effect gets the limit of its own handler, although the
    // controller's list holds only the particle systems.
    for (int limit : {50, 80}) {
        auto& flame = world().CreateGameObject("flame", &controllerObject);
        systems.push_back(&flame.AddComponent<engine::ParticleSystem>());
        auto& handler = flame.AddComponent<ParticleEffectMaxParticleHandler>();
        handler.maxParticleLimit = limit;
        controller.childParticleObj.emplace_back(systems.back());
    }
    EXPECT_EQ(systems[0]->main().maxParticles, 0) << "a handler starts with the effect off";
    controller.ResetParticleEffects(true, 0);
    EXPECT_EQ(systems[0]->main().maxParticles, 50);
    EXPECT_EQ(systems[1]->main().maxParticles, 80);
    controllerObject.SetActive(false);
    controller.ResetParticleEffects(false, 0);
    // The call made while inactive asked for off, which would have given 0; the 80 is left from
    // the earlier call.
    EXPECT_EQ(systems[1]->main().maxParticles, 80) << "nothing changes while the controller is inactive";
    controllerObject.SetActive(true);
    controller.ResetParticleEffects(false, 0);
    EXPECT_EQ(systems[0]->main().maxParticles, 0);
    EXPECT_EQ(systems[1]->main().maxParticles, 0);
}

TEST_F(SmallHelpers, HandlerAndTrailControlSetTheirLimits) {
    auto& object = world().CreateGameObject("trail");
    auto& system = object.AddComponent<engine::ParticleSystem>();
    auto& trail = object.AddComponent<engine::TrailRenderer>();
    auto& handler = object.AddComponent<ParticleEffectMaxParticleHandler>();
    auto& trailControl = object.AddComponent<ParticleEffectTrailControl>();
    handler.maxParticleLimit = 30;
    // Despite their names, these two calls do not count up or down by one: the first sets the full
    // limit of 30, the second sets 0.
    handler.IncrementParticleEffect();
    EXPECT_EQ(system.main().maxParticles, 30);
    handler.DecrementParticleMaxCount();
    EXPECT_EQ(system.main().maxParticles, 0);
    trailControl.IncrementTrailTime();
    // The trail works the same way, between its default time of 0.3 and 0.
    EXPECT_FLOAT_EQ(trail.time(), 0.3f);
    trailControl.DecrementTrailTime();
    EXPECT_FLOAT_EQ(trail.time(), 0.0f);
}

TEST_F(SmallHelpers, IndicatorRestoresItsPoseOnEveryEnable) {
    auto& parent = world().CreateGameObject("arrow");
    auto& object = world().CreateGameObject("indicator", &parent);
    auto& indicator = object.AddComponent<Indicator>();
    indicator.initialPosition = {1, 2, 3};
    indicator.initialRotation = engine::EulerToQuaternion({0, 90, 0});
    // The component was added to an active object, so new pose values need another enable. Moving
    // the object away first makes the restored position visible.
    object.transform().localPosition({9, 9, 9});
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(object.transform().localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_NEAR(object.transform().localEulerAngles().y, 90.0f, 1e-3f);

    auto& fresh = world().CreateGameObject("default", &parent).AddComponent<Indicator>();
    // The raw default (-90, 0, 0, 0) normalises to a half turn about x.
    engine::Vector3 up = fresh.transform().localRotation() * engine::Vector3(0, 1, 0);
    // A half turn about x takes (0, 1, 0) to (0, -1, 0), whereas an unturned object would give +1.
    EXPECT_NEAR(up.y, -1.0f, 1e-5f);
    EXPECT_NEAR(fresh.transform().localPosition().z, 0.0035f, 1e-7f);
}

}  // namespace
