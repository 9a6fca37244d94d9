/*
 * Looks up the other side of a contact through stored references on each call, so the object and
 * transform turn null together with the collider.
 */
#include "engine/physics/collision.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

Collider* Collision::collider() const { return collider_.Get(); }

Rigidbody* Collision::rigidbody() const { return rigidbody_.Get(); }

GameObject* Collision::gameObject() const {
    Collider* c = collider_.Get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider_.Get();
    return c ? &c->transform() : nullptr;
}

const ContactPoint& Collision::GetContact(int index) const {
    // The check runs on the signed index, before the cast could turn -1 into a huge size. With 2
    // points, 0 and 1 pass and 2 throws.
    if (index < 0 || index >= contactCount()) {
        throw std::out_of_range("contact " + std::to_string(index) + " of a collision with " +
                                std::to_string(contactCount()) + " points");
    }
    return contacts_[static_cast<std::size_t>(index)];
}

}  // namespace engine
