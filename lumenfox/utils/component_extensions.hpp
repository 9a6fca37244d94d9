#pragma once

#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {
class CanvasGroup;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace Lumenfox {

// A template to spawn from: builds one object (with its children and components) in a world.
// The engine copies no scene objects, so a template is the function that builds one.
using SpawnTemplate = std::function<engine::GameObject&(engine::World&)>;

// Helpers on components, transforms and interface groups.
class ComponentExtensions {
public:
    // Builds the template and returns its T component (null when it has none).
    template <class T>
    static T* Spawn(engine::World& world, const SpawnTemplate& spawnTemplate) {
        return spawnTemplate(world).GetComponent<T>();
    }
    // The same, attached to parent: with worldPositionStays false the local values are kept; with
    // true the local position and rotation are reset to zero and the scale to one.
    template <class T>
    static T* Spawn(engine::World& world, const SpawnTemplate& spawnTemplate, engine::Transform& parent, bool worldPositionStays) {
        engine::GameObject& object = spawnTemplate(world);
        Attach(object, parent, worldPositionStays);
        return object.GetComponent<T>();
    }
    // Activates or deactivates the component's object.
    static void SetActive(engine::Component& component, bool value) { component.gameObject().SetActive(value); }
    // Destroys every child object (at the end of the frame).
    static void ClearChildren(engine::Transform& transform);
    // The first toggle of the group that is on and active, or null.
    static engine::Toggle* GetActive(const engine::ToggleGroup& toggleGroup);
    // Deactivates child 0, when there is one.
    static void DisableFirstChild(engine::Transform& transform);
    // Opacity 1 or 0, and interaction and pointer catching on or off, after value.
    static void Toggle(engine::CanvasGroup& canvasGroup, bool value);

private:
    static void Attach(engine::GameObject& object, engine::Transform& parent, bool worldPositionStays);
};

}  // namespace Lumenfox
