/*
 * Attaches components, switches objects on and off, and moves them in the hierarchy. The object
 * keeps its own flags and component list, while its world is told of each attachment and does the
 * work that spans a subtree or relinks parents.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/assert.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::IsLive(const Component& component) { return !component.destroyPending_; }

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    // The transform comes with the object, first; another would never be the object's transform().
    ZC_ASSERT(components_.empty() || !dynamic_cast<const Transform*>(component.get()),
              "GameObject::AddComponent of a second Transform");
    // The owner is set and the component stored before the world hears of it, so code run by
    // OnAttached can already use both.
    component->gameObject_ = this;
    Component& attached = *component;
    components_.push_back(std::move(component));
    world_->OnAttached(attached);
    return attached;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Under an inactive parent only the object's own flag changes, since the subtree stays off
    // either way. A root counts as having an active parent.
    if (!parentActive || destroyPending_) return;
    if (value)
        world_->ActivateTree(*this);
    else
        world_->DeactivateTree(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    ZC_ASSERT(!parent || parent->world_ == world_, "GameObject::SetParent to an object of another world");
    // An object cannot become a child of itself or of its own subtree.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) return;
    }
    // Read before Reparent, so the pose held under the old parent can be written back under the
    // new one.
    Vector3 position = transform_->position();
    Quaternion rotation = transform_->rotation();
    world_->Reparent(*this, parent);
    if (worldPositionStays) {
        transform_->position(position);
        transform_->rotation(rotation);
    } else {
        transform_->Invalidate();
    }
}

}  // namespace engine
