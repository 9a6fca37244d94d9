/*
 * Checks the transform maths and hierarchy rules: Euler conversion, rotation order, world values
 * composed through parents, and sibling order. Tests set local or world values on objects in the
 * fixture's world and read the derived ones back, comparing with a tolerance because the results
 * are rounded floats. In the hierarchy tests later steps build on the state left by earlier ones,
 * so the order of writes and reads matters.
 */
#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

namespace {

using engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Transforms : public testsupport::WorldFixture {};

TEST_F(Transforms, EulerAnglesRoundTripInZeroTo360) {
    // Pitch stays clear of 90 and 270 degrees, where yaw and roll turn about the same axis and the
    // original pair cannot be recovered.
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {10, 200, 300}, {80, 45, 10}, {350, 5, 0}};
    for (const Vector3& angles : cases) {
        Vector3 back = engine::QuaternionToEuler(engine::EulerToQuaternion(angles));
        ExpectNear(back, angles, 1e-3f);
    }
    // Angles come back in the range from 0 to 360: -90 becomes 270, and 735 loses two full turns
    // to become 15.
    ExpectNear(engine::QuaternionToEuler(engine::EulerToQuaternion({-90, 0, 0})), {270, 0, 0}, 1e-3f);
    ExpectNear(engine::QuaternionToEuler(engine::EulerToQuaternion({0, 720 + 15, 0})), {0, 15, 0}, 1e-3f);
}

TEST_F(Transforms, RotationOrderIsZThenXThenY) {
    // Yaw 90 turns forward (+z) to +x; pitch applies before yaw, roll before both.
    auto& t = world().CreateGameObject("t").transform();
    t.eulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    t.eulerAngles({90, 90, 0});
    // Pitch 90 turns +z down to -y, and yaw about y leaves it there. With yaw first, forward would
    // become +x and the pitch about x would not move it.
    ExpectNear(t.forward(), {0, -1, 0});
    t.eulerAngles({0, 0, 90});
    ExpectNear(t.right(), {0, 1, 0});
}

TEST_F(Transforms, WorldValuesComposeThroughParentsAndStayWhenReparented) {
    auto& parent = world().CreateGameObject("parent");
    auto& child = world().CreateGameObject("child", &parent);
    parent.transform().position({10, 0, 0});
    parent.transform().eulerAngles({0, 90, 0});
    parent.transform().localScale({2, 2, 2});
    child.transform().localPosition({0, 0, 1});
    // Scale, then rotate, then move: (0, 0, 1) becomes (0, 0, 2), yaw 90 turns it to (2, 0, 0),
    // and the parent's 10 gives 12.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});

    child.transform().position({0, 5, 0});
    ExpectNear(child.transform().position(), {0, 5, 0});
    // Setting a world position solves for the local one: (-10, 5, 0) from the parent, turned back
    // to (0, 5, -10) and halved to (0, 2.5, -5).
    ExpectNear(parent.transform().InverseTransformPoint({0, 5, 0}), child.transform().localPosition());

    child.SetParent(nullptr);  // world position stays
    ExpectNear(child.transform().position(), {0, 5, 0});
    ExpectNear(child.transform().localPosition(), {0, 5, 0});

    child.SetParent(&parent, false);  // local values stay
    ExpectNear(child.transform().localPosition(), {0, 5, 0});
    parent.transform().position({0, 0, 0});
    // The kept local (0, 5, 0) is doubled by the parent's scale; yaw does not affect y.
    ExpectNear(child.transform().position(), {0, 10, 0});
}

// World matrices are cached; every way of changing an ancestor must reach the cached values below
// it, also when the ancestor is written several times between reads.
TEST_F(Transforms, CachedWorldValuesFollowEveryAncestorChange) {
    auto& grandparent = world().CreateGameObject("grandparent");
    auto& parent = world().CreateGameObject("parent", &grandparent);
    auto& child = world().CreateGameObject("child", &parent);
    child.transform().localPosition({0, 0, 1});
    // This read fills the caches, so the writes that follow have something stale to invalidate.
    ExpectNear(child.transform().position(), {0, 0, 1});

    grandparent.transform().localPosition({1, 0, 0});
    grandparent.transform().localPosition({2, 0, 0});  // written again before anything was read
    parent.transform().localScale({3, 3, 3});
    // The local (0, 0, 1) is tripled by parent and then moved by 2, the last value written.
    ExpectNear(child.transform().position(), {2, 0, 3});

    grandparent.transform().localRotation(engine::EulerToQuaternion({0, 90, 0}));
    // Only the offset (0, 0, 3) turns, to (3, 0, 0); the grandparent's own 2 is added afterwards.
    ExpectNear(child.transform().position(), {5, 0, 0});

    // A new parent that is itself waiting for its matrix to be recomputed.
    auto& other = world().CreateGameObject("other");
    // Read once and then moved, so its cached matrix is out of date when child arrives.
    ExpectNear(other.transform().position(), {0, 0, 0});
    other.transform().localPosition({0, 7, 0});
    child.SetParent(&other, false);
    ExpectNear(child.transform().position(), {0, 7, 1});
}

TEST_F(Transforms, SiblingOrderIsKeptAndEditable) {
    auto& root = world().CreateGameObject("root");
    auto& a = world().CreateGameObject("a", &root);
    auto& b = world().CreateGameObject("b", &root);
    auto& c = world().CreateGameObject("c", &root);
    EXPECT_EQ(c.transform().GetSiblingIndex(), 2);
    // The order goes from a, b, c to c, a, b, and the next call makes it c, b, a.
    c.transform().SetAsFirstSibling();
    a.transform().SetAsLastSibling();
    EXPECT_EQ(root.transform().GetChild(0), &c.transform());
    EXPECT_EQ(root.transform().GetChild(1), &b.transform());
    EXPECT_EQ(root.transform().GetChild(2), &a.transform());
    EXPECT_EQ(root.transform().GetChild(3), nullptr);
    // An index past the end is clamped to the last place, giving c, a, b.
    b.transform().SetSiblingIndex(99);
    EXPECT_EQ(b.transform().GetSiblingIndex(), 2);
    EXPECT_EQ(root.transform().Find("a"), &a.transform());
    root.SetParent(&a);  // a cycle is refused
    EXPECT_EQ(root.parent(), nullptr);
}

}  // namespace
