/*
 * Scene helpers that act on the objects passed in and keep no state. Attach is the shared step
 * behind the Spawn overload that takes a parent: it runs after the template has built the object
 * and before the component is looked up.
 */
#include "lumenfox/utils/component_extensions.hpp"

#include <vector>

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"

namespace Lumenfox {

void ComponentExtensions::Attach(engine::GameObject& object, engine::Transform& parent, bool worldPositionStays) {
    engine::Transform& t = object.transform();
    if (!worldPositionStays) {
        t.SetParent(&parent, false);
        return;
    }
    // Parent first: the local values set below are relative to the new parent, and a later
    // SetParent that keeps the world pose would recompute them.
    t.SetParent(&parent, true);
    t.localPosition(engine::Vector3(0.0f));
    t.localEulerAngles(engine::Vector3(0.0f));
    t.localScale(engine::Vector3(1.0f));
}

void ComponentExtensions::ClearChildren(engine::Transform& transform) {
    // A copy: destruction is deferred, but the walk must not depend on that.
    const std::vector<engine::GameObject*> children = transform.gameObject().children();
    for (engine::GameObject* child : children) child->world().Destroy(*child);
}

engine::Toggle* ComponentExtensions::GetActive(const engine::ToggleGroup& toggleGroup) {
    // Searches the toggles of the whole world and matches the group by address, so the cost grows
    // with the scene and "first" means first in the world's search order.
    for (engine::Toggle* toggle : toggleGroup.world().FindObjectsOfType<engine::Toggle>()) {
        if (toggle->group() == &toggleGroup && toggle->isOn() && toggle->isActiveAndEnabled()) return toggle;
    }
    return nullptr;
}

void ComponentExtensions::DisableFirstChild(engine::Transform& transform) {
    if (engine::Transform* first = transform.GetChild(0)) first->gameObject().SetActive(false);
}

void ComponentExtensions::Toggle(engine::CanvasGroup& canvasGroup, bool value) {
    canvasGroup.alpha(value ? 1.0f : 0.0f);
    canvasGroup.interactable(value);
    canvasGroup.blocksRaycasts(value);
}

}  // namespace Lumenfox
