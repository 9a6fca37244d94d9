#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/capsule_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using engine::BoxCollider;
using engine::Collision;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using physicstest::ContactRecorder;

class PhysicsContacts : public physicstest::PhysicsFixture {};

TEST_F(PhysicsContacts, BodyPassingThroughTriggerEntersAndExitsOnceOnBothSides) {
    BoxCollider& finish = StaticBox("finish", {0, 0, 0}, {2, 2, 2}, "Finish", true);
    Rigidbody& ball = Ball("ball", {-4, 0, 0}, false);
    ball.velocity({10, 0, 0});
    Record(finish);
    Record(ball);

    Step(10);  // at x = -2 the ball is about to touch
    EXPECT_TRUE(journal.empty());
    Step(50);  // through, and out at x = 8
    EXPECT_EQ(journal, (Journal{"finish:TriggerEnter:ball", "ball:TriggerEnter:finish", "finish:TriggerExit:ball",
                                "ball:TriggerExit:finish"}));
    EXPECT_GT(ball.position().x, 5.0f);  // a trigger does not stop anything
}

TEST_F(PhysicsContacts, SensorOnChildOfBodyHearsLeavingTheFinishTrigger) {
    StaticBox("finish", {0, 0, 0}, {4, 4, 4}, "Finish", true);
    GameObject& character = Object("character", {0, 0, 0});
    character.AddComponent<engine::CapsuleCollider>();
    auto& body = character.AddComponent<Rigidbody>();
    body.useGravity(false);
    GameObject& sensor = Object("sensor", {0, 0, 0}, &character);
    sensor.AddComponent<BoxCollider>().isTrigger(true);
    Record(sensor);

    Step();
    EXPECT_EQ(Lines("TriggerEnter"), (Journal{"sensor:TriggerEnter:finish"}));
    body.velocity({0, 0, 20});
    Step(30);
    EXPECT_EQ(Lines("TriggerExit"), (Journal{"sensor:TriggerExit:finish"}));

    // The body's own object hears its sensor's overlaps too (and its capsule's).
    journal.clear();
    Record(character);
    body.position({0, 0, 0});
    Step();
    EXPECT_EQ(Lines("TriggerEnter").size(), 3u);  // sensor's object, then the body's twice
}

