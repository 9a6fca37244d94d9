/*
 * Steps small scenes and compares the bodies' positions and velocities with values worked out by
 * hand. A step lasts 0.02 s, so 50 steps make one second, and the expected numbers follow from
 * that. The tests cover gravity, drag, kinematic switching, poses and velocities set by code, fast
 * bodies against thin surfaces, surface materials and a frozen axis. Tests that loop over several
 * setups in one world deactivate each pair of objects before building the next in the same place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

class RigidbodySimulation : public physicstest::PhysicsFixture {};

TEST_F(RigidbodySimulation, FallsUnderGravityStepByStep) {
    Rigidbody& ball = Ball("ball", {0, 100, 0});
    Step(50);
    // Semi-implicit Euler: after n steps v = -g n dt and y = y0 - g dt^2 n (n + 1) / 2.
    const float g = 9.81f, dt = 0.02f;
    EXPECT_NEAR(ball.velocity().y, -g * 50 * dt, 1e-3f);
    // The drop is 9.81 * 0.0004 * 1275, about 5.003. The continuous formula g t^2 / 2 gives 4.905,
    // far outside the tolerance, so this pins the order of integration: velocity first, then
    // position.
    EXPECT_NEAR(ball.position().y, 100.0f - g * dt * dt * 50 * 51 / 2, 1e-3f);
    EXPECT_FLOAT_EQ(ball.position().x, 0.0f);
}

TEST_F(RigidbodySimulation, GravityOffPerBodyAndForTheWorld) {
    Rigidbody& floating = Ball("floating", {0, 10, 0}, false);
    floating.velocity({1, 0, 0});
    Rigidbody& falling = Ball("falling", {5, 10, 0});
    Step(50);
    EXPECT_NEAR(floating.position().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(floating.position().y, 10.0f);
    EXPECT_FLOAT_EQ(floating.velocity().x, 1.0f);
    EXPECT_LT(falling.position().y, 6.0f);

    // Set through the static call and read back through the fixture's physics, so both must reach
    // the same world. With gravity gone, the falling ball keeps its speed, and 10 steps move it by
    // speed * 0.2.
    engine::Physics::gravity({0, 0, 0});
    EXPECT_EQ(physics().gravity(), Vector3(0.0f));
    const float height = falling.position().y;
    const float speed = falling.velocity().y;
    Step(10);
    EXPECT_NEAR(falling.position().y, height + speed * 0.2f, 1e-3f);

    floating.useGravity(true);
    engine::Physics::gravity({0, -9.81f, 0});
    Step(10);
    // Gravity for 0.2 s adds about -1.96, which needs both the body's own switch and the world's
    // value to be back on.
    EXPECT_LT(floating.velocity().y, -1.5f);
}

TEST_F(RigidbodySimulation, KinematicBodyKeepsItsVelocityForWhenItBecomesDynamic) {
    Rigidbody& body = Ball("body", {0, 10, 0});
    body.isKinematic(true);
    body.velocity({0, 0, 5});
    Step(25);
    EXPECT_EQ(body.position(), Vector3(0, 10, 0));
    EXPECT_EQ(body.velocity(), Vector3(0, 0, 5));

    body.isKinematic(false);
    Step(25);
    // The velocity held while kinematic now acts: 5 units a second for 0.5 s is 2.5. Gravity acts
    // as well, for a drop of about 1.28 from y = 10.
    EXPECT_NEAR(body.position().z, 2.5f, 1e-3f);
    EXPECT_LT(body.position().y, 9.0f);
}

TEST_F(RigidbodySimulation, TogglingKinematicAtRunTimeStopsAndResumesTheSimulation) {
    Ground();
    Rigidbody& body = Ball("body", {0, 20, 0});
    Step(20);
    // By now the body has fallen about 0.82 units and moves down at about 3.9 a second. Velocity
    // and position are both reset, since a kinematic body keeps the velocity it is given.
    body.isKinematic(true);  // as at a reset: put back and held
    body.velocity({0, 0, 0});
    body.position({0, 20, 0});
    Step(20);
    EXPECT_EQ(body.position(), Vector3(0, 20, 0));

    body.isKinematic(false);  // as at a launch
    body.velocity({0, 0, 30});
    Step(20);
    // 20 steps are 0.4 s, so z is 30 * 0.4 = 12, while y drops about 0.82 to 19.18.
    EXPECT_NEAR(body.position().z, 12.0f, 1e-2f);
    EXPECT_LT(body.position().y, 19.5f);
}

TEST_F(RigidbodySimulation, SettingThePoseMovesTheSimulatedBody) {
    Ground();
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    Step(10);
    ASSERT_NEAR(ball.position().y, 0.5f, 0.02f);

    // A dynamic body set somewhere else falls from there.
    ball.position({30, 5, 0});
    Step();
    EXPECT_NEAR(ball.position().x, 30.0f, 1e-4f);
    EXPECT_LT(ball.position().y, 5.0f);
    // One step from rest falls only 9.81 * 0.02 * 0.02, about 0.004, so the lower bound shows that
    // the ball started from the new place.
    EXPECT_GT(ball.position().y, 4.9f);

    // A kinematic body set somewhere else is found there by queries and contacts.
    ball.isKinematic(true);
    ball.MovePosition({-30, 3, 0});
    Step();
    EXPECT_EQ(ball.position(), Vector3(-30, 3, 0));
    auto hit = physics().Raycast({-30, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody(), &ball);
    // The ray starts at y = 10 and meets the ball's top at 3 + 0.5.
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
}

TEST_F(RigidbodySimulation, KinematicBodyPushesDynamicOne) {
    GameObject& pusher = Object("pusher", {0, 0, 0});
    pusher.AddComponent<BoxCollider>();
    auto& body = pusher.AddComponent<Rigidbody>();
    body.isKinematic(true);
    Rigidbody& ball = Ball("ball", {2, 0, 0}, false);
    // The box's face starts at x = 0.5 and the ball's near side at 1.5, so at 0.1 a step they meet
    // after about 10 steps. The remaining steps carry the face to about 3. The velocity check
    // below asks that the ball is really set moving, not just shifted out of the overlap.
    for (int i = 0; i < 25; ++i) {
        body.MovePosition(body.position() + Vector3(0.1f, 0, 0));
        Step();
    }
    EXPECT_GT(ball.position().x, 2.4f);
    EXPECT_GT(ball.velocity().x, 1.0f);
}

TEST_F(RigidbodySimulation, VelocityChangesReachTheSolverAtOnce) {
    Rigidbody& ball = Ball("ball", {0, 0, 0}, false);
    ball.velocity({0, 0, 10});
    ball.AddForce({0, 0, 100});  // 100 N on 1 kg for one 0.02 s step: +2
    // Read before any step: the force is already in the velocity. The 5 steps after it cover 12 *
    // 0.1 = 1.2, and the doubled speed of 24 adds 2.4 to reach 3.6.
    EXPECT_FLOAT_EQ(ball.velocity().z, 12.0f);
    Step(5);
    EXPECT_NEAR(ball.position().z, 1.2f, 1e-4f);

    ball.velocity(ball.velocity() * 2.0f);
    Step(5);
    EXPECT_NEAR(ball.position().z, 3.6f, 1e-4f);
}

TEST_F(RigidbodySimulation, AngularVelocityTurnsTheBody) {
    Rigidbody& wheel = Ball("wheel", {0, 0, 0}, false);
    wheel.angularVelocity({0, 1.0f, 0});
    Step(25);
    const Vector3 forward = wheel.transform().forward();
    // Half a radian about y turns forward (0, 0, 1) towards +x.
    EXPECT_NEAR(forward.x, std::sin(0.5f), 1e-3f);
    EXPECT_NEAR(forward.z, std::cos(0.5f), 1e-3f);
    EXPECT_NEAR(wheel.angularVelocity().y, 1.0f, 1e-5f);
}

TEST_F(RigidbodySimulation, DragSlowsTheBody) {
    Rigidbody& ball = Ball("ball", {0, 0, 0}, false);
    // The expected speed is about 3.72. A factor of 1 - drag dt per step would give about 3.64,
    // outside the tolerance of 0.05.
    ball.drag(1.0f);
    ball.velocity({10, 0, 0});
    Step(50);
    // Each step keeps 1 / (1 + drag dt) of the velocity.
    EXPECT_NEAR(ball.velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.05f);
}

TEST_F(RigidbodySimulation, RemovingTheBodyLeavesItsCollidersStatic) {
    Rigidbody& ball = Ball("ball", {0, 10, 0});
    auto* collider = ball.GetComponent<engine::Collider>();
    Step();
    EXPECT_EQ(collider->attachedRigidbody(), &ball);
    // This passes the component, not its object, so the collider pointer stays usable. The removal
    // takes effect during the next step, which is why the resting place is read only after it.
    world().Destroy(ball);
    Step();
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    const Vector3 where = collider->transform().position();
    Step(10);
    EXPECT_EQ(collider->transform().position(), where);
    auto hit = physics().Raycast(where + Vector3(0, 5, 0), {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider(), collider);
}

// The shape callback adds the collider before the test adds the Rigidbody. It is a plain function
// pointer, so the lambdas given for it cannot capture.
struct FastCase {
    const char* name;
    void (*shape)(GameObject& body);
    Vector3 velocity;
};

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }

class RigidbodyTunnelling : public physicstest::PhysicsFixture, public ::testing::WithParamInterface<FastCase> {};

// A thin ground and fast bodies: without the tunnelling guard each step would carry them
// several units past it.
TEST_P(RigidbodyTunnelling, FastBodyStopsOnThinGround) {
    Ground(0.2f);
    GameObject& object = Object("fast", {0, 20, 0});
    GetParam().shape(object);
    auto& body = object.AddComponent<Rigidbody>();
    body.velocity(GetParam().velocity);
    // The lowest height over all steps is kept, because the final position alone would miss a body
    // that dipped through and was pushed back up.
    float lowest = 20.0f;
    for (int i = 0; i < 40; ++i) {
        Step();
        lowest = std::min(lowest, body.position().y);
    }
    EXPECT_GT(lowest, 0.0f);
    EXPECT_GT(body.position().y, 0.0f);
    // The upper bound also rejects a body left hanging in the air or thrown back up by the impact.
    EXPECT_LT(body.position().y, 1.5f);
}

// At 400 units a second a body moves 8 units a step, against a ground 0.2 thick. The small sphere
// moves 16 a step, 80 times its own diameter. The slanted capsule also travels 3 units along x and
// 1.6 along z each step.
INSTANTIATE_TEST_SUITE_P(
    Cases, RigidbodyTunnelling,
    ::testing::Values(
        FastCase{"Sphere400", [](GameObject& o) { o.AddComponent<engine::SphereCollider>(); }, {0, -400, 0}},
        FastCase{"Box400", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, {0, -400, 0}},
        FastCase{"SmallSphere800",
                 [](GameObject& o) { o.AddComponent<engine::SphereCollider>().radius(0.1f); },
                 {0, -800, 0}},
        FastCase{"Capsule400Slanted", [](GameObject& o) { o.AddComponent<engine::CapsuleCollider>(); }, {150, -400, 80}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodySimulation, FastBodySkimmingDownASlopeStaysOnIt) {
    // A ramp falling 30 degrees along +z, its top face through the origin.
    const float angle = glm::radians(30.0f);
    GameObject& ramp = Object("ramp", {0, 0, 0});
    ramp.transform().rotation(glm::angleAxis(angle, Vector3(1, 0, 0)));
    auto& slab = ramp.AddComponent<BoxCollider>();
    slab.size({20, 0.2f, 2000});
    // Half the thickness down, so the top face passes through the object's origin and a dot
    // product with the normal gives the height above the slope directly.
    slab.center({0, -0.1f, 0});
    const Vector3 normal = ramp.transform().up();
    const Vector3 downhill = ramp.transform().forward();

    Rigidbody& ball = Ball("ball", normal * 0.5f);
    // Along the slope, and a little into it, at 300 units a second.
    ball.velocity(downhill * 300.0f - normal * 5.0f);
    // A ball of radius 0.5 lying on the slope has height 0.5. Below 0.3 it is sinking in, above
    // 1.0 it has been thrown off. The assertions are fatal so that the first bad step is the one
    // reported.
    for (int i = 0; i < 25; ++i) {
        Step();
        const float height = glm::dot(ball.position(), normal);
        ASSERT_GT(height, 0.3f) << "step " << i;
        ASSERT_LT(height, 1.0f) << "step " << i;
    }
    // 25 steps at 300 units a second cover about 150 units, so a guard against tunnelling that
    // halts the ball at each touch would fail here.
    EXPECT_GT(glm::dot(ball.position(), downhill), 100.0f);
}

}  // namespace

namespace {

// Friction and bounciness act with the product of the pair's values: one frictionless surface
// lets a sliding ball keep its speed, one bounceless surface stops a falling ball dead.
TEST_F(RigidbodySimulation, ColliderFrictionAndBouncinessActAsThePairsProduct) {
    struct Case {
        const char* what;
        float groundFriction, groundBounce, ballBounce;
    };
    for (const Case c : {Case{"frictionless ground", 0.0f, 0.0f, 0.0f}, Case{"rough ground", 1.0f, 0.0f, 0.0f},
                         Case{"both bouncy", 0.0f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.what);
        BoxCollider& ground = StaticBox(std::string("ground ") + c.what, {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f});
        ground.friction(c.groundFriction);
        ground.bounciness(c.groundBounce);
        Rigidbody& ball = Ball(std::string("ball ") + c.what, {0.0f, 0.5f, 0.0f});
        ball.GetComponent<engine::SphereCollider>()->bounciness(c.ballBounce);
        if (c.ballBounce > 0.0f) {
            // Falling 4.5 units to contact gives a speed of about 9.4 after roughly 48 steps,
            // which leaves time within the loop to see the rebound.
            ball.position({0.0f, 5.0f, 0.0f});
        } else {
            ball.velocity({0.0f, 0.0f, 10.0f});
        }
        Step(1);
        // Restores the exact starting velocity after the first contact step, so that step's effect
        // does not count in the final speed.
        if (c.ballBounce == 0.0f) ball.velocity({0.0f, 0.0f, 10.0f});
        float highestAfterBounce = 0.0f;
        bool fell = false;
        for (int i = 0; i < 100; ++i) {
            Step();
            // Upward speed counts only once the ball has really fallen, so small corrections at a
            // resting contact are not taken for a bounce.
            if (ball.velocity().y < -1.0f) fell = true;
            if (fell && ball.velocity().y > 0.0f) highestAfterBounce = std::max(highestAfterBounce, ball.velocity().y);
            // Keeps the ball sliding. Otherwise friction would spin it up until it rolled, and the
            // slowing under test would fade.
            ball.angularVelocity(Vector3(0.0f));
        }
        if (c.ballBounce > 0.0f) {
            EXPECT_GT(highestAfterBounce, 5.0f) << "a full bounce returns most of the speed";
        } else if (c.groundFriction == 0.0f) {
            EXPECT_NEAR(ball.velocity().z, 10.0f, 0.05f);
        } else {
            EXPECT_LT(ball.velocity().z, 8.0f);
        }
        // The next case builds its ground in the same place, and two overlapping grounds would mix
        // their materials.
        ground.gameObject().SetActive(false);
        ball.gameObject().SetActive(false);
    }
}

}  // namespace

namespace {

// A ball on a slope falling away along x rolls off sideways unless its x is frozen; gravity and
// the slope still move it along y and z.
TEST_F(RigidbodySimulation, AFrozenXKeepsABodyInItsPlaneOnASlopeThatPushesItAside) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        BoxCollider& slope = StaticBox(frozen ? "slope frozen" : "slope free", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
        // Tilted 30 degrees about z (falling towards +x) and 20 about x (falling towards +z).
        slope.transform().eulerAngles({-20.0f, 0.0f, 30.0f});
        // The tilted face lies at about y = 0.11 under the centre, so the ball starts clear of it
        // and drops about 0.77 before touching.
        Rigidbody& ball = Ball(frozen ? "ball frozen" : "ball free", {0.0f, 1.5f, 0.0f});
        ball.freezePositionX(frozen);
        Step(60);
        if (frozen) {
            // Exact equality is meant: the contact pushes along x at every touch, and a frozen
            // axis must take up none of it. The free pass shows that the same slope does push the
            // ball aside.
            EXPECT_EQ(ball.position().x, 0.0f);
            EXPECT_EQ(ball.velocity().x, 0.0f);
        } else {
            EXPECT_GT(std::abs(ball.position().x), 1.0f);
        }
        // Only the distance counts here, not the direction, and it is checked in both passes so
        // that freezing x cannot pass by holding the whole body still.
        EXPECT_GT(std::abs(ball.position().z), 0.5f) << "still free along z";
        slope.gameObject().SetActive(false);
        ball.gameObject().SetActive(false);
    }
}

}  // namespace
