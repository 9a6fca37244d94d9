/*
 * Exercises the component, pointer and radius helpers on objects that live in a UI test world.
 * Each test builds a small hierarchy, calls a helper and reads the result back from the transforms
 * and components themselves. Results that depend on layout, on destruction or on per-frame work
 * are read after Step() has run a frame. Some tests skip that step on purpose, to pin what a
 * helper answers for an element that has no layout yet.
 */
#include "lumenfox/utils/component_extensions.hpp"

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "lumenfox/utils/bounded_by_radius.hpp"
#include "lumenfox/utils/pointer_event_data_extensions.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using Lumenfox::ComponentExtensions;
using Lumenfox::PointerEventData;
using Lumenfox::PointerEventDataExtensions;
using Lumenfox::Utils::BoundedByRadius;
using Lumenfox::Utils::EDimension;

// An empty component that serves as the type to look for on a spawned object.
struct Marker : engine::Component {};

class ComponentExtensionsTest : public testsupport::UiFixture {};

TEST_F(ComponentExtensionsTest, SpawnBuildsTheTemplateAndAttachesIt) {
    // A template is a function that builds a fresh object in the given world, so two spawns share
    // nothing. The position, scale and rotation set here differ from the defaults, which makes it
    // visible whether a spawn keeps or resets them.
    Lumenfox::SpawnTemplate crate = [](engine::World& w) -> engine::GameObject& {
        auto& o = w.CreateGameObject("Crate");
        o.AddComponent<Marker>();
        o.transform().localPosition({1, 2, 3});
        o.transform().localScale({2, 2, 2});
        o.transform().localEulerAngles({0, 45, 0});
        return o;
    };
    Marker* loose = ComponentExtensions::Spawn<Marker>(world(), crate);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform().parent(), nullptr);
    // The template carries no BoundedByRadius, so there is no such component to return and the
    // result is null.
    EXPECT_EQ(ComponentExtensions::Spawn<BoundedByRadius>(world(), crate), nullptr);

    auto& parent = world().CreateGameObject("Shelf");
    parent.transform().position({10, 0, 0});
    // With false the local values stay as the template set them, and the world position follows
    // from the parent: 10 + 1 = 11 in x.
    Marker* kept = ComponentExtensions::Spawn<Marker>(world(), crate, parent.transform(), false);
    EXPECT_EQ(kept->transform().parent(), &parent.transform());
    EXPECT_EQ(kept->transform().localPosition(), engine::Vector3(1, 2, 3));  // local values kept
    EXPECT_EQ(kept->transform().position(), engine::Vector3(11, 2, 3));

    // With true the local position, scale and rotation go back to zero, one and zero, so the
    // object sits exactly on its parent.
    Marker* reset = ComponentExtensions::Spawn<Marker>(world(), crate, parent.transform(), true);
    EXPECT_EQ(reset->transform().localPosition(), engine::Vector3(0));
    EXPECT_EQ(reset->transform().localScale(), engine::Vector3(1));
    EXPECT_NEAR(reset->transform().localEulerAngles().y, 0.0f, 1e-4f);
}

TEST_F(ComponentExtensionsTest, ChildrenActivityAndGroups) {
    auto& list = world().CreateGameObject("List");
    auto& first = world().CreateGameObject("First", &list);
    auto& second = world().CreateGameObject("Second", &list);
    ComponentExtensions::DisableFirstChild(list.transform());
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    auto& leaf = world().CreateGameObject("Leaf");
    ComponentExtensions::DisableFirstChild(leaf.transform());  // no child: nothing
    ComponentExtensions::SetActive(list.transform(), false);
    EXPECT_FALSE(list.activeSelf());

    // The raw references to the children must not be used once the list is cleared. These refs
    // turn false when their object is gone, so they can still be asked afterwards.
    engine::Ref<engine::GameObject> a(&first), b(&second);
    ComponentExtensions::ClearChildren(list.transform());
    Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(list.children().empty());

    auto& group = Box("Group", {0, 0}).gameObject().AddComponent<engine::CanvasGroup>();
    // Alpha, interaction and raycast blocking change together. A group that was merely made
    // transparent would still catch clicks.
    ComponentExtensions::Toggle(group, false);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_FALSE(group.interactable());
    EXPECT_FALSE(group.blocksRaycasts());
    ComponentExtensions::Toggle(group, true);
    EXPECT_EQ(group.alpha(), 1.0f);
    EXPECT_TRUE(group.interactable());
    EXPECT_TRUE(group.blocksRaycasts());
}

TEST_F(ComponentExtensionsTest, GetActiveFindsTheToggleThatIsOn) {
    auto& groupObject = Box("Options", {0, 0});
    auto& group = groupObject.gameObject().AddComponent<engine::ToggleGroup>();
    // Lets the group have no toggle on, which the null result below depends on.
    group.allowSwitchOff(true);
    auto make = [&](const char* name) -> engine::Toggle& {
        auto& t = Box(name, {0, 0}, 50, &groupObject.gameObject()).gameObject().AddComponent<engine::Toggle>();
        // A new toggle starts switched on, so it is turned off before it joins the group. Joining
        // first would bring an active toggle into it.
        t.SetIsOnWithoutNotify(false);
        t.group(&group);
        return t;
    };
    engine::Toggle& one = make("One");
    engine::Toggle& two = make("Two");
    auto& stray = Box("Stray", {0, 0}).gameObject().AddComponent<engine::Toggle>();  // on, but in no group
    (void)stray;
    // The stray toggle is on but belongs to no group, so it must not be reported.
    EXPECT_EQ(ComponentExtensions::GetActive(group), nullptr);
    two.isOn(true);
    EXPECT_EQ(ComponentExtensions::GetActive(group), &two);
    // Switching this one on takes over from the other, as a toggle group keeps one active at a
    // time.
    one.isOn(true);
    EXPECT_EQ(ComponentExtensions::GetActive(group), &one);
}

