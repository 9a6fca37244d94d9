#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

// Triangles with a normal, a texture coordinate and a colour per corner. Triangles wind so that
// cross(b - a, c - a) points out of the surface. The built-in shapes fit the unit box centred on
// their object's origin, except the plane (10 x 10 units, like a ground tile) and the capsule
// (2 units tall); MeshBuilder makes shapes of any size. A mesh drawn by a MeshRenderer is shared
// and never changes once made, so the renderer uploads it once; every mesh has a process-unique
// id (a copy gets a new one) that the renderer knows its upload by.
class Mesh {
public:
    // One corner: position, unit normal, texture coordinate (v up), colour (multiplies the material's).
    struct Vertex {
        Vector3 position{0.0f};
        Vector3 normal{0.0f, 1.0f, 0.0f};
        Vector2 uv{0.0f};
        Color color = Color::White();
    };

    using Bounds = engine::Bounds;

    Mesh();
    Mesh(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(const Mesh& other);
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh() = default;

    // A cube of side 1.
    static Mesh Box();
    // A square of 10 x 10 units in the x-z plane, facing +y.
    static Mesh Plane();
    // A sphere of radius 0.5.
    static Mesh Sphere(int segments = 24, int rings = 16);
    // Radius 0.5 and height 2 along y: a cylinder of height 1 between two half spheres.
    static Mesh Capsule(int segments = 24, int capRings = 8);
    // A square of side 1 in the x-y plane, facing -z, read unmirrored from there: sprites.
    static Mesh Quad();

    // The shape of a mesh renderer.
    static Mesh Generate(MeshShape shape);
    // One shared instance per shape, generated on first use; meshes never change once made.
    static const std::shared_ptr<const Mesh>& Shared(MeshShape shape);
    // Sprites' quad, shared like the shapes.
    static const std::shared_ptr<const Mesh>& SharedQuad();

    std::uint64_t id() const { return id_; }
    // The box round every vertex (all zero for an empty mesh), worked out on each call.
    Bounds bounds() const;

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // Building blocks for the mesh builders.

    // A flat convex face, fanned from its first corner.
    void AddFace(std::initializer_list<Vector3> corners, std::initializer_list<Vector2> uvs, const Vector3& normal);
    // Winds the triangle to face the way its corners' normals point; drops one with no area.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A surface of revolution about y: each profile row is (radius, y), its normal (outward, up)
    // and its v coordinate; rows are joined ring to ring.
    struct ProfileRow {
        Vector2 point;
        Vector2 normal;
        float v;
    };
    void AddRevolution(const std::vector<ProfileRow>& rows, int segments);

private:
    std::uint64_t id_;
};

}  // namespace engine