TEST_F(PhysicsContacts, ResolvingGroundContactEntersOnceAndCarriesTheOtherSide) {
    BoxCollider& ground = Ground();
    Rigidbody& ball = Ball("ball", {0, 2, 0});
    ContactRecorder& ballHears = Record(ball);
    ContactRecorder& groundHears = Record(ground);

    Step(150);  // lands after about half a second, then rests
    EXPECT_EQ(journal, (Journal{"ground:CollisionEnter:ball", "ball:CollisionEnter:ground"}));
    EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);

    ASSERT_EQ(ballHears.collisions.size(), 1u);
    const Collision& seen = ballHears.collisions.front();
    EXPECT_EQ(seen.collider(), &ground);
    EXPECT_EQ(seen.rigidbody(), nullptr);
    ASSERT_NE(seen.gameObject(), nullptr);
    EXPECT_TRUE(seen.gameObject()->CompareTag("Ground"));
    EXPECT_EQ(seen.transform(), &ground.transform());
    ASSERT_GE(seen.contactCount(), 1);
    EXPECT_NEAR(seen.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(seen.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_LT(seen.relativeVelocity().y, -4.0f);  // falling at about 5.4 units a second
    EXPECT_THROW(seen.GetContact(seen.contactCount()), std::out_of_range);

    ASSERT_EQ(groundHears.collisions.size(), 1u);
    const Collision& felt = groundHears.collisions.front();
    EXPECT_EQ(felt.rigidbody(), &ball);
    EXPECT_NEAR(felt.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(felt.relativeVelocity().y, -seen.relativeVelocity().y);
}

class PhysicsLandingSpeed : public physicstest::PhysicsFixture, public ::testing::WithParamInterface<float> {};

// The impact speed is the one the ball fell with, whether Bullet first meets the pair a step
// early (and slows it before it touches) or only once it is inside the ground.
TEST_P(PhysicsLandingSpeed, RelativeVelocityIsTheSpeedBeforeTheImpact) {
    const float drop = GetParam();
    Ground();
    Rigidbody& ball = Ball("ball", {0, 0.5f + drop, 0});
    ContactRecorder& hears = Record(ball);
    Step(static_cast<int>(std::sqrt(2.0f * drop / 9.81f) / 0.02f) + 20);
    ASSERT_EQ(hears.collisions.size(), 1u);
    const float expected = -std::sqrt(2.0f * 9.81f * drop);
    EXPECT_NEAR(hears.collisions.front().relativeVelocity().y, expected, 0.2f + 0.05f * -expected);
}

// Named by the height of the drop, with an underscore for the decimal point: Drop0_3, Drop20.
INSTANTIATE_TEST_SUITE_P(Drops, PhysicsLandingSpeed, ::testing::Values(0.3f, 1.0f, 1.5f, 2.2f, 5.0f, 20.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             std::ostringstream height;
                             height << info.param;
                             std::string name = "Drop" + height.str();
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

TEST_F(PhysicsContacts, SlidingKeepsTheContactAndLandingAgainEntersAgain) {
    Ground();
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    Record(ball);
    Step(5);
    ASSERT_EQ(Lines("CollisionEnter").size(), 1u);

    ball.velocity({6, 0, 0});
    Step(50);
    EXPECT_GT(ball.position().x, 1.0f);
    EXPECT_EQ(Lines("CollisionEnter").size(), 1u);

    ball.velocity({0, 6, 0});
    Step(10);
    EXPECT_GT(ball.position().y, 1.2f);
    Step(60);
    EXPECT_EQ(Lines("CollisionEnter").size(), 2u);
}

TEST_F(PhysicsContacts, DestroyingItselfInOwnCollisionEnterIsSafe) {
    BoxCollider& ground = Ground();
    Rigidbody& ball = Ball("ball", {0, 1, 0});
    Record(ball).onCollision = [this, &ball](Collision&) { world().Destroy(ball.gameObject()); };
    Record(ground);

    Step(60);
    // The other side hears the contact of the same step; then the ball is gone for good.
    EXPECT_EQ(journal, (Journal{"ground:CollisionEnter:ball", "ball:CollisionEnter:ground"}));
    EXPECT_EQ(world().Find("ball"), nullptr);
    Step(10);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(PhysicsContacts, DestroyingTheOtherSideInTheFirstHookSkipsNothingUnsafe) {
    BoxCollider& ground = Ground();
    Rigidbody& ball = Ball("ball", {0, 1, 0});
    // The ground hears first (older collider) and removes the ball at once.
    Record(ground).onCollision = [this, &ball](Collision&) { world().DestroyImmediate(ball.gameObject()); };
    Record(ball);

    Step(60);
    EXPECT_EQ(journal, (Journal{"ground:CollisionEnter:ball"}));
}

struct TakingPart {
    const char* name;
    void (*exclude)(BoxCollider& ground);
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const TakingPart& c, std::ostream* os) { *os << c.name; }

class PhysicsTakingPart : public physicstest::PhysicsFixture, public ::testing::WithParamInterface<TakingPart> {};

TEST_P(PhysicsTakingPart, ExcludedGroundLetsTheBallFallThroughUnheard) {
    BoxCollider& ground = Ground();
    Rigidbody& ball = Ball("ball", {0, 1, 0});
    Record(ball);
    GetParam().exclude(ground);
    Step(60);
    EXPECT_LT(ball.position().y, -2.0f);
    EXPECT_TRUE(journal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsTakingPart,
    ::testing::Values(TakingPart{"DisabledCollider", [](BoxCollider& g) { g.enabled(false); }},
                      TakingPart{"InactiveObject", [](BoxCollider& g) { g.gameObject().SetActive(false); }},
                      TakingPart{"DestroyedCollider", [](BoxCollider& g) { g.world().DestroyImmediate(g.gameObject()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, ColliderLeavingWhileInsideTriggerGivesTheOtherSideOneExit) {
    BoxCollider& zone = StaticBox("zone", {0, 0, 0}, {4, 4, 4}, "Untagged", true);
    Rigidbody& ball = Ball("ball", {0, 0, 0}, false);
    Record(zone);
    Record(ball);
    Step();
    ASSERT_EQ(Lines("TriggerEnter").size(), 2u);
    journal.clear();

    // Heard at once, by the side that stays.
    zone.enabled(false);
    EXPECT_EQ(journal, (Journal{"ball:TriggerExit:zone"}));
    Step(5);
    EXPECT_EQ(journal.size(), 1u);

    zone.enabled(true);
    Step();
    EXPECT_EQ(Lines("TriggerEnter").size(), 2u);
    journal.clear();

    world().Destroy(ball.gameObject());
    Step();  // destroyed at the end of this frame
    EXPECT_EQ(journal, (Journal{"zone:TriggerExit:ball"}));
    Step(3);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(PhysicsContacts, DisablingTheOtherColliderInAnEnterHookEndsThePairCleanly) {
    BoxCollider& zone = StaticBox("zone", {0, 0, 0}, {4, 4, 4}, "Untagged", true);
    Rigidbody& ball = Ball("ball", {0, 0, 0}, false);
    auto* ballCollider = ball.GetComponent<engine::Collider>();
    // The zone hears first and switches the ball's collider off: the ball never hears an enter
    // it would not hear the end of; the zone hears its exit.
    Record(zone).onTriggerEnter = [ballCollider](engine::Collider&) { ballCollider->enabled(false); };
    Record(ball);
    Step(3);
    EXPECT_EQ(journal, (Journal{"zone:TriggerEnter:ball", "zone:TriggerExit:ball"}));
}

TEST_F(PhysicsContacts, CompoundBodyReportsThePartThatTouches) {
    BoxCollider& ground = Ground();
    GameObject& crate = Object("crate", {0, 2, 0});
    auto& body = crate.AddComponent<Rigidbody>();
    GameObject& low = Object("low", {0, 1, 0}, &crate);
    auto& lowBox = low.AddComponent<BoxCollider>();
    Object("high", {0, 3, 0}, &crate).AddComponent<BoxCollider>();
    ContactRecorder& groundHears = Record(ground);
    Record(crate);
    Record(low);

    Step(100);
    EXPECT_EQ(lowBox.attachedRigidbody(), &body);
    ASSERT_EQ(groundHears.collisions.size(), 1u);
    EXPECT_EQ(groundHears.collisions.front().collider(), &lowBox);
    EXPECT_EQ(journal, (Journal{"ground:CollisionEnter:low", "low:CollisionEnter:ground", "crate:CollisionEnter:ground"}));
    EXPECT_NEAR(low.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsContacts, KinematicBodyMovedByCodeEntersStaticTrigger) {
    BoxCollider& gate = StaticBox("gate", {0, 0, 5}, {2, 2, 2}, "Untagged", true);
    Ground();
    GameObject& cart = Object("cart", {0, 0.5f, 0});
    cart.AddComponent<BoxCollider>();
    auto& body = cart.AddComponent<Rigidbody>();
    body.isKinematic(true);
    Record(gate);
    Record(cart);

    Step(5);
    EXPECT_TRUE(journal.empty());  // a kinematic body resting on a static one makes no contact
    for (int i = 0; i < 10; ++i) {
        body.MovePosition(body.position() + Vector3(0, 0, 0.5f));
        Step();
    }
    EXPECT_EQ(journal, (Journal{"gate:TriggerEnter:cart", "cart:TriggerEnter:gate"}));
}

}  // namespace
