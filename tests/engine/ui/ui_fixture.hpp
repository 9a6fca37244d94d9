#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/support/screen_fixture.hpp"

namespace testsupport {

// A rectangle matches another within a hundredth of a pixel.
inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << label;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << label;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << label;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << label;
}

// Buttons that write their clicks down by name, in order.
class ClickLog {
protected:
    // Makes the element a button whose clicks are logged under the name.
    engine::Button& LoggedButton(engine::RectTransform& rect, const std::string& name) {
        auto& button = rect.gameObject().AddComponent<engine::Button>();
        subs_.push_back(button.onClick.Subscribe([this, name] { clicks.push_back(name); }));
        return button;
    }

    std::vector<std::string> clicks;

private:
    std::vector<engine::Subscription> subs_;
};

// A headless world with a portrait screen at the reference size (one unit is one pixel), a root
// canvas and helpers to place elements and click them.
class UiFixture : public ScreenFixture {
protected:
    void SetUp() override { canvas_ = &MakeCanvas("Canvas"); }

    engine::Canvas& MakeCanvas(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = world().CreateGameObject(name, parent, std::make_unique<engine::RectTransform>());
        return object.AddComponent<engine::Canvas>();
    }
    engine::GameObject& root() { return canvas_->gameObject(); }
    engine::UiSystem& ui() { return world().Extension<engine::UiSystem>(); }

    // An element under a parent (the root canvas by default).
    engine::RectTransform& Element(const std::string& name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                   engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size,
                                   engine::GameObject* parent = nullptr) {
        engine::GameObject& object =
            world().CreateGameObject(name, parent ? parent : &root(), std::make_unique<engine::RectTransform>());
        auto& rect = static_cast<engine::RectTransform&>(object.transform());
        rect.anchorMin(anchorMin);
        rect.anchorMax(anchorMax);
        rect.pivot(pivot);
        rect.sizeDelta(size);
        rect.anchoredPosition(position);
        return rect;
    }
    // A centred square of the given side at a position from the screen centre.
    engine::RectTransform& Box(const std::string& name, engine::Vector2 position, float side = 100.0f,
                               engine::GameObject* parent = nullptr) {
        return Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {side, side}, parent);
    }

private:
    engine::Canvas* canvas_ = nullptr;
};

}  // namespace testsupport
