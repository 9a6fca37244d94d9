#pragma once

#include <string>

#include "engine/core/math.hpp"

namespace engine {

class GameObject;
class RectTransform;
class World;

// An interface element: a new object under parent with a rectangle transform of that size at that
// anchored position (from the parent's centre, in reference units).
RectTransform& CreateUiElement(World& world, std::string name, GameObject& parent, Vector2 position, Vector2 size);
// An element that covers its parent exactly (anchors at the parent's corners, no extra size).
RectTransform& CreateStretchedUiElement(World& world, std::string name, GameObject& parent);

}  // namespace engine
