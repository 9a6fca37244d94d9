/*
 * Switches toggles by simulated clicks and direct calls, alone and in a group, and checks their
 * state, their check mark and their notifications. MakeToggle records each notification in one
 * shared list as the toggle's name with + or -, so comparing that list checks both which toggles
 * changed and in what order.
 */
#include "engine/ui/toggle.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image.hpp"
#include "engine/ui/toggle_group.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Toggle;

class ToggleTest : public testsupport::UiFixture {
protected:
    // A toggle with a background and a check mark child, at a position from the centre.
    Toggle& MakeToggle(const std::string& name, engine::Vector2 position, bool on) {
        auto& rect = Box(name, position);
        rect.gameObject().AddComponent<engine::Image>();
        auto& mark = Box(name + " Mark", {0, 0}, 60, &rect.gameObject());
        auto& markImage = mark.gameObject().AddComponent<engine::Image>();
        // The mark lies in front of the background's centre; not being a target, it leaves the
        // pointer's hit to the background.
        markImage.raycastTarget(false);
        auto& toggle = rect.gameObject().AddComponent<Toggle>();
        toggle.graphic(&markImage);
        // Set silently and before the subscription, so the starting state never shows up in the
        // recorded changes.
        toggle.SetIsOnWithoutNotify(on);
        subs_.push_back(toggle.onValueChanged.Subscribe([this, name](bool v) { changes.push_back(name + (v ? "+" : "-")); }));
        return toggle;
    }

    std::vector<std::string> changes;

private:
    std::vector<engine::Subscription> subs_;
};

TEST_F(ToggleTest, AClickFlipsItAndTheMarkShowsOnlyWhileOn) {
    Toggle& t = MakeToggle("T", {0, 0}, false);
    Step();
    // The mark is hidden by a tint with zero alpha; its object stays active.
    EXPECT_EQ(t.graphic()->controlTint().a, 0.0f);
    Click(At({0, 0}));
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(t.graphic()->controlTint().a, 1.0f);
    Click(At({0, 0}));
    EXPECT_FALSE(t.isOn());
    t.SetIsOnWithoutNotify(true);
    t.isOn(true);  // no change, no notification
    EXPECT_EQ(changes, (std::vector<std::string>{"T+", "T-"}));
}

TEST_F(ToggleTest, AGroupKeepsOneOnAndRefusesSwitchingTheLastOneOffUnlessAllowed) {
    auto& holder = Box("Group", {0, 600});
    auto& group = holder.gameObject().AddComponent<engine::ToggleGroup>();
    Toggle& a = MakeToggle("A", {-200, 0}, true);
    Toggle& b = MakeToggle("B", {0, 0}, false);
    Toggle& c = MakeToggle("C", {200, 0}, false);
    // Only A is on as they join, so joining switches nothing and records nothing.
    for (Toggle* t : {&a, &b, &c}) t->group(&group);
    Step();

    Click(At({0, 0}));
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(c.isOn());
    Click(At({0, 0}));  // the only one on stays on
    EXPECT_TRUE(b.isOn());
    c.isOn(true);
    EXPECT_FALSE(b.isOn());
    // The toggle going off reports before the one coming on. The first click gives A- and B+, the
    // refused click adds nothing, and switching C on by code gives B- and C+.
    EXPECT_EQ(changes, (std::vector<std::string>{"A-", "B+", "B-", "C+"}));

    group.allowSwitchOff(true);
    Click(At({200, 0}));
    EXPECT_FALSE(group.AnyTogglesOn());

    // One switched on while inactive yields to the one already on when it comes back.
    group.allowSwitchOff(false);
    a.isOn(true);
    changes.clear();
    b.gameObject().SetActive(false);
    b.SetIsOnWithoutNotify(true);
    b.gameObject().SetActive(true);
    EXPECT_TRUE(a.isOn());
    EXPECT_FALSE(b.isOn());
    EXPECT_EQ(changes, std::vector<std::string>{"B-"});

    // A toggle that leaves the group is free again.
    a.isOn(true);
    c.group(nullptr);
    c.isOn(true);
    EXPECT_TRUE(a.isOn());
    EXPECT_TRUE(c.isOn());
}

}  // namespace
