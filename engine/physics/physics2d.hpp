#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_extension.hpp"
#include "engine/physics/layer_mask.hpp"

namespace engine {

class Collider2D;
class Rigidbody2D;

// A world's 2D physics in the x-y plane: the simulation of its Rigidbody2D and Collider2D
// components, stepped once per fixed step (FramePhase::Physics), and overlap queries against
// them. Made on first use through world.Extension. 2D contacts are not reported to components.
class Physics2D final : public WorldExtension {
public:
    // Hooks the simulation into the world's fixed step.
    explicit Physics2D(World& world);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The 2D physics of World::Current(); null (and an error logged) outside any world.
    static Physics2D* Current();

    // The acceleration of every dynamic body, times its gravity scale; (0, -9.81) unless set.
    Vector2 gravity() const;
    void gravity(const Vector2& value);

    // The colliders on the layers of layerMask that overlap a box of a size around a centre,
    // turned by angle degrees, in creation order; triggers count and touching counts.
    std::vector<Collider2D*> OverlapBox(const Vector2& center, const Vector2& size, float angle,
                                        int layerMask = LayerMask::Everything);
    // The same for a circle.
    std::vector<Collider2D*> OverlapCircle(const Vector2& center, float radius, int layerMask = LayerMask::Everything);

    // Brings the simulation up to date with the scene; each fixed step and each query does it.
    void SyncTransforms();

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Impl;

    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Changed(Collider2D& collider);
    Rigidbody2D* AttachedBody(const Collider2D& collider);
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Changed(Rigidbody2D& body);
    void VelocityChanged(Rigidbody2D& body);

    void Step();

    World& world_;
    std::unique_ptr<Impl> impl_;
    World::SystemId stepSystem_ = 0;
};

}  // namespace engine
