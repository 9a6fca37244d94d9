#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "engine/ui/ui_system.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "tests/lumenfox/gui/gui_kit.hpp"
#include "tests/support/screen_fixture.hpp"

namespace guitest {

// A view that records what reached its handlers, in order.
class RecordingView : public Lumenfox::CanvasView {
public:
    std::vector<std::string> calls;

    void OnKeyPressed() override { calls.push_back("key"); }
    void OnBackButton() override { calls.push_back("back"); }
    void OnClickButtonElement(engine::Button& a_Item) override {
        CanvasView::OnClickButtonElement(a_Item);
        calls.push_back("click " + a_Item.gameObject().Name());
    }
    void OnClickToggleElement(engine::Toggle& a_Item, bool a_IsChecked) override {
        calls.push_back("toggle " + a_Item.Name() + (a_IsChecked ? " on" : " off"));
    }
    void OnSelectInputFieldElement(engine::InputField& a_Item) override { calls.push_back("select " + a_Item.Name()); }
    void OnDeSelectInputFieldElement(engine::InputField& a_Item, const std::string& a_Value) override {
        calls.push_back("deselect " + a_Item.Name() + " " + a_Value);
    }
    void OnSelectDropdownElement(engine::Dropdown& a_Item, const std::string& a_Value) override {
        calls.push_back("dropdown " + a_Item.Name() + " " + a_Value);
    }
    void OnCompleteEntryAnimation() override {
        CanvasView::OnCompleteEntryAnimation();
        calls.push_back("entry done");
    }
    void OnCompleteExitAnimation() override {
        CanvasView::OnCompleteExitAnimation();
        calls.push_back("exit done");
    }
};

// A headless world with a portrait screen at the reference size (one unit is one pixel) and a root
// canvas, with helpers that build screens the way a scene does.
class GuiFixture : public testsupport::ScreenFixture {
protected:
    engine::GameObject& Root() {
        if (!root_) root_ = &uikit::Root(world());
        return *root_;
    }

    // A full-screen element under a parent (the root canvas by default).
    engine::GameObject& Panel(const std::string& name, engine::GameObject* parent = nullptr) {
        return uikit::Panel(world(), name, parent ? *parent : Root());
    }

    // A screen as scenes build it: group visibility (starting hidden), a drawing layer and a view.
    template <class View = RecordingView>
    View& Screen(const std::string& name, engine::GameObject* parent = nullptr) {
        return uikit::Screen<View>(world(), name, parent ? *parent : Root());
    }

    // A 200 x 100 button at a position from its parent's centre.
    engine::Button& MakeButton(const std::string& name, engine::GameObject& parent, engine::Vector2 position = {0, 0}) {
        return uikit::Button(world(), name, parent, position);
    }

    // Press and release a key, a frame each.
    void PressKey(engine::KeyCode key) {
        input().QueueKey(key, true);
        Step();
        input().QueueKey(key, false);
        Step();
    }

private:
    engine::GameObject* root_ = nullptr;
};

}  // namespace guitest
