/*
 * Checks where RadialLayout puts its children and when it does so, then that EnumAttribute objects
 * keep separate data. The parameterised test feeds arcs through one shared body: it builds a
 * parent with rectangle children, sets the layout, steps the world once and compares positions.
 * The two tests after it build their own world on a manual clock, so each step advances exactly
 * 1/60 s and tween positions can be predicted. Angles are in degrees, counter-clockwise from the
 * positive x axis, and child i sits at start + i * (max - min) / (children - 1).
 */
#include "lumenfox/gui/radial_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/tween/tweens.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_tweens.hpp"
#include "lumenfox/gui/enum_attribute.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::GUI::RadialLayout;

struct Arc {
    // Also becomes the suffix of the generated test's name, so it must be unique in the suite and
    // hold no spaces or punctuation.
    const char* name;
    float distance, start, min, max;
    int children;
    // One position per child, in sibling order, measured from the parent's centre.
    std::vector<engine::Vector2> expected;
};

// Failure messages name the arc and its settings rather than dumping its bytes.
void PrintTo(const Arc& arc, std::ostream* os) {
    *os << arc.name << " (distance " << arc.distance << ", start " << arc.start << ", angles " << arc.min << ".."
        << arc.max << ", " << arc.children << " children)";
}

// The parameter comes in through WithParamInterface because WorldFixture already brings the
// testing::Test base; TestWithParam would add a second one.
class RadialLayoutTest : public testsupport::WorldFixture, public ::testing::WithParamInterface<Arc> {};

