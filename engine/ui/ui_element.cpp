/*
 * Builds interface objects from code: each function creates a game object under a parent with a
 * rectangle transform, sets its placement and returns that transform for further changes.
 */
#include "engine/ui/ui_element.hpp"

#include <memory>

#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

RectTransform& CreateUiElement(World& world, std::string name, GameObject& parent, Vector2 position, Vector2 size) {
    GameObject& object = world.CreateGameObject(std::move(name), &parent, std::make_unique<RectTransform>());
    // The static cast relies on the object keeping the rectangle transform handed over above.
    auto& rect = static_cast<RectTransform&>(object.transform());
    rect.sizeDelta(size);
    rect.anchoredPosition(position);
    return rect;
}

RectTransform& CreateStretchedUiElement(World& world, std::string name, GameObject& parent) {
    RectTransform& rect = CreateUiElement(world, std::move(name), parent, {0.0f, 0.0f}, {0.0f, 0.0f});
    rect.anchorMin({0.0f, 0.0f});
    rect.anchorMax({1.0f, 1.0f});
    return rect;
}

}  // namespace engine
