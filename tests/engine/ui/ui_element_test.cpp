/*
 * Checks the helpers that build interface elements in code and the one that taps a control at its
 * drawn centre. A button is put together from an element, a panel and a click log, then the world
 * is stepped so that the layout has screen positions before a tap is aimed. A tap can be taken by
 * whatever lies in front of the control, and the log of names shows which button got the click.
 */
#include "engine/ui/ui_element.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Button;
using engine::Vector2;

class UiKit : public testsupport::UiFixture, protected testsupport::ClickLog {
protected:
    Button& MakeButton(const std::string& name, engine::GameObject& parent, Vector2 position) {
        engine::RectTransform& rect = engine::CreateUiElement(world(), name, parent, position, {120.0f, 80.0f});
        engine::AddPanel(rect.gameObject(), {.top = engine::Color::White(), .bottom = engine::Color::Black()});
        return LoggedButton(rect, name);
    }
};

// The tap lands on the control where it is drawn, a turned parent included, over the frames the
// caller runs; a control without a rectangle is refused and nothing is pressed.
TEST_F(UiKit, ATapAtAControlsCentrePressesItWhereItIsDrawn) {
    Button& plain = MakeButton("Plain", root(), {300.0f, -500.0f});
    engine::RectTransform& turned = engine::CreateUiElement(world(), "Turned", root(), {-200.0f, 400.0f}, {600.0f, 200.0f});
    turned.localEulerAngles({0.0f, 0.0f, 90.0f});
    // The parent's quarter turn makes the 200-unit sideways offset a vertical one, so a tap aimed
    // at the unturned place would miss this 120 by 80 button.
    Button& inTurned = MakeButton("InTurned", turned.gameObject(), {200.0f, 0.0f});
    engine::GameObject& loose = world().CreateGameObject("Loose");
    Step();

    int frames = 0;
    ASSERT_TRUE(engine::TapCentreOf(world(), inTurned, [&] {
        ++frames;
        world().Step();
    }));
    EXPECT_EQ(frames, 2) << "down in one frame, up in the next";
    // Without a callback the helper runs the frames itself: the click is already logged when it
    // returns.
    ASSERT_TRUE(engine::TapCentreOf(world(), plain));
    EXPECT_EQ(clicks, (std::vector<std::string>{"InTurned", "Plain"}));

    EXPECT_FALSE(engine::ScreenCentreOf(loose.transform()).has_value());
    EXPECT_FALSE(engine::TapCentreOf(world(), loose.transform()));
    // Two more frames would bring out a press and a release left waiting in the input queue.
    Step(2);
    EXPECT_EQ(clicks.size(), 2u);
}

// Texts never catch the pointer; a panel does only when its look says so.
TEST_F(UiKit, TextsAndBackdropPanelsLetATapThroughToTheControlBelow) {
    Button& button = MakeButton("Button", root(), {0.0f, 0.0f});
    engine::TextLook big;
    big.size = 60;
    engine::Text& label =
        engine::AddText(engine::CreateStretchedUiElement(world(), "Label", button.gameObject()).gameObject(), "PLAY", big);
    EXPECT_EQ(label.text(), "PLAY");
    EXPECT_EQ(label.fontSize(), 60);
    engine::GameObject& over = engine::CreateUiElement(world(), "Over", root(), {0.0f, 0.0f}, {400.0f, 400.0f}).gameObject();
    engine::PanelLook look;
    look.catchesPointer = false;
    engine::Image& backdrop = engine::AddPanel(over, look);
    Step();
    ASSERT_TRUE(engine::TapCentreOf(world(), button));
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});

    backdrop.raycastTarget(true);
    Step();
    // The call still succeeds: its result tells that the tap was made, not that the control
    // received it.
    ASSERT_TRUE(engine::TapCentreOf(world(), button));
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"}) << "a panel that takes the pointer is in front";
}

}  // namespace
