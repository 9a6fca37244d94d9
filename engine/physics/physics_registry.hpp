#pragma once

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"

namespace engine {

// The colliders and bodies a physics extension simulates, whatever engine runs them: kept in the
// order they joined, which keeps the simulation repeatable, and found again by their components.
// A collider entry has `collider`, `serial` and `body` (its body's entry, once attached); a body
// entry has `rigidbody`.
template <class ColliderT, class ColliderEntryT, class BodyT, class BodyEntryT>
class PhysicsRegistry {
public:
    // In the order they joined.
    std::vector<std::unique_ptr<ColliderEntryT>> colliders;
    std::vector<std::unique_ptr<BodyEntryT>> bodies;
    // Set when a collider may now belong to another body, or to none.
    bool attachmentsDirty = false;

    // The entry of a registered collider, or null.
    ColliderEntryT* Find(const ColliderT& collider) const {
        auto it = colliderIndex_.find(&collider);
        return it == colliderIndex_.end() ? nullptr : it->second;
    }

    // The entry of a registered body, or null.
    BodyEntryT* Find(const BodyT& body) const {
        auto it = bodyIndex_.find(&body);
        return it == bodyIndex_.end() ? nullptr : it->second;
    }

    // A new entry for the collider, its serial the collider's instance id.
    ColliderEntryT& Add(ColliderT& collider) {
        auto entry = std::make_unique<ColliderEntryT>();
        entry->collider = &collider;
        entry->serial = collider.InstanceId();
        colliderIndex_.emplace(&collider, entry.get());
        colliders.push_back(std::move(entry));
        attachmentsDirty = true;
        return *colliders.back();
    }

    // A new entry for the body.
    BodyEntryT& Add(BodyT& body) {
        auto entry = std::make_unique<BodyEntryT>();
        entry->rigidbody = &body;
        bodyIndex_.emplace(&body, entry.get());
        bodies.push_back(std::move(entry));
        attachmentsDirty = true;
        return *bodies.back();
    }

    // Forgets a collider's entry, which is gone afterwards.
    void Erase(const ColliderEntryT* entry) {
        colliderIndex_.erase(entry->collider);
        std::erase_if(colliders, [entry](const auto& c) { return c.get() == entry; });
    }

    // Forgets a body's entry, which is gone afterwards.
    void Erase(const BodyEntryT* entry) {
        bodyIndex_.erase(entry->rigidbody);
        std::erase_if(bodies, [entry](const auto& b) { return b.get() == entry; });
        // Its colliders may belong to a body further up now, or become static.
        attachmentsDirty = true;
    }

    // The registered body on the collider's object or the nearest of its parents, or null.
    BodyEntryT* NearestBody(const ColliderT& collider) const {
        for (const GameObject* o = &collider.gameObject(); o; o = o->parent()) {
            for (BodyT* rb : o->GetComponents<BodyT>()) {
                if (BodyEntryT* b = Find(*rb)) return b;
            }
        }
        return nullptr;
    }

    // The body a registered collider is attached to as of the last resolve, or null.
    BodyT* AttachedBody(const ColliderT& collider) const {
        const ColliderEntryT* entry = Find(collider);
        return entry && entry->body ? entry->body->rigidbody : nullptr;
    }

    // Whether an attached collider sits on its body's own object.
    static bool OnBodyObject(const ColliderEntryT& c) {
        return &c.collider->gameObject() == &c.body->rigidbody->gameObject();
    }

    // The entries' colliders in the order they joined, whatever order a query found them in.
    static std::vector<ColliderT*> InJoinOrder(std::vector<ColliderEntryT*> entries) {
        std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->serial < b->serial; });
        std::vector<ColliderT*> out;
        out.reserve(entries.size());
        for (auto* entry : entries) out.push_back(entry->collider);
        return out;
    }

private:
    std::unordered_map<const ColliderT*, ColliderEntryT*> colliderIndex_;
    std::unordered_map<const BodyT*, BodyEntryT*> bodyIndex_;
};

}  // namespace engine
