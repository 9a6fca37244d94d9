#pragma once

#include "engine/core/coroutine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"

namespace engine {
class Collider;
}

namespace Lumenfox::Physics {

// Free-space checks for a box at a position, the size of a collider's box, and a timed sequence
// that carries a transform along a parabola.
class PhysicsExt {
public:
    PhysicsExt() = delete;

    // The size of the collider's own box before scale: a box's size, a sphere's diameter on every
    // axis, a capsule's height along its axis and diameter across it, a mesh's bounds; (1, 1, 1)
    // for any other collider and for none.
    static engine::Vector3 GetBoundingBox(const engine::Collider* collider);

    // True when a box of the collider's GetBoundingBox size centred at position touches no 3D
    // collider on the layers of layerMask (the collider passed in included).
    static bool CheckBounds(const engine::Vector3& position, const engine::Collider* collider, int layerMask);

    // The same for a box of boundsSize at position against the 2D colliders (in x-y).
    static bool CheckBounds2D(const engine::Vector2& position, const engine::Vector2& boundsSize, int layerMask);

    // A sequence for the caller to run on its component (StartCoroutine): moves projectile to
    // destination along an arc of apex maxHeight above the straight line, in time seconds of frame
    // time, and places it exactly there at the end. It ends early when the transform is destroyed.
    static engine::Coroutine DoParabola(engine::Transform& projectile, engine::Vector3 destination, float maxHeight,
                                        float time);
};

}  // namespace Lumenfox::Physics
