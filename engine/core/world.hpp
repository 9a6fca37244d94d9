#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/coroutine_scheduler.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/core/frame_phase.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world_extension.hpp"

namespace engine {

class WorldContext;

// Owns the scene objects and runs the frame loop. One world runs per thread; World::Current()
// is the world whose frame is running (or the most recently created one).
class World {
public:
    // The clock defaults to real time; tests and headless runs pass a ManualClock.
    explicit World(std::unique_ptr<Clock> clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // Scene objects. A new object is active; it is a root unless a parent is given.
    GameObject& CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // The same with a transform of a derived kind (an interface rectangle, say) as its first component.
    GameObject& CreateGameObject(std::string name, GameObject* parent, std::unique_ptr<Transform> transform);
    // Destroys at the end of the frame (or after delaySeconds of scaled time).
    void Destroy(GameObject& object, float delaySeconds = 0.0f);
    void Destroy(Component& component);
    // Destroys at once; never call it from a hook of the object being destroyed.
    void DestroyImmediate(GameObject& object);
    // Keeps the object's root alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    const std::vector<GameObject*>& RootObjects() const { return roots_; }
    // The first active object with that name; "a/b" finds child b of root a.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Components of a type in the whole scene, in hierarchy order.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Runs one frame in the engine's frame order.
    void Step();
    // Runs frames until Quit (or maxFrames frames, when not negative).
    void Run(std::int64_t maxFrames = -1);
    // Asks the loop to end after this frame; components hear OnApplicationQuit once, at the end of
    // that frame. A world destroyed without Quit sends the hook first thing in its teardown, so
    // every way a world ends reaches the hook before anything is destroyed.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    // Whether the world is destroying its objects because it is ending.
    bool TearingDown() const { return tearingDown_; }
    // A number that no other world of this process bears, then or later.
    std::uint64_t Serial() const { return serial_; }
    // Tells components that the application lost or regained the foreground.
    void SetApplicationPaused(bool paused);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    SceneManager& scenes() { return scenes_; }
    Clock& clock() { return *clock_; }
    // What the statics of every layer keep for this world (engine/core/world_context.hpp).
    WorldContext& context() { return *context_; }

    // Engine modules plug their per-frame work into a phase of the loop.
    using SystemId = std::uint64_t;
    SystemId AddSystem(FramePhase phase, std::string name, std::function<void()> work);
    void RemoveSystem(SystemId id);

    // The world's instance of an engine module's service, made on first use.
    template <class T> T& Extension();
    template <class T> T* FindExtension() const;

    // Destroys every root object not marked to survive scene loads (used by scene loading).
    void DestroySceneObjects();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct System {
        SystemId id;
        std::string name;
        // Shared, so that a system removing itself while it runs is not destroyed under itself.
        std::shared_ptr<const std::function<void()>> work;
    };
    struct TimedDestroy {
        Ref<GameObject> object;
        double due;
    };

    void AdvanceClock();
    void RunSystems(FramePhase phase);
    void RunStarts();
    // Calls one frame hook (0 fixed, 1 frame, 2 late update) on the started, enabled components
    // whose type has it, in the order they were enabled.
    template <class F> void ForEachUpdatable(int hookIndex, F&& hook);
    void CompactUpdatables();
    void DropFromHookLists(Component& component);
    void FlushDestroyed();
    void DestroyTree(GameObject& object);
    void DeleteObject(GameObject& object);
    void SendQuit();

    // Lifecycle transitions, called by GameObject and Component.
    void ActivateTree(GameObject& object);
    static void MarkActive(GameObject& object, std::vector<Ref<GameObject>>& order);
    static void MarkInactive(GameObject& object, std::vector<Ref<GameObject>>& order);
    void DeactivateTree(GameObject& object);
    void OnAttached(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void Reparent(GameObject& object, GameObject* parent);

    template <class T> void Collect(const GameObject& object, bool includeInactive, std::vector<T*>& out, bool firstOnly) const;

    // First, so that it outlives everything else the world holds.
    std::unique_ptr<WorldContext> context_;
    std::unique_ptr<Clock> clock_;
    Time time_;
    Input input_;
    CoroutineScheduler coroutines_{time_};
    DelayedCalls delayedCalls_{time_};
    SceneManager scenes_{*this};
    World* previousCurrent_ = nullptr;
    std::uint64_t serial_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    // One list a frame hook; a component leaves a list once its type is found not to have the hook.
    std::vector<Component*> hookLists_[Component::kFrameHooks];
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<TimedDestroy> timedDestroy_;
    bool updatablesDirty_ = false;

    std::vector<System> systems_[static_cast<int>(FramePhase::Count)];
    // The ids a phase runs this frame, kept between frames so that running them allocates nothing.
    std::vector<SystemId> runningSystems_[static_cast<int>(FramePhase::Count)];
    SystemId nextSystemId_ = 1;
    std::unordered_map<std::type_index, std::unique_ptr<WorldExtension>> extensions_;
    std::vector<std::type_index> extensionOrder_;

    double lastClock_ = 0.0;
    bool started_ = false;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    bool tearingDown_ = false;
    bool stepping_ = false;  // inside Step(), which must not be entered again from its own frame
};

template <class T> void World::Collect(const GameObject& object, bool includeInactive, std::vector<T*>& out, bool firstOnly) const {
    if (!includeInactive && !object.activeInHierarchy()) return;
    for (const auto& c : object.Components()) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && GameObject::IsLive(*c)) {
            out.push_back(typed);
            if (firstOnly) return;
        }
    }
    for (const GameObject* child : object.children()) {
        Collect(*child, includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T> T* World::FindObjectOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* root : roots_) {
        Collect(*root, includeInactive, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <class T> std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* root : roots_) Collect(*root, includeInactive, out, false);
    return out;
}

template <class T> T& World::Extension() {
    auto key = std::type_index(typeid(T));
    auto it = extensions_.find(key);
    if (it == extensions_.end()) {
        it = extensions_.emplace(key, std::make_unique<T>(*this)).first;
        extensionOrder_.push_back(key);
    }
    return static_cast<T&>(*it->second);
}

template <class T> T* World::FindExtension() const {
    auto it = extensions_.find(std::type_index(typeid(T)));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace engine
