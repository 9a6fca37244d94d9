#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Collider2D;
using engine::LayerMask;
using engine::Vector2;

// Three 2D colliders in a row, each on its own layer: a box on layer 0 at x = 0, a circle on
// layer 3 at x = 3 and a trigger box on layer 8 at x = 6 (all of size 1).
class Physics2DOverlap : public testsupport::WorldFixture {
protected:
    Physics2DOverlap() {
        clock().SetFrameSeconds(0.02);
        Add("box", {0, 0}, 0).AddComponent<engine::BoxCollider2D>();
        Add("circle", {3, 0}, 3).AddComponent<engine::CircleCollider2D>().radius(0.5f);
        Add("sensor", {6, 0}, 8).AddComponent<engine::BoxCollider2D>().isTrigger(true);
    }

    engine::GameObject& Add(const std::string& name, Vector2 at, int layer) {
        engine::GameObject& object = world().CreateGameObject(name);
        object.transform().position({at.x, at.y, 0.0f});
        object.layer(layer);
        return object;
    }

    engine::Physics2D& physics() { return world().Extension<engine::Physics2D>(); }

    static std::vector<std::string> Names(const std::vector<Collider2D*>& found) {
        std::vector<std::string> out;
        for (const Collider2D* c : found) out.push_back(c->gameObject().Name());
        return out;
    }
};

struct OverlapCase {
    const char* name;
    bool circle;  // a circle of radius size.x, else a box of size
    Vector2 center;
    Vector2 size;
    int mask;
    std::vector<std::string> expected;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class Physics2DOverlapCases : public Physics2DOverlap, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Physics2DOverlapCases, FindsTheCollidersOnTheMaskInCreationOrder) {
    const OverlapCase& c = GetParam();
    const auto found = c.circle ? physics().OverlapCircle(c.center, c.size.x, c.mask)
                                : physics().OverlapBox(c.center, c.size, 0.0f, c.mask);
    EXPECT_EQ(Names(found), c.expected);
}

const int kAll = LayerMask::Everything;

INSTANTIATE_TEST_SUITE_P(
    Cases, Physics2DOverlapCases,
    ::testing::Values(
        OverlapCase{"WideBoxEverything", false, {3, 0}, {8, 2}, kAll, {"box", "circle", "sensor"}},
        OverlapCase{"WideBoxLayer3Only", false, {3, 0}, {8, 2}, LayerMask::Of(3), {"circle"}},
        OverlapCase{"WideBoxLayers0And8", false, {3, 0}, {8, 2}, LayerMask::Of(0) | LayerMask::Of(8), {"box", "sensor"}},
        OverlapCase{"WideBoxAllButDefault", false, {3, 0}, {8, 2}, ~LayerMask::Of(0), {"circle", "sensor"}},
        OverlapCase{"WideBoxNothing", false, {3, 0}, {8, 2}, LayerMask::Nothing, {}},
        OverlapCase{"BoxInTheGap", false, {1.5f, 0}, {1.8f, 1}, kAll, {}},
        OverlapCase{"BoxTouchingAnEdge", false, {1.0f, 0}, {1, 1}, kAll, {"box"}},
        OverlapCase{"CircleOnTheCircle", true, {3, 0}, {0.1f, 0}, kAll, {"circle"}},
        OverlapCase{"CircleOnTheCircleMaskedOut", true, {3, 0}, {0.1f, 0}, LayerMask::Of(0), {}},
        // Near the box's corner but outside its round reach: the corner is at distance 0.707.
        OverlapCase{"CircleBesideTheCorner", true, {1.0f, 1.0f}, {0.6f, 0}, kAll, {}},
        OverlapCase{"CircleReachingTheCorner", true, {1.0f, 1.0f}, {0.72f, 0}, kAll, {"box"}},
        OverlapCase{"CircleOverTheRowOnLayer8", true, {4.5f, 0}, {2.0f, 0}, LayerMask::Of(8), {"sensor"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics2DOverlap, TurnedBoxMissesWhatTheUprightOneWouldMeet) {
    // A long thin box from x = 1.5 to 4.5 meets the circle upright; turned by 90 degrees it does not.
    EXPECT_EQ(Names(physics().OverlapBox({3, 1.2f}, {3, 0.2f}, 0.0f)), (std::vector<std::string>{}));
    EXPECT_EQ(Names(physics().OverlapBox({3, 1.2f}, {3, 0.2f}, 90.0f)), (std::vector<std::string>{"circle"}));
}

TEST_F(Physics2DOverlap, QueriesFollowBodiesAndLayersAsTheyChange) {
    engine::GameObject& ball = Add("ball", {-3, 10}, 5);
    ball.AddComponent<engine::CircleCollider2D>().radius(0.5f);
    auto& body = ball.AddComponent<engine::Rigidbody2D>();
    body.gravityScale(0.0f);
    body.velocity({0, -10});
    Step(50);  // one second at 10 units a second, beside the row
    EXPECT_NEAR(body.position().y, 0.0f, 0.05f);
    EXPECT_EQ(Names(physics().OverlapCircle({-3, 5}, 20.0f, LayerMask::Of(5))), (std::vector<std::string>{"ball"}));
    EXPECT_TRUE(physics().OverlapCircle({-3, 10}, 0.5f, LayerMask::Of(5)).empty());

    // Moved and relayered by code between steps.
    body.position({-10, 0});
    ball.layer(6);
    EXPECT_EQ(Names(physics().OverlapCircle({-10, 0}, 0.1f, LayerMask::Of(6))), (std::vector<std::string>{"ball"}));
    EXPECT_TRUE(physics().OverlapCircle({-10, 0}, 0.1f, LayerMask::Of(5)).empty());

    // A disabled collider is found by nothing.
    world().Find("circle")->GetComponent<engine::CircleCollider2D>()->enabled(false);
    EXPECT_EQ(Names(physics().OverlapBox({3, 0}, {8, 2}, 0.0f)), (std::vector<std::string>{"box", "sensor"}));
}

TEST_F(Physics2DOverlap, BadQueriesAnswerNothing) {
    EXPECT_TRUE(physics().OverlapCircle({0, 0}, -1.0f).empty());
    EXPECT_TRUE(physics().OverlapBox({0, 0}, {std::nanf(""), 1}, 0.0f).empty());
}

}  // namespace
