#pragma once

// The interface elements the game's scene is made of, built headless the way the scene builds them:
// the root canvas, screens, buttons, labels, the canvas controller, and the sound controller and ad
// manager beside them. The test scenes (the run's, the game between runs, the screens') all build
// from these. No test framework here: the benchmark builds the run's scene too.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/progression/sound_controller.hpp"
#include "lumenfox/gui/canvas_animation.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "services/ads/ad_manager.hpp"

namespace uikit {

inline engine::RectTransform& Rect(engine::GameObject& object) {
    return static_cast<engine::RectTransform&>(object.transform());
}

// An interface element: an object with a rectangle for its transform.
inline engine::GameObject& Element(engine::World& world, const std::string& name, engine::GameObject* parent) {
    return world.CreateGameObject(name, parent, std::make_unique<engine::RectTransform>());
}

// The interface's root: the canvas every screen draws in.
inline engine::GameObject& Root(engine::World& world, const std::string& name = "UI") {
    engine::GameObject& root = Element(world, name, nullptr);
    root.AddComponent<engine::Canvas>();
    return root;
}

// An element that fills its parent.
inline engine::GameObject& Panel(engine::World& world, const std::string& name, engine::GameObject& parent) {
    engine::GameObject& object = Element(world, name, &parent);
    engine::RectTransform& rect = Rect(object);
    rect.anchorMin({0.0f, 0.0f});
    rect.anchorMax({1.0f, 1.0f});
    rect.sizeDelta({0.0f, 0.0f});
    return object;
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
    engine::GameObject& object = Element(world, name, &parent);
    engine::RectTransform& rect = Rect(object);
    rect.sizeDelta({200.0f, 100.0f});
    rect.anchoredPosition(at);
    object.AddComponent<engine::Image>();
    return object.AddComponent<engine::Button>();
}

// A text or picture that lets the pointer through to the button under it, as scenes make labels.
template <class Graphic> Graphic& Label(engine::World& world, const std::string& name, engine::GameObject& parent) {
    Graphic& made = Element(world, name, &parent).template AddComponent<Graphic>();
    made.raycastTarget(false);
    return made;
}

// The canvas controller of the screens under a root.
inline Lumenfox::GUI::CanvasController& Controller(engine::GameObject& root) {
    auto& controller = root.AddComponent<Lumenfox::GUI::CanvasController>();
    controller.parentCanvas(root.GetComponent<engine::Canvas>());
    return controller;
}

// The sound controller on its four sources; clips gives it its clips before it wakes.
inline Zephyrcraft::SoundController& Sound(
    engine::World& world, const std::function<void(Zephyrcraft::SoundController&, engine::AudioSystem&)>& clips) {
    auto& audio = world.Extension<engine::AudioSystem>();
    engine::GameObject& object = world.CreateGameObject("SoundController");
    object.SetActive(false);
    for (int i = 0; i < 4; ++i) object.AddComponent<engine::AudioSource>();
    auto& sound = object.AddComponent<Zephyrcraft::SoundController>();
    clips(sound, audio);
    object.SetActive(true);
    return sound;
}

// The ad manager, woken with its app key set.
inline Zephyrcraft::AdManager& AdManager(engine::World& world) {
    engine::GameObject& object = world.CreateGameObject("AdManager");
    object.SetActive(false);
    auto& manager = object.AddComponent<Zephyrcraft::AdManager>();
    manager.appKey = "5e1f0c2a";
    object.SetActive(true);
    return manager;
}

}  // namespace uikit
