#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

class Component;
class Transform;
class World;

// A scene object: name, tag, layer, an active flag, its place in the hierarchy (parent and
// ordered children; the sibling index is the interface's drawing order), a transform and its
// components. Created and destroyed only through its world.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const override { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void layer(int value) { layer_ = value; }

    bool activeSelf() const { return activeSelf_; }
    // Whether this root is kept across scene loads (World::DontDestroyOnLoad).
    bool survivesSceneLoad() const { return survivesSceneLoad_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activates or deactivates this object and, through it, its subtree.
    void SetActive(bool value);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    // Hierarchy; a parent of null makes the object a root of its world.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void SetParent(GameObject* parent, bool worldPositionStays = true);

    // Adds a component; it wakes at once when the object is active, else on first activation.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // The components in the order they were added (the transform first).
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    friend class Transform;

    GameObject(World& world, std::string name);
    Component& Attach(std::unique_ptr<Component> component);
    static bool IsLive(const Component& component);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool survivesSceneLoad_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && IsLive(*c)) return typed;
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && IsLive(*c)) out.push_back(typed);
    }
    return out;
}

template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T> void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && IsLive(*c)) {
            out.push_back(typed);
            if (firstOnly) return;
        }
    }
    for (const GameObject* child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

}  // namespace engine

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
