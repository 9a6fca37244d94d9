#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Camera;
class Texture;
class World;

// What one camera draws this frame, in drawing order: the opaque surfaces nearest first (so the
// depth test rejects hidden pixels early), then the transparent ones by sorting order and, within
// one order, farthest first, so that each blends over what lies behind it. Built without OpenGL.
class RenderQueue {
public:
    // One surface to draw.
    struct Item {
        const Component* source = nullptr;
        // A mesh renderer's shape; sprites use the quad.
        MeshShape shape = MeshShape::Box;
        bool sprite = false;
        Matrix4 model{1.0f};
        Color color = Color::White();
        // Null draws untextured.
        const Texture* texture = nullptr;
        bool transparent = false;
        bool lit = true;
        int sortingOrder = 0;
        // Along the camera's forward axis, from the camera to the object's origin.
        float depth = 0.0f;
    };

    // Sprites show this many texture pixels per world unit.
    static constexpr float kSpritePixelsPerUnit = 100.0f;

    // Collects the visible mesh and sprite renderers of the world as the camera sees them.
    void Build(const World& world, const Camera& camera);

    const std::vector<Item>& items() const { return items_; }
    // The opaque items come first; this many of them.
    std::size_t opaqueCount() const { return opaqueCount_; }

private:
    std::vector<Item> items_;
    std::size_t opaqueCount_ = 0;
};

}  // namespace engine
