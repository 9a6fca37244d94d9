/*
 * Looks the collider up through its Ref on each call and derives the body and transform from it,
 * so a hit kept after the collider's destruction yields null.
 */
#include "engine/physics/raycast_hit.hpp"

#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

Collider* RaycastHit::collider() const { return collider_.Get(); }

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider_.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider_.Get();
    return c ? &c->transform() : nullptr;
}

}  // namespace engine
