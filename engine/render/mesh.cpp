#include "engine/render/mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3& pa = vertices[a].position;
    Vector3 face = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    // Pole triangles of the round shapes collapse to a line; they would only cost a draw.
    if (glm::dot(face, face) < 1e-14f) return;
    Vector3 outward = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::AddFace(std::initializer_list<Vector3> corners, std::initializer_list<Vector2> uvs, const Vector3& normal) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    auto uv = uvs.begin();
    for (const Vector3& corner : corners) vertices.push_back({corner, normal, *uv++});
    auto count = static_cast<std::uint32_t>(corners.size());
    for (std::uint32_t i = 1; i + 1 < count; ++i) AddTriangle(first, first + i, first + i + 1);
}

void Mesh::AddRevolution(const std::vector<ProfileRow>& rows, int segments) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    auto columns = static_cast<std::uint32_t>(segments + 1);  // the seam is doubled for its u of 0 and 1
    for (const ProfileRow& row : rows) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(2.0f * kPi * u), sn = std::sin(2.0f * kPi * u);
            Vector3 position{row.point.x * c, row.point.y, row.point.x * sn};
            Vector3 normal = glm::normalize(Vector3{row.normal.x * c, row.normal.y, row.normal.x * sn});
            vertices.push_back({position, normal, {u, row.v}});
        }
    }
    for (std::uint32_t r = 0; r + 1 < rows.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = first + r * columns + s, b = a + 1, c = a + columns + 1, d = a + columns;
            AddTriangle(a, b, c);
            AddTriangle(a, c, d);
        }
    }
}

Mesh Mesh::Box() {
    Mesh m;
    const float h = 0.5f;
    const std::initializer_list<Vector2> uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Each face from its lower-left corner, going up first, as seen from outside.
    m.AddFace({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, uv, {0, 0, -1});
    m.AddFace({{h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}}, uv, {0, 0, 1});
    m.AddFace({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, uv, {1, 0, 0});
    m.AddFace({{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}, uv, {-1, 0, 0});
    m.AddFace({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, uv, {0, 1, 0});
    m.AddFace({{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}, uv, {0, -1, 0});
    return m;
}

Mesh Mesh::Plane() {
    Mesh m;
    const float h = 5.0f;
    m.AddFace({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 0});
    return m;
}

Mesh Mesh::Quad() {
    Mesh m;
    const float h = 0.5f;
    m.AddFace({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 0, -1});
    return m;
}

Mesh Mesh::Sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfileRow> rows;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rings);
        float theta = kPi * t;  // from the top pole down
        Vector2 dir{std::sin(theta), std::cos(theta)};
        rows.push_back({dir * 0.5f, dir, 1.0f - t});
    }
    Mesh m;
    m.AddRevolution(rows, segments);
    return m;
}

Mesh Mesh::Capsule(int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    const float radius = 0.5f, halfCylinder = 0.5f, halfHeight = radius + halfCylinder;
    std::vector<ProfileRow> rows;
    // The top cap down to its equator, then the bottom cap from its equator: the two equator rows
    // bound the cylinder, whose normals are horizontal like theirs.
    for (int half = 0; half < 2; ++half) {
        float centre = half == 0 ? halfCylinder : -halfCylinder;
        for (int r = 0; r <= capRings; ++r) {
            float theta = 0.5f * kPi * (static_cast<float>(half * capRings + r) / static_cast<float>(capRings));
            Vector2 dir{std::sin(theta), std::cos(theta)};
            float y = centre + dir.y * radius;
            rows.push_back({{dir.x * radius, y}, dir, (y + halfHeight) / (2.0f * halfHeight)});
        }
    }
    Mesh m;
    m.AddRevolution(rows, segments);
    return m;
}

Mesh Mesh::Ramp() {
    // The side profile as (z, y), clockwise seen from +x.
    const std::array<Vector2, 6> profile = {{
        {-0.5f, -0.5f},              // back, floor
        {-0.5f, 0.5f},               // back, top
        {kRampTopEndZ, 0.5f},        // end of the platform
        {kRampFootZ, kRampFootY},    // foot of the slope
        {0.5f, kRampLipY},           // tip of the lip
        {0.5f, -0.5f},               // front, floor
    }};
    Mesh m;
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < profile.size(); ++i) perimeter += glm::length(profile[(i + 1) % profile.size()] - profile[i]);

    // The strip round the profile: back, platform, slope, lip, front, floor; v runs along it.
    float along = 0.0f;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        Vector2 p = profile[i], q = profile[(i + 1) % profile.size()];
        Vector2 d = q - p;
        // Outward is to the left of a clockwise walk.
        Vector2 n = glm::normalize(Vector2{-d.y, d.x});
        float v0 = along / perimeter;
        along += glm::length(d);
        float v1 = along / perimeter;
        m.AddFace({{-0.5f, p.y, p.x}, {0.5f, p.y, p.x}, {0.5f, q.y, q.x}, {-0.5f, q.y, q.x}},
                  {{0, v0}, {1, v0}, {1, v1}, {0, v1}}, {0.0f, n.y, n.x});
    }

    // The two sides. The profile is not convex (the foot is a dent), so fan from the foot, which
    // sees every other corner.
    for (float x : {-0.5f, 0.5f}) {
        auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (std::size_t k = 0; k < profile.size(); ++k) {
            Vector2 p = profile[(3 + k) % profile.size()];
            float u = x > 0.0f ? p.x + 0.5f : 0.5f - p.x;  // unmirrored seen from outside
            m.vertices.push_back({{x, p.y, p.x}, {x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f}, {u, p.y + 0.5f}});
        }
        for (std::uint32_t k = 1; k + 1 < profile.size(); ++k) m.AddTriangle(first, first + k, first + k + 1);
    }
    return m;
}

Mesh Mesh::Generate(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return Box();
        case MeshShape::Plane: return Plane();
        case MeshShape::Sphere: return Sphere();
        case MeshShape::Capsule: return Capsule();
        case MeshShape::Ramp: return Ramp();
    }
    return Box();
}

const Mesh& Mesh::Shared(MeshShape shape) {
    // Function-local statics: made once, thread-safe, alive until exit.
    static const std::array<Mesh, 5> meshes = {Generate(MeshShape::Box), Generate(MeshShape::Plane),
                                               Generate(MeshShape::Sphere), Generate(MeshShape::Capsule),
                                               Generate(MeshShape::Ramp)};
    auto index = static_cast<std::size_t>(shape);
    return meshes[index < meshes.size() ? index : 0];
}

const Mesh& Mesh::SharedQuad() {
    static const Mesh quad = Quad();
    return quad;
}

}  // namespace engine
