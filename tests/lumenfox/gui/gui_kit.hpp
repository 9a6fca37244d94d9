#pragma once

// The interface elements scenes are made of, built headless the way the scenes build them, over the
// engine's kit (engine/ui/ui_element): the root canvas, screens, buttons, labels and the canvas
// controller. Only the engine and the library's interface are used, so the library's own tests
// build from these too; tests/game/support/ui_kit.hpp adds the game's pieces. No test framework
// here: the benchmark builds the run's scene too.

#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_element.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"

namespace uikit {

inline engine::RectTransform& Rect(engine::GameObject& object) {
    return static_cast<engine::RectTransform&>(object.transform());
}

// An interface element at its parent's centre, of a new rectangle transform's size.
inline engine::GameObject& Element(engine::World& world, const std::string& name, engine::GameObject& parent) {
    return engine::CreateUiElement(world, name, parent, {0.0f, 0.0f}, {100.0f, 100.0f}).gameObject();
}

// The interface's root: the canvas every screen draws in.
inline engine::GameObject& Root(engine::World& world, const std::string& name = "UI") {
    engine::GameObject& root = world.CreateGameObject(name, nullptr, std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>();
    return root;
}

// An element that fills its parent.
inline engine::GameObject& Panel(engine::World& world, const std::string& name, engine::GameObject& parent) {
    return engine::CreateStretchedUiElement(world, name, parent).gameObject();
}

// A screen: full size, hidden by its group until its controller opens it (no pointer, no
// interaction), a drawing layer of its own and its view.
template <class View> View& Screen(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::GameObject& object = Panel(world, name, parent);
    auto& group = object.AddComponent<engine::CanvasGroup>();
    group.alpha(0.0f);
    group.blocksRaycasts(false);
    group.interactable(false);
    object.AddComponent<engine::Canvas>();
    return object.template AddComponent<View>();
}

// A screen whose entry and exit its canvas animation plays (and reports).
template <class View> View& AnimatedScreen(engine::World& world, const std::string& name, engine::GameObject& parent) {
    View& view = Screen<View>(world, name, parent);
    view.gameObject().template AddComponent<Lumenfox::GUI::CanvasAnimation>();
    return view;
}

// A 200 x 100 button with its picture, at a position from its parent's centre.
inline engine::Button& Button(engine::World& world, const std::string& name, engine::GameObject& parent,
                              engine::Vector2 at = {0.0f, 0.0f}) {
    engine::GameObject& object = engine::CreateUiElement(world, name, parent, at, {200.0f, 100.0f}).gameObject();
    object.AddComponent<engine::Image>();
    return object.AddComponent<engine::Button>();
}

// A text or picture that lets the pointer through to the button under it, as scenes make labels.
template <class Graphic> Graphic& Label(engine::World& world, const std::string& name, engine::GameObject& parent) {
    Graphic& made = Element(world, name, parent).template AddComponent<Graphic>();
    made.raycastTarget(false);
    return made;
}

// The canvas controller of the screens under a root.
inline Lumenfox::GUI::CanvasController& Controller(engine::GameObject& root) {
    auto& controller = root.AddComponent<Lumenfox::GUI::CanvasController>();
    controller.parentCanvas(root.GetComponent<engine::Canvas>());
    return controller;
}

}  // namespace uikit
