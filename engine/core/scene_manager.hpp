#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// Scenes by name, each built by a C++ function. Loading one destroys every object that is not
// marked to survive scene loads, then builds the new scene.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(World& world) : world_(world) {}

    void Register(std::string name, Builder builder);
    bool IsRegistered(std::string_view name) const;
    std::vector<std::string> SceneNames() const;

    // Loads at the end of the current frame, as a running game must. Returns false and logs an
    // error for an unknown name.
    bool LoadScene(std::string_view name);
    // Loads at once: for start-up, tools and tests.
    bool LoadSceneNow(std::string_view name);
    const std::string& ActiveSceneName() const { return active_; }

    // Performs a load requested during the frame; called by the frame loop.
    void ProcessPendingLoad();

private:
    World& world_;
    std::map<std::string, Builder, std::less<>> builders_;
    std::string active_;
    std::optional<std::string> pending_;
};

}  // namespace engine
