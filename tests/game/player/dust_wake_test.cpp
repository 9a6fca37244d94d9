#include "game/player/dust_wake.hpp"

#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class DustWakeTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        engine::GameObject& object = world().CreateGameObject("Dust");
        puffs = &object.AddComponent<engine::ParticleSystem>();
        puffs->emissionRate(140.0f);
        wake = &object.AddComponent<Zephyrcraft::DustWake>();
        wake->fullRate = 140.0f;
        wake->fullSpeed = 12.0f;
        Step();
    }
    // Moves the dust by speed units a second for one frame.
    void Slide(float speed) {
        engine::Transform& at = wake->transform();
        at.position(at.position() + engine::Vector3(0.0f, 0.0f, speed * world().time().deltaTime()));
        Step();
    }
    engine::ParticleSystem* puffs = nullptr;
    Zephyrcraft::DustWake* wake = nullptr;
};

// The wake thickens with the slide's speed up to its full rate and stops with the character.
TEST_F(DustWakeTest, EmitsInProportionToTheSpeedAndNothingAtRest) {
    EXPECT_FLOAT_EQ(puffs->emissionRate(), 0.0f) << "at rest from the start";
    Slide(30.0f);
    EXPECT_NEAR(puffs->emissionRate(), 140.0f, 0.5f) << "full at and above the full speed";
    Slide(6.0f);
    EXPECT_NEAR(puffs->emissionRate(), 70.0f, 2.0f);
    Slide(0.0f);
    EXPECT_FLOAT_EQ(puffs->emissionRate(), 0.0f);
}

}  // namespace
