/*
 * Maps scene names to builder functions and swaps the world's contents when one is loaded. A
 * normal load is only noted in pending_ and carried out later by ProcessPendingLoad.
 */
#include "engine/core/scene_manager.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/lifecycle_hooks.hpp"
#include "engine/core/world.hpp"

namespace engine {

void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) const { return builders_.find(name) != builders_.end(); }

std::vector<std::string> SceneManager::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : builders_) names.push_back(name);
    return names;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return false;
    }
    // A later request in the same frame replaces the earlier one.
    pending_ = std::string(name);
    return true;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return false;
    }
    world_.DestroySceneObjects();
    active_ = it->first;
    // Run from a copy, so a builder may register its own name again while running.
    Builder builder = it->second;
    // A builder that throws leaves the scene partly built; the load still counts as done.
    try {
        builder(world_);
    } catch (const std::exception& error) {
        Debug::LogException(error);
    }
    return true;
}

void SceneManager::ProcessPendingLoad() {
    if (!pending_) return;
    std::string name = std::move(*pending_);
    // Cleared before loading, so a request made by the builder survives until the next call.
    pending_.reset();
    LoadSceneNow(name);
}

}  // namespace engine
