/*
 * Casts rays and asks point queries against small scenes of colliders, and compares the answers by
 * object name. Each fixture's constructor builds its scene afresh for a test with the helpers of
 * PhysicsFixture; the tests then query physics() and turn the hits into name lists, where order
 * counts as well as content. Many queries run with no Step since the last change, so the tests
 * also require the physics world to see new, moved, turned and destroyed objects at once. Rays are
 * expected to report triggers, point queries to leave them out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/plane_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using engine::Collider;
using engine::GameObject;
using engine::LayerMask;
using engine::RaycastHit;
using engine::Vector3;

// A column of colliders under a downward ray from y = 20: a trigger, a ball on a body, a static
// box, a triangle-mesh floor and an infinite plane, each on its own layer.
class PhysicsRaycast : public physicstest::PhysicsFixture {
protected:
    // Layers 1 to 5 run from the top of the column to the bottom. The mask cases refer to these
    // numbers, so the two must change together.
    PhysicsRaycast() {
        engine::BoxCollider& zone = StaticBox("zone", {0, 15, 0}, {4, 2, 4}, "Finish", true);
        zone.gameObject().layer(1);
        engine::Rigidbody& ball = Ball("ball", {0, 10, 0}, false);
        ball.gameObject().layer(2);
        engine::BoxCollider& crate = StaticBox("crate", {0, 6, 0}, {2, 2, 2});
        crate.gameObject().layer(3);

        GameObject& floor = Object("floor", {0, 2, 0});
        floor.tag("Ground");
        floor.layer(4);
        // Both triangles are wound so that the cross product of their edges points up: for 0, 2, 1
        // it is (10,0,10) x (10,0,0) = (0,100,0).
        floor.AddComponent<engine::MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                           {0, 2, 1, 0, 3, 2});
        GameObject& plane = Object("plane", {0, 0, 0});
        plane.layer(5);
        plane.AddComponent<engine::PlaneCollider>();
    }

    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        // A hit without a collider becomes "?", so it shows up as a wrong name in the comparison
        // instead of a null dereference.
        for (const auto& hit : hits) out.push_back(hit.collider() ? hit.collider()->gameObject().Name() : "?");
        return out;
    }
};

TEST_F(PhysicsRaycast, DownwardRayReturnsEveryColliderNearestFirstWithWhereAndHow) {
    const std::vector<RaycastHit> hits = physics().RaycastAll({0, 20, 0}, {0, -1, 0}, 500.0f);
    // Must be an ASSERT: the loop indexes tops by hit, and the checks after it pick hits by
    // position.
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"zone", "ball", "crate", "floor", "plane"}));

    // Centre height plus half the height: zone 15 + 1, ball 10 + 0.5, crate 6 + 1. The ray starts
    // at y = 20, so the zone is met at distance 4.
    const float tops[] = {16.0f, 10.5f, 7.0f, 2.0f, 0.0f};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(Names(hits)[i]);
        EXPECT_NEAR(hits[i].distance, 20.0f - tops[i], 1e-3f);
        EXPECT_NEAR(hits[i].point.y, tops[i], 1e-3f);
        EXPECT_NEAR(hits[i].point.x, 0.0f, 1e-5f);
        EXPECT_NEAR(hits[i].normal.y, 1.0f, 1e-4f);  // every top faces the ray's origin
    }
    EXPECT_NE(hits[1].rigidbody(), nullptr);
    EXPECT_EQ(hits[2].rigidbody(), nullptr);
    // A downward ground probe takes the last hit: here the plane, then the tagged floor above it.
    EXPECT_EQ(&hits.back().collider()->gameObject(), world().Find("plane"));
    EXPECT_TRUE(hits[3].collider()->gameObject().CompareTag("Ground"));
}

struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    // Measured in world units whatever the direction's length: with {0, -7, 0} and 12 the ray ends
    // at y = 8, past the ball's top at 10.5 but short of the crate's at 7.
    float maxDistance;
    int mask;
    std::vector<std::string> expected;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRaycastCases : public PhysicsRaycast, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycastCases, ReturnsExactlyTheCollidersInReach) {
    const RayCase& c = GetParam();
    EXPECT_EQ(Names(physics().RaycastAll(c.origin, c.direction, c.maxDistance, c.mask)), c.expected);
    // The single-hit form agrees with the first of them.
    const auto nearest = physics().Raycast(c.origin, c.direction, c.maxDistance, c.mask);
    // Also covers the empty cases: no hit is expected exactly when the list is empty, so front()
    // below is never called on an empty vector.
    ASSERT_EQ(nearest.has_value(), !c.expected.empty());
    if (nearest) {
        EXPECT_EQ(nearest->collider()->gameObject().Name(), c.expected.front());
    }
}

const float kInf = std::numeric_limits<float>::infinity();

// Beside the column, at x = z = 4, the ray clears the zone (reaching 2) and the crate (reaching 1)
// but not the floor (reaching 5). A ray starting inside the crate does not report the crate.
// Unusable input, such as a zero direction or NaN, must give an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycastCases,
    ::testing::Values(
        RayCase{"Unlimited", {0, 20, 0}, {0, -1, 0}, kInf, LayerMask::Everything, {"zone", "ball", "crate", "floor", "plane"}},
        RayCase{"ShortStopsBeforeTheCrate", {0, 20, 0}, {0, -1, 0}, 12.0f, LayerMask::Everything, {"zone", "ball"}},
        RayCase{"DirectionNeedNotBeUnit", {0, 20, 0}, {0, -7, 0}, 12.0f, LayerMask::Everything, {"zone", "ball"}},
        RayCase{"MaskOfTwoLayers", {0, 20, 0}, {0, -1, 0}, kInf, LayerMask::Of(3) | LayerMask::Of(4), {"crate", "floor"}},
        RayCase{"MaskWithoutTheTrigger", {0, 20, 0}, {0, -1, 0}, kInf, ~LayerMask::Of(1), {"ball", "crate", "floor", "plane"}},
        RayCase{"NothingMask", {0, 20, 0}, {0, -1, 0}, kInf, LayerMask::Nothing, {}},
        RayCase{"UpwardMeetsNothing", {0, 20, 0}, {0, 1, 0}, kInf, LayerMask::Everything, {}},
        RayCase{"BesideTheColumnOnlyTheFloorsExtent", {4, 20, 4}, {0, -1, 0}, kInf, LayerMask::Everything, {"floor", "plane"}},
        RayCase{"FromInsideTheCrateOnlyBelow", {0, 6, 0}, {0, -1, 0}, kInf, LayerMask::Everything, {"floor", "plane"}},
        RayCase{"ZeroDirection", {0, 20, 0}, {0, 0, 0}, kInf, LayerMask::Everything, {}},
        RayCase{"NegativeDistance", {0, 20, 0}, {0, -1, 0}, -1.0f, LayerMask::Everything, {}},
        RayCase{"NanOrigin", {std::nanf(""), 20, 0}, {0, -1, 0}, kInf, LayerMask::Everything, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRaycast, HitsFollowBodiesAndCollidersMovedBetweenSteps) {
    Step();
    // The ball moved by code (as a tween does between steps) is met where it now is.
    world().Find("ball")->transform().position({0, 3.5f, 0});
    std::vector<RaycastHit> hits = physics().RaycastAll({0, 20, 0}, {0, -1, 0});
    // The ball, now centred at 3.5, lies between the crate's underside at 5 and the floor at 2, so
    // it swaps places with the crate.
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"zone", "crate", "ball", "floor", "plane"}));
    EXPECT_NEAR(hits[2].point.y, 4.0f, 1e-3f);

    // A static collider moved by code too; a destroyed one is gone.
    world().Find("crate")->transform().position({10, 6, 0});
    // DestroyImmediate, since no step follows before the next query; Destroy would only take
    // effect at the end of a frame.
    world().DestroyImmediate(*world().Find("zone"));
    EXPECT_EQ(Names(physics().RaycastAll({0, 20, 0}, {0, -1, 0})), (std::vector<std::string>{"ball", "floor", "plane"}));

    // A kinematic plank turned by code: the ray meets its slanted face.
    GameObject& plank = Object("plank", {0, 0, 30});
    plank.AddComponent<engine::BoxCollider>().size({4, 0.2f, 4});
    auto& body = plank.AddComponent<engine::Rigidbody>();
    // Kinematic, so that gravity does not pull the plank down during the step.
    body.isKinematic(true);
    Step();
    body.MoveRotation(glm::angleAxis(glm::radians(30.0f), Vector3(0, 0, 1)));
    // At x = 0 the turned plank's upper face is at 0.1 / cos 30° = 0.115, just above the plane at
    // y = 0, so the plank is the nearest hit.
    auto hit = physics().Raycast({0, 10, 30}, {0, -1, 0}, kInf, LayerMask::Everything);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider()->gameObject().Name(), "plank");
    // Turning the up vector by 30 degrees about z gives (-sin 30°, cos 30°) = (-0.5, 0.866).
    EXPECT_NEAR(hit->normal.x, -std::sin(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(hit->normal.y, std::cos(glm::radians(30.0f)), 1e-3f);
}

}  // namespace

namespace {

// Solids of every kind round the origin for the point query: a closed triangle mesh (a cube,
// stretched by its object's scale), a static box, a ball on a body, a plane and a trigger.
class PhysicsPointQuery : public physicstest::PhysicsFixture {
protected:
    PhysicsPointQuery() {
        StaticBox("zone", {0, 15, 0}, {4, 2, 4}, "Finish", true);
        Ball("ball", {0, 10, 0}, false);
        StaticBox("crate", {0, 6, 0}, {2, 2, 2});
        Object("plane", {0, 0, 0}).AddComponent<engine::PlaneCollider>();
        GameObject& hull = Object("hull", {10, 5, 0});
        hull.transform().localScale({2, 3, 1});
        std::vector<Vector3> corners;
        // The bits of i choose the signs of x, y and z: i = 5 (binary 101) gives (1, -1, 1).
        // Position and scale then make the hull span x 8 to 12, y 2 to 8 and z -1 to 1.
        for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
        // Twelve triangles, two for each face, leave no gap, so the mesh has an inside to hold a
        // point.
        hull.AddComponent<engine::MeshCollider>().SetMesh(
            corners, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
    }
};

struct PointCase {
    const char* what;
    Vector3 point;
    std::vector<std::string> holders;
};

TEST_F(PhysicsPointQuery, NamesTheSolidsWhoseVolumeHoldsThePoint) {
    // The second point needs the scale: y = 7.5 is 2.5 above the hull's centre, beyond the
    // unscaled reach of 1 but within 3. At 8.5 the point is past the top.
    const PointCase cases[] = {
        {"the middle of a closed mesh", {10, 5, 0}, {"hull"}},
        {"deep in a mesh, far from its faces, where its scale reaches", {10.5f, 7.5f, 0.2f}, {"hull"}},
        {"beside a mesh", {10, 8.5f, 0}, {}},
        {"inside a box", {0.4f, 6.3f, -0.2f}, {"crate"}},
        {"inside a ball", {0, 10.2f, 0}, {"ball"}},
        {"under a plane", {3, -1, 2}, {"plane"}},
        {"inside a trigger only", {0, 15, 0}, {}},
        {"in the open air", {0, 3, 0}, {}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (const Collider* collider : physics().OverlapPoint(c.point)) names.push_back(collider->gameObject().Name());
        EXPECT_EQ(names, c.holders);
    }
}

}  // namespace
