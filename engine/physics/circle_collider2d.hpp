#pragma once

#include "engine/physics/collider2d.hpp"

namespace engine {

// A 2D circle collider around the collider's offset; the larger of the object's x and y scales
// scales its radius.
class CircleCollider2D final : public Collider2D {
public:
    // The radius before the object's scale.
    float radius() const { return radius_; }
    void radius(float value);

    Bounds bounds() const override;

private:
    std::unique_ptr<b2Shape> CreateShape(const Vector2& scale, const Vector2& position, float angle) const override;

    float radius_ = 0.5f;
};

}  // namespace engine
