#pragma once

#include <memory>

#include "engine/core/component.hpp"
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
enum class MeshShape { Box, Plane, Sphere, Capsule, Ramp };

// Draws a generated mesh with its material.
class MeshRenderer : public Renderer {
public:
    MeshShape shape() const { return shape_; }
    void shape(MeshShape value) { shape_ = value; }

private:
    MeshShape shape_ = MeshShape::Box;
};

}  // namespace engine
