#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

// Triangles with a normal and a texture coordinate per corner, generated in code. Triangles wind
// so that cross(b - a, c - a) points out of the surface. Every shape fits the unit box centred on
// its object's origin, except the plane (10 x 10 units, like a ground tile) and the capsule
// (2 units tall).
class Mesh {
public:
    // One corner: position, unit normal, texture coordinate (v up).
    struct Vertex {
        Vector3 position{0.0f};
        Vector3 normal{0.0f, 1.0f, 0.0f};
        Vector2 uv{0.0f};
    };

    // The ramp's side profile (z forward, y up) in local units. It fills the box from -0.5 to 0.5
    // on every axis: a flat platform at the back (y = 0.5, z from -0.5 to kRampTopEndZ), a slope
    // down to its foot (kRampFootZ, kRampFootY), then a lip rising to the front edge at
    // (z = 0.5, y = kRampLipY), where the slider leaves it; a short upright face drops from the lip
    // to the floor.
    static constexpr float kRampTopEndZ = -0.3f;
    static constexpr float kRampFootZ = 0.3f;
    static constexpr float kRampFootY = -0.4f;
    static constexpr float kRampLipY = -0.3f;

    // A cube of side 1.
    static Mesh Box();
    // A square of 10 x 10 units in the x-z plane, facing +y.
    static Mesh Plane();
    // A sphere of radius 0.5.
    static Mesh Sphere(int segments = 24, int rings = 16);
    // Radius 0.5 and height 2 along y: a cylinder of height 1 between two half spheres.
    static Mesh Capsule(int segments = 24, int capRings = 8);
    // The launch ramp the kRamp constants describe, extruded from x = -0.5 to 0.5.
    static Mesh Ramp();
    // A square of side 1 in the x-y plane, facing -z, read unmirrored from there: sprites.
    static Mesh Quad();

    // The shape of a mesh renderer.
    static Mesh Generate(MeshShape shape);
    // One shared instance per shape, generated on first use; meshes never change once made.
    static const Mesh& Shared(MeshShape shape);
    // Sprites' quad, shared like the shapes.
    static const Mesh& SharedQuad();

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

private:
    // A flat convex face, fanned from its first corner.
    void AddFace(std::initializer_list<Vector3> corners, std::initializer_list<Vector2> uvs, const Vector3& normal);
    // Winds the triangle to face the way its corners' normals point.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A surface of revolution about y: each profile row is (radius, y), its normal (outward, up)
    // and its v coordinate; rows are joined ring to ring.
    struct ProfileRow {
        Vector2 point;
        Vector2 normal;
        float v;
    };
    void AddRevolution(const std::vector<ProfileRow>& rows, int segments);
};

}  // namespace engine