TEST_P(RadialLayoutTest, ChildrenSitOnTheArcCentredOnTheirAnchors) {
    const Arc& arc = GetParam();
    engine::GameObject& parent = world().CreateGameObject("Wheel", nullptr, std::make_unique<engine::RectTransform>());
    std::vector<engine::RectTransform*> children;
    for (int i = 0; i < arc.children; ++i) {
        engine::GameObject& child =
            world().CreateGameObject("Item" + std::to_string(i), &parent, std::make_unique<engine::RectTransform>());
        // The cast holds because the child was created with a RectTransform just above.
        auto& rect = static_cast<engine::RectTransform&>(child.transform());
        // Start off-centre, so that the layout has to set anchors and pivot.
        rect.anchorMin({0.0f, 0.0f});
        // With the minimum at (0, 0) this stretches the child along the parent's bottom edge, far
        // from the centred point expected below.
        rect.anchorMax({1.0f, 0.0f});
        rect.pivot({0.0f, 1.0f});
        children.push_back(&rect);
    }
    auto& layout = parent.AddComponent<RadialLayout>();
    layout.distance(arc.distance);
    layout.startAngle(arc.start);
    layout.minAngle(arc.min);
    layout.maxAngle(arc.max);
    Step();

    // Fatal on purpose: the loop indexes the expected list by child, so a shorter list would be
    // read past its end.
    ASSERT_EQ(children.size(), arc.expected.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        engine::RectTransform& rect = *children[i];
        EXPECT_NEAR(rect.anchoredPosition().x, arc.expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(rect.anchoredPosition().y, arc.expected[i].y, 1e-3f) << i;
        // Anchored and local position agree only once the anchors are centred, so this catches a
        // layout that moves the child but leaves its anchors alone.
        EXPECT_NEAR(rect.localPosition().x, arc.expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(rect.localPosition().y, arc.expected[i].y, 1e-3f) << i;
        EXPECT_EQ(rect.anchorMin(), engine::Vector2(0.5f, 0.5f));
        EXPECT_EQ(rect.anchorMax(), engine::Vector2(0.5f, 0.5f));
        EXPECT_EQ(rect.pivot(), engine::Vector2(0.5f, 0.5f));
    }
}

// HalfTurnOfThree steps by 180 / 2 = 90, giving angles 0, 90 and 180. StepFromMaxMinusMin steps by
// (120 - 30) / 1 = 90 from 180, giving 180 and 270; the minimum of 30 is never added to an angle.
INSTANTIATE_TEST_SUITE_P(
    Arcs, RadialLayoutTest,
    ::testing::Values(Arc{"HalfTurnOfThree", 100.0f, 0.0f, 0.0f, 180.0f, 3,
                          {{100.0f, 0.0f}, {0.0f, 100.0f}, {-100.0f, 0.0f}}},
                      // A full turn: the first and the last child coincide.
                      Arc{"FullTurnEndsMeet", 50.0f, 90.0f, 0.0f, 360.0f, 3,
                          {{0.0f, 50.0f}, {0.0f, -50.0f}, {0.0f, 50.0f}}},
                      // One child: the step is 0/0, the child still sits at the start angle.
                      Arc{"SingleChildAtTheStart", 10.0f, 45.0f, 0.0f, 90.0f, 1, {{7.0710678f, 7.0710678f}}},
                      // The step comes from max - min, the first child from the start angle alone.
                      Arc{"StepFromMaxMinusMin", 20.0f, 180.0f, 30.0f, 120.0f, 2, {{-20.0f, 0.0f}, {0.0f, -20.0f}}}),
    [](const ::testing::TestParamInfo<Arc>& info) { return std::string(info.param.name); });

TEST(RadialLayoutChildrenTest, ChildrenAddedLaterArePlacedBeforeTheInterfaceIsLaidOut) {
    engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    engine::GameObject& parent = world.CreateGameObject("Wheel", nullptr, std::make_unique<engine::RectTransform>());
    auto& layout = parent.AddComponent<RadialLayout>();
    layout.distance(10.0f);
    layout.maxAngle(90.0f);
    // Steps once with no children at all, so the layout also meets an empty parent.
    world.Step();
    engine::GameObject& plain = world.CreateGameObject("Plain", &parent);  // not an interface element
    engine::GameObject& a = world.CreateGameObject("A", &parent, std::make_unique<engine::RectTransform>());
    world.Step();
    EXPECT_EQ(plain.transform().localPosition(), engine::Vector3(0.0f));
    // The plain child stays put but still takes a slot: A is second of two, at 90 / 1 = 90
    // degrees, hence (0, 10). Were Plain skipped, A would be alone at 0 degrees, at (10, 0).
    EXPECT_NEAR(a.transform().localPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(a.transform().localPosition().y, 10.0f, 1e-4f);
}

// The layout places its children when they or its settings change; between changes a child is
// free to move (a tween sliding it, say).
TEST(RadialLayoutChildrenTest, LaysOutOnChangesOnlySoATweenedChildKeepsItsPath) {
    engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    engine::GameObject& parent = world.CreateGameObject("Wheel", nullptr, std::make_unique<engine::RectTransform>());
    std::vector<engine::RectTransform*> items;
    for (const char* name : {"A", "B", "C"}) {
        engine::GameObject& child = world.CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>());
        items.push_back(&static_cast<engine::RectTransform&>(child.transform()));
    }
    auto& layout = parent.AddComponent<RadialLayout>();
    layout.distance(100.0f);
    layout.maxAngle(180.0f);
    world.Step();
    auto near = [](engine::Vector2 actual, engine::Vector2 expected) {
        return std::abs(actual.x - expected.x) < 1e-3f && std::abs(actual.y - expected.y) < 1e-3f;
    };
    // The halfway check below relies on the tween starting from this point.
    ASSERT_TRUE(near(items[1]->anchoredPosition(), {0.0f, 100.0f}));

    engine::Tweens::AnchorPos(*items[1], {0.0f, 300.0f}, 1.0f).SetEase(engine::Ease::Linear);
    for (int frame = 0; frame < 30; ++frame) world.Step();
    // Thirty frames of 1/60 s are half of the one-second tween: 100 + (300 - 100) / 2 = 200. A
    // layout run on every frame would pull the child back to 100.
    EXPECT_TRUE(near(items[1]->anchoredPosition(), {0.0f, 200.0f})) << "halfway along the tween's path";
    // Seventy frames in all, past the tween's sixty, so it has ended and the child must stay at
    // its end point.
    for (int frame = 0; frame < 40; ++frame) world.Step();
    EXPECT_TRUE(near(items[1]->anchoredPosition(), {0.0f, 300.0f}));

    // A change of the children lays them out again: the middle one goes, the others spread.
    world.Destroy(items[1]->gameObject());
    world.Step();
    world.Step();
    // Two children are left, so the step grows from 90 to 180 degrees and they take the two ends
    // of the arc.
    EXPECT_TRUE(near(items[0]->anchoredPosition(), {100.0f, 0.0f}));
    EXPECT_TRUE(near(items[2]->anchoredPosition(), {-100.0f, 0.0f}));
    // So does a new order.
    items[2]->SetAsFirstSibling();
    world.Step();
    // C is now first and A last, so they swap ends.
    EXPECT_TRUE(near(items[2]->anchoredPosition(), {100.0f, 0.0f}));
    EXPECT_TRUE(near(items[0]->anchoredPosition(), {-100.0f, 0.0f}));
    // And a setting.
    items[0]->anchoredPosition({5.0f, 5.0f});
    layout.distance(50.0f);
    // No step comes between the setter and this check: changing the distance places the children
    // at once, overwriting the position set by hand. A is last, at 180 degrees, hence -50.
    EXPECT_TRUE(near(items[0]->anchoredPosition(), {-50.0f, 0.0f}));
}

TEST(EnumAttributeTest, HoldsANameAndItsOwnMemberTexts) {
    Lumenfox::Extended::EnumAttribute first;
    Lumenfox::Extended::EnumAttribute second;
    EXPECT_EQ(first.Name(), "");
    EXPECT_TRUE(first.EnumItems().empty());
    first.Name("Screens");
    // Writes through the returned reference, so the accessor must hand out the stored map and not
    // a copy.
    first.EnumItems()[4] = "MainMenu";
    second.EnumItems({{0, "Settings"}});
    EXPECT_EQ(first.Name(), "Screens");
    EXPECT_EQ(first.EnumItems(), (std::map<int, std::string>{{4, "MainMenu"}}));
    // Key 4 must not show up here, as it would if the two objects shared one map.
    EXPECT_EQ(second.EnumItems(), (std::map<int, std::string>{{0, "Settings"}}));
}

}  // namespace