TEST_F(ComponentExtensionsTest, PointerPositionsOnAnElement) {
    auto& panel = Element("Panel", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
    Step();  // laid out: the panel covers screen x 100..500, y 200..500
    PointerEventData data;
    data.position = {300, 350};
    EXPECT_EQ(PointerEventDataExtensions::GetWorldPointerPosition(data), engine::Vector3(0));  // over nothing
    // The element is passed in, so this works although the pointer is over nothing. The result is
    // the offset from the pivot: 300 - 100 = 200 and 350 - 200 = 150.
    const engine::Vector3 local = PointerEventDataExtensions::GetLocalPointerPosition(data, panel);
    EXPECT_NEAR(local.x, 200.0f, 1e-3f);  // pivot at the bottom-left corner
    EXPECT_NEAR(local.y, 150.0f, 1e-3f);
    EXPECT_EQ(local.z, 0.0f);
    data.pointerEnter = &panel.gameObject();
    const engine::Vector3 onPlane = PointerEventDataExtensions::GetWorldPointerPosition(data);
    // The same local point taken through the panel's own transform, so the world position must lie
    // on the plane of the element under the pointer.
    const engine::Vector3 expected = panel.TransformPoint({200, 150, 0});
    EXPECT_NEAR(onPlane.x, expected.x, 1e-3f);
    EXPECT_NEAR(onPlane.y, expected.y, 1e-3f);

    // Not laid out yet: the element's own position.
    auto& fresh = Element("Fresh", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10});
    // No frame has run since this element was created, so it has no rectangle to project onto.
    data.pointerEnter = &fresh.gameObject();
    EXPECT_EQ(PointerEventDataExtensions::GetWorldPointerPosition(data), fresh.position());
    EXPECT_EQ(PointerEventDataExtensions::GetLocalPointerPosition(data, fresh), engine::Vector3(0));
    auto& plain = world().CreateGameObject("Plain");
    // An ordinary object has no UI rectangle either, and its local position is reported as zero.
    EXPECT_EQ(PointerEventDataExtensions::GetLocalPointerPosition(data, plain.transform()), engine::Vector3(0));
}

TEST_F(ComponentExtensionsTest, BoundedByRadiusPullsTheTargetBack) {
    auto& anchor = world().CreateGameObject("Anchor");
    anchor.transform().position({1, 1, 1});
    // Added after the anchor is placed, because the component takes its centre from the object's
    // position at this moment.
    auto& bounds = anchor.AddComponent<BoundedByRadius>();
    auto& ball = world().CreateGameObject("Ball");
    bounds.target(&ball.transform());
    bounds.radius(2.0f);
    anchor.transform().position({50, 50, 50});  // the centre stays where the object was created
    EXPECT_EQ(bounds.centerPosition(), engine::Vector3(1, 1, 1));

    ball.transform().position({2, 1, 1});
    Step();
    EXPECT_EQ(ball.transform().position(), engine::Vector3(2, 1, 1));  // inside: untouched
    // Six units from the centre along z, so the ball is pulled back along the same line to
    // distance 2, at (1, 1, 3).
    ball.transform().position({1, 1, 7});
    Step();
    EXPECT_NEAR(glm::distance(ball.transform().position(), engine::Vector3(1, 1, 3)), 0.0f, 1e-5f);

    bounds.dimension(EDimension::Two);
    // The distance is still measured in three dimensions: the offset (4, 3, 8) has length
    // sqrt(89), about 9.43. Scaled by 2 / 9.43 it gives x of about 1.85 and y of about 1.64.
    ball.transform().position({5, 4, 9});
    Step();
    // Pulled onto the sphere in x and y only; z stays.
    const engine::Vector3 expected = engine::Vector3(1, 1, 1) + (engine::Vector3(4, 3, 8) * (2.0f / std::sqrt(89.0f)));
    EXPECT_NEAR(ball.transform().position().x, expected.x, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, expected.y, 1e-4f);
    EXPECT_EQ(ball.transform().position().z, 9.0f);
    // The required position keeps the full point on the sphere, z included (about 2.70), even
    // though the ball's own z was left at 9.
    EXPECT_NEAR(bounds.requiredPosition().z, expected.z, 1e-4f);

    // Without a target it bounds its own object.
    auto& self = world().CreateGameObject("Self");
    auto& own = self.AddComponent<BoundedByRadius>();
    EXPECT_EQ(own.target(), &self.transform());
    // The object was created at the origin and the radius was not set, so the default radius of 1
    // pulls y from 3 back to 1.
    self.transform().position({0, 3, 0});
    Step();
    EXPECT_NEAR(self.transform().position().y, 1.0f, 1e-5f);
}

}  // namespace
