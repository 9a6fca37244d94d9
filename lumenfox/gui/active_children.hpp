#pragma once

#include <vector>

#include "engine/core/game_object.hpp"

namespace Lumenfox::GUI {

// The components of type T at and below an object whose objects are active on their own all the
// way up to it. Unlike GetComponentsInChildren, this also answers inside the enable hook of a tree
// that is being activated, where the children are not marked active in the hierarchy yet.
template <class T>
std::vector<T*> ComponentsInActiveChildren(const engine::GameObject& root) {
    std::vector<T*> out;
    for (T* component : root.GetComponentsInChildren<T>(true)) {
        bool active = true;
        for (const engine::GameObject* o = &component->gameObject(); o && o != &root; o = o->parent()) {
            if (!o->activeSelf()) {
                active = false;
                break;
            }
        }
        if (active) out.push_back(component);
    }
    return out;
}

}  // namespace Lumenfox::GUI
