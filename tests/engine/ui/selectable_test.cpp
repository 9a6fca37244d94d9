#include "engine/ui/selectable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Button;
using engine::Vector2;

class PointerRouting : public testsupport::UiFixture, protected testsupport::ClickLog {
protected:
    // A button with an image at a position from the centre, recording its clicks by name.
    Button& MakeButton(const std::string& name, Vector2 position, engine::GameObject* parent = nullptr,
                       float side = 100.0f) {
        auto& rect = Box(name, position, side, parent);
        rect.gameObject().AddComponent<engine::Image>();
        return LoggedButton(rect, name);
    }
};

TEST_F(PointerRouting, TheLaterSiblingIsInFrontAndSiblingOrderCanChangeIt) {
    Button& back = MakeButton("Back", {0, 0});
    MakeButton("Front", {30, 0});
    Click(At({10, 0}));
    Click(At({-40, 0}));  // only the back one covers this point
    back.transform().SetAsLastSibling();
    Click(At({10, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back", "Back"}));
}

// What scripted play asks before it presses: only a control a finger could press is clickable.
TEST_F(PointerRouting, AControlIsClickableOnlyWhereAFingerCouldPressIt) {
    Button& shown = MakeButton("Shown", {0, 0});
    Button& covered = MakeButton("Covered", {300, 0});
    MakeButton("Cover", {300, 0}, nullptr, 140.0f);  // a later sibling over it
    // Its centre 80 units beyond the right edge, a sliver of it still on screen.
    Button& outside = MakeButton("Outside", {540 + 80, 0}, nullptr, 200.0f);
    Button& disabled = MakeButton("Disabled", {-300, 0});
    disabled.interactable(false);
    Step();

    EXPECT_TRUE(ui().IsClickable(shown));
    EXPECT_FALSE(ui().IsClickable(covered));
    EXPECT_FALSE(ui().IsClickable(outside));
    EXPECT_FALSE(ui().IsClickable(disabled));
    // Points off the screen reach nothing, even where an element is laid out.
    EXPECT_EQ(ui().ControlAt({1080 + 60, 960}), nullptr);
    EXPECT_EQ(ui().ControlAt({-1, 960}), nullptr);
}

TEST_F(PointerRouting, SortingOrderOfCanvasesDecidesOverHierarchyOrder) {
    // A nested canvas that sorts on its own draws over later siblings of a lower order.
    auto& holder = Box("Holder", {0, 0}, 300);
    auto& nested = MakeCanvas("Popup", &holder.gameObject());
    MakeButton("InPopup", {0, 0}, &nested.gameObject());
    MakeButton("Later", {0, 0});
    Click(At({0, 0}));
    nested.overrideSorting(true);
    nested.sortingOrder(5);
    Click(At({0, 0}));

    // Two root canvases: the higher sorting order is in front whatever the hierarchy says.
    auto& top = MakeCanvas("Top");
    top.sortingOrder(10);
    MakeButton("OnTop", {0, 0}, &top.gameObject());
    Click(At({0, 0}));
    top.sortingOrder(-1);
    Click(At({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Later", "InPopup", "OnTop", "InPopup"}));
}

TEST_F(PointerRouting, GroupsThatDoNotBlockLetThePointerThroughAndNonTargetsAreIgnored) {
    MakeButton("Behind", {0, 0});
    auto& overlay = Element("Overlay", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& group = overlay.gameObject().AddComponent<engine::CanvasGroup>();
    MakeButton("Covering", {0, 0}, &overlay.gameObject());
    auto& label = Box("Label", {0, 0}, 400);  // in front of everything but not a target
    label.gameObject().AddComponent<engine::Image>().raycastTarget(false);

    Click(At({0, 0}));
    group.blocksRaycasts(false);
    Click(At({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Covering", "Behind"}));
    EXPECT_TRUE(ui().IsPointerOverInterface());
    Click(At({400, 400}));
    EXPECT_FALSE(ui().IsPointerOverInterface());
}

TEST_F(PointerRouting, ANonInteractableControlCatchesThePointerButIgnoresIt) {
    MakeButton("Behind", {0, 0});
    auto& panel = Element("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
    Button& locked = MakeButton("Locked", {0, 0}, &panel.gameObject());

    group.interactable(false);
    Click(At({0, 0}));
    EXPECT_FALSE(locked.IsInteractable());
    EXPECT_EQ(locked.currentState(), engine::Selectable::State::Disabled);
    EXPECT_EQ(locked.targetGraphic()->controlTint(), locked.colors().disabledColor);

    group.interactable(true);
    locked.interactable(false);
    Click(At({0, 0}));
    EXPECT_TRUE(clicks.empty());  // neither the locked button nor the one behind it

    locked.interactable(true);
    Click(At({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Locked"});
}

TEST_F(PointerRouting, AClickNeedsTheReleaseOverTheButtonThePressWentDownOn) {
    Button& a = MakeButton("A", {-200, 0});
    MakeButton("B", {200, 0});

    Pointer(true, At({-200, 0}));
    Step();
    EXPECT_TRUE(a.isPointerDown());
    EXPECT_EQ(a.currentState(), engine::Selectable::State::Pressed);
    EXPECT_EQ(a.targetGraphic()->controlTint(), a.colors().pressedColor);
    EXPECT_TRUE(clicks.empty());  // nothing on the press itself
    Pointer(false, At({200, 0}));  // released over the other button
    Step();
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(a.isPointerDown());

    // Leaving and coming back before the release still clicks.
    Pointer(true, At({-200, 0}));
    Step();
    input().QueueMouseMove(At({0, 500}));
    Step();
    EXPECT_EQ(a.currentState(), engine::Selectable::State::Normal);
    input().QueueMouseMove(At({-190, 10}));
    Step();
    Pointer(false, At({-190, 10}));
    Step();
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});

    // A touch that begins and ends within one frame is a click too.
    input().QueueTouch(0, engine::TouchPhase::Began, At({200, 0}));
    input().QueueTouch(0, engine::TouchPhase::Ended, At({200, 0}));
    Step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
}

TEST_F(PointerRouting, AHandlerThatDestroysItsButtonOrThrowsLeavesTheInterfaceWorking) {
    Button& doomed = MakeButton("Doomed", {-200, 0});
    engine::Subscription destroy = doomed.onClick.Subscribe([&] { world().Destroy(doomed.gameObject()); });
    Button& faulty = MakeButton("Faulty", {200, 0});
    engine::Subscription thrower = faulty.onClick.Subscribe([] { throw std::runtime_error("handler failed"); });

    Click(At({-200, 0}));
    Click(At({-200, 0}));  // the button is gone: nothing to click
    Click(At({200, 0}));
    Click(At({200, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Doomed", "Faulty", "Faulty"}));
    EXPECT_EQ(Messages(engine::LogType::Exception).size(), 2u);
}

TEST_F(PointerRouting, ARaycastAfterAnElementIsDestroyedNeverReturnsIt) {
    Button& behind = MakeButton("Behind", {0, 0});
    Button& front = MakeButton("Front", {0, 0});
    Step();
    EXPECT_EQ(ui().Raycast(At({0, 0})), front.targetGraphic());
    world().Destroy(front.gameObject());
    Step();  // destroyed at the end of this frame, after the interface laid it out
    EXPECT_EQ(ui().Raycast(At({0, 0})), behind.targetGraphic());
}

TEST_F(PointerRouting, EscapeIsReportedOnceAsTheBackKey) {
    int backs = 0;
    engine::Subscription s = ui().backPressed.Subscribe([&] { ++backs; });
    input().QueueKey(engine::KeyCode::Escape, true);
    Step(3);
    input().QueueKey(engine::KeyCode::Escape, false);
    input().QueueKey(engine::KeyCode::Return, true);
    Step();
    EXPECT_EQ(backs, 1);
}

}  // namespace
