#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "services/ads/ad_manager.hpp"

namespace uikit {

// The ad manager as scenes make it: woken with its app key set.
inline Zephyrcraft::AdManager& AdManager(engine::World& world) {
    engine::GameObject& object = world.CreateGameObject("AdManager");
    object.SetActive(false);
    auto& manager = object.AddComponent<Zephyrcraft::AdManager>();
    manager.appKey = "5e1f0c2a";
    object.SetActive(true);
    return manager;
}

}  // namespace uikit
