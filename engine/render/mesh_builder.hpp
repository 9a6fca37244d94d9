#pragma once

#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

// Shapes of any size made in code, centred on the origin with y up, and the operations that turn
// several of them into one mesh (a character, a prop, an island) with a colour per part.
// Rounded surfaces come out smooth-shaded, their hard edges (a cylinder's rim) split.
class MeshBuilder {
public:
    // One piece of a merged mesh: a shape placed by a matrix and tinted by a colour.
    struct Part {
        const Mesh* mesh = nullptr;
        Matrix4 transform{1.0f};
        Color color = Color::White();
    };

    static Mesh Box(const Vector3& size);
    // A box whose edges and corners are rounded with that radius (clamped to half the smallest
    // side); segments steps per quarter round.
    static Mesh RoundedBox(const Vector3& size, float radius, int segments = 4);
    // Upright along y, capped at both ends.
    static Mesh Cylinder(float radius, float height, int segments = 24);
    // Upright along y, its base at -height / 2 and its tip at height / 2.
    static Mesh Cone(float radius, float height, int segments = 24);
    // A ring in the x-z plane: ringRadius from the centre to the tube's middle, tubeRadius round.
    static Mesh Torus(float ringRadius, float tubeRadius, int segments = 32, int sides = 16);
    static Mesh Sphere(float radius, int segments = 24, int rings = 16);
    // Height overall (at least twice the radius) along y.
    static Mesh Capsule(float radius, float height, int segments = 24, int capRings = 8);
    // A simple polygon in the x-y plane (either winding, not self-crossing), extruded along z
    // from -depth / 2 to depth / 2, with flat caps and one flat face per edge.
    static Mesh Extrude(const std::vector<Vector2>& profile, float depth);
    // The profile's points as (radius, y), from bottom to top, turned round the y axis. With
    // smooth false every profile segment has its own normals (a crisp rim between them).
    static Mesh Lathe(const std::vector<Vector2>& profile, int segments = 24, bool smooth = false);

    // The mesh with every corner moved by the matrix (normals follow; a mirroring matrix keeps
    // the triangles facing out).
    static Mesh Transformed(const Mesh& mesh, const Matrix4& transform);
    // Every corner's colour set to color.
    static Mesh Tinted(Mesh mesh, Color color);
    // The parts in one mesh, each placed and tinted (its corners' colours multiplied).
    static Mesh Merge(const std::vector<Part>& parts);
    // Each triangle with corners of its own and the triangle's normal: a faceted look.
    static Mesh FlatShaded(const Mesh& mesh);
    // Normals averaged over the triangles that meet at a point and whose facing differs from the
    // corner's own by less than creaseDegrees; positions and corners stay as they are.
    static Mesh SmoothShaded(Mesh mesh, float creaseDegrees = 60.0f);
};

}  // namespace engine
