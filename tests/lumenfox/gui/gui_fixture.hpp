#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "lumenfox/gui/canvas_view.hpp"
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
        if (!root_) {
            root_ = &world().CreateGameObject("UI", nullptr, std::make_unique<engine::RectTransform>());
            root_->AddComponent<engine::Canvas>();
        }
        return *root_;
    }

    // A full-screen element under a parent (the root canvas by default).
    engine::GameObject& Panel(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& object =
            world().CreateGameObject(name, parent ? parent : &Root(), std::make_unique<engine::RectTransform>());
        auto& rect = static_cast<engine::RectTransform&>(object.transform());
        rect.anchorMin({0.0f, 0.0f});
        rect.anchorMax({1.0f, 1.0f});
        rect.sizeDelta({0.0f, 0.0f});
        return object;
    }

    // A screen as scenes build it: group visibility (starting hidden), a drawing layer and a view.
    template <class View = RecordingView>
    View& Screen(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = Panel(name, parent);
        auto& group = object.AddComponent<engine::CanvasGroup>();
        group.alpha(0.0f);
        group.blocksRaycasts(false);
        group.interactable(false);
        object.AddComponent<engine::Canvas>();
        return object.AddComponent<View>();
    }

    // A centred square button at a position from the screen centre.
    engine::Button& MakeButton(const std::string& name, engine::GameObject& parent, engine::Vector2 position = {0, 0}) {
        engine::GameObject& object = world().CreateGameObject(name, &parent, std::make_unique<engine::RectTransform>());
        auto& rect = static_cast<engine::RectTransform&>(object.transform());
        rect.sizeDelta({200.0f, 100.0f});
        rect.anchoredPosition(position);
        object.AddComponent<engine::Image>();
        return object.AddComponent<engine::Button>();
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
