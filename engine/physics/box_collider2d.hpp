#pragma once

#include "engine/physics/collider2d.hpp"

namespace engine {

// A 2D box collider: a rectangle of a size around the collider's offset.
class BoxCollider2D final : public Collider2D {
public:
    // The full width and height before the object's scale.
    Vector2 size() const { return size_; }
    void size(const Vector2& value);

    Bounds bounds() const override;

private:
    std::unique_ptr<b2Shape> CreateShape(const Vector2& scale, const Vector2& position, float angle) const override;

    Vector2 size_{1.0f};
};

}  // namespace engine
