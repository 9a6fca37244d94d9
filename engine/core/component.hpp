#pragma once

#include <cstdint>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/coroutine.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;
struct Collision;

// Base of every behaviour attached to a scene object. The world calls the hooks in its frame
// order; an exception that leaves a hook is logged and the world goes on with the next hook.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& Name() const override;

    // A disabled component receives no enable, start or update hooks.
    bool enabled() const { return enabled_; }
    void enabled(bool value);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Typed lookups on this component's object, its parents and its children.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Timed sequences run on this component; they stop when its object is deactivated or destroyed.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Delayed calls by name; they keep running while the object is inactive and die with the component.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    void InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

protected:
    // Lifecycle hooks, in the order the world calls them for one component.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The three frame hooks' own bodies only tell the world that this component's type has no such
    // hook, and the world stops calling it there (a scene has hundreds of transforms, images and
    // texts and few of them update). An override therefore never calls these.
    virtual void FixedUpdate() { inheritedHooks_ |= kFixedUpdateHook; }
    virtual void Update() { inheritedHooks_ |= kUpdateHook; }
    virtual void LateUpdate() { inheritedHooks_ |= kLateUpdateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics hooks, called after each fixed step for both objects of a contact.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class LifecycleHooks;
    friend class CoroutineScheduler;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledActive_ = false;  // OnEnable called and OnDisable not yet
    bool destroyPending_ = false;
    // The frame hooks, by their place in the world's lists.
    static constexpr int kFrameHooks = 3;
    static constexpr std::uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
    // The frame hooks this component was found to leave to the base (bits as above).
    std::uint8_t inheritedHooks_ = 0;
    // Its place in each of the world's hook lists, or none.
    std::size_t hookSlots_[kFrameHooks] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                           static_cast<std::size_t>(-1)};
};

}  // namespace engine

#include "engine/core/game_object.hpp"

namespace engine {

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
