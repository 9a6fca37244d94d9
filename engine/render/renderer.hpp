#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/render/material.hpp"

namespace engine {

// Base of everything drawn in the 3D view. A renderer shares its material until material() is
// asked for, which gives it its own copy (so that tinting one object does not tint the others).
class Renderer : public Component {
public:
    Renderer() : material_(std::make_shared<Material>()) {}

    // This renderer's own material; made from the shared one on first use.
    Material& material();
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void sharedMaterial(std::shared_ptr<Material> value) {
        material_ = value ? std::move(value) : std::make_shared<Material>();
        ownsMaterial_ = false;
    }
    bool visible() const { return enabled() && gameObject().activeInHierarchy(); }
    // Drawing order among transparent surfaces (higher later).
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value) { sortingOrder_ = value; }

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    int sortingOrder_ = 0;
};

// The shapes the engine generates in code.
enum class MeshShape { Box, Plane, Sphere, Capsule };

class Mesh;

// Draws a mesh with its material: one of the engine's shapes (a box until set) or any mesh made
// by the mesh builders, shared by every renderer that draws it and uploaded once.
class MeshRenderer : public Renderer {
public:
    // Draws the shared mesh of that shape.
    void shape(MeshShape value);
    // Draws that mesh; null draws the box.
    void mesh(std::shared_ptr<const Mesh> value);
    const Mesh& mesh() const;
    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    // The mesh's box in the object's own space, kept from when the mesh was set.
    const Bounds& localBounds() const { return bounds_; }

private:
    std::shared_ptr<const Mesh> mesh_;
    Bounds bounds_{Vector3(0.0f), Vector3(0.5f)};
};

}  // namespace engine
