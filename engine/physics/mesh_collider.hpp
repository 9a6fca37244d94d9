#pragma once

#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

// A collider from a mesh: its triangles (every three indices into the vertices make one), or
// their convex hull. A mesh that moves with a body always collides as its convex hull.
class MeshCollider final : public Collider {
public:
    // Replaces the mesh. Vertices are in the object's frame; an index outside the vertices
    // drops its triangle.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Whether the collider is the mesh's convex hull rather than its triangles.
    bool convex() const { return convex_; }
    void convex(bool value);
    // The box around the vertices in the object's own frame (the mesh's bounds).
    Bounds meshBounds() const;

    Bounds bounds() const override;

private:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, bool forBody) const override;

    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

}  // namespace engine
