#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Camera;
class Material;
class Texture;
class World;

// What one camera draws this frame, in drawing order, after culling: the renderers on a layer
// the camera draws whose bounds meet its view. Opaque surfaces come first, grouped so that
// surfaces of one mesh and one material (colour aside) lie together and are drawn in one
// instanced call, nearest first within a group (so the depth test rejects hidden pixels early);
// then the transparent ones by sorting order and, within one order, farthest first, so that each
// blends over what lies behind it. Built without OpenGL.
class RenderQueue {
public:
    // One surface to draw.
    struct Item {
        const Component* source = nullptr;
        const Mesh* mesh = nullptr;
        bool sprite = false;
        Matrix4 model{1.0f};
        Color color = Color::White();
        // The surface's material (null for sprites, which draw their picture unlit).
        const Material* material = nullptr;
        // Null draws untextured.
        const Texture* texture = nullptr;
        bool transparent = false;
        bool lit = true;
        // The model matrix mirrors, which turns the triangles' winding round on screen.
        bool mirrored = false;
        int sortingOrder = 0;
        // Along the camera's forward axis, from the camera to the object's origin.
        float depth = 0.0f;
        // Items with the same group draw the same way but for their colour and placement.
        std::size_t group = 0;
    };

    // Consecutive items of one group, drawn in one call.
    struct Batch {
        std::size_t first = 0;
        std::size_t count = 0;
    };

    // Per-item data the renderer streams for instanced drawing: the model matrix, the normal
    // matrix (as three columns) and the colour, in item order.
    struct Instance {
        Matrix4 model{1.0f};
        Vector3 normal[3]{};
        Color color = Color::White();
    };

    // Sprites show this many texture pixels per world unit.
    static constexpr float kSpritePixelsPerUnit = 100.0f;

    // Collects the visible mesh and sprite renderers of the world as the camera sees them.
    void Build(const World& world, const Camera& camera);

    const std::vector<Item>& items() const { return items_; }
    const std::vector<Instance>& instances() const { return instances_; }
    // The opaque items come first; this many of them.
    std::size_t opaqueCount() const { return opaqueCount_; }
    // The batches in drawing order; the first opaqueBatchCount() draw opaque items.
    const std::vector<Batch>& batches() const { return batches_; }
    std::size_t opaqueBatchCount() const { return opaqueBatchCount_; }
    // Visible renderers left out because their bounds lie outside the camera's view.
    std::size_t culledCount() const { return culled_; }

    // Whether a box (in model space) placed by model meets the view of that view-projection.
    static bool InView(const Matrix4& viewProjection, const Matrix4& model, const Mesh::Bounds& bounds);

private:
    std::size_t GroupOf(const Item& item);
    void Add(Item item, const Matrix4& viewProjection, const Mesh::Bounds& bounds);

    std::vector<Item> items_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    std::vector<Item> groups_;
    std::size_t lastGroup_ = 0;
    std::size_t opaqueCount_ = 0;
    std::size_t opaqueBatchCount_ = 0;
    std::size_t culled_ = 0;
};

}  // namespace engine
