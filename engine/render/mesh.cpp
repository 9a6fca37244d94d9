/*
 * Builds triangle meshes and gives every Mesh object its own id. Shapes are assembled by appending
 * vertices and then passing index triples through AddTriangle, which decides the winding, so flat
 * faces and surfaces of revolution need not order their corners for it. Box, Plane and Quad are
 * made here from flat faces, while Sphere and Capsule come from MeshBuilder. Shared and SharedQuad
 * build their meshes once and hand the same read-only objects to every caller.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>

#include "engine/render/mesh_builder.hpp"

namespace engine {

namespace {

std::uint64_t NextMeshId() {
    // Counting starts at 1, so 0 is not handed out. Relaxed order is enough because only the
    // uniqueness of the number matters, not its order against other memory.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}
Mesh::Mesh(const Mesh& other) : vertices(other.vertices), indices(other.indices), id_(NextMeshId()) {}
// The vectors change owner but the id does not travel with them, so two live objects never carry
// the same id.
Mesh::Mesh(Mesh&& other) noexcept
    : vertices(std::move(other.vertices)), indices(std::move(other.indices)), id_(NextMeshId()) {}
Mesh& Mesh::operator=(const Mesh& other) {
    // Self-assignment leaves the contents as they were, so the id stays too; any other assignment
    // replaces the contents and takes a new id.
    if (this != &other) {
        vertices = other.vertices;
        indices = other.indices;
        id_ = NextMeshId();
    }
    return *this;
}
Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this != &other) {
        vertices = std::move(other.vertices);
        indices = std::move(other.indices);
        id_ = NextMeshId();
    }
    return *this;
}

Bounds Mesh::bounds() const {
    // Without vertices there is no front() to start from, so an empty mesh gets default bounds.
    if (vertices.empty()) return {};
    Vector3 lo = vertices.front().position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Bounds::FromMinMax(lo, hi);
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3& pa = vertices[a].position;
    Vector3 face = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    // Pole triangles of the round shapes collapse to a line; they would only cost a draw.
    if (glm::dot(face, face) < 1e-14f) return;
    // The winding follows the corner normals: the cross product must point to their side, or b and
    // c change places. In Quad the first triangle's edges (0,1,0) and (1,1,0) give (0,0,-1), which
    // agrees with its normal, so the order stays.
    Vector3 outward = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

// Fans out from the first corner, so four corners give 0,1,2 and 0,2,3; the corners must run in
// order round a convex outline. uvs is read in step with corners and needs at least as many
// entries.
void Mesh::AddFace(std::initializer_list<Vector3> corners, std::initializer_list<Vector2> uvs, const Vector3& normal) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    auto uv = uvs.begin();
    for (const Vector3& corner : corners) vertices.push_back({corner, normal, *uv++, Color::White()});
    auto count = static_cast<std::uint32_t>(corners.size());
    for (std::uint32_t i = 1; i + 1 < count; ++i) AddTriangle(first, first + i, first + i + 1);
}

// Sweeps the profile round the y axis, point.x being the radius. With 4 segments a row has 5
// columns, so the first cell joins 0, 1, 6 and 5. Rows may run up or down, since AddTriangle
// settles the winding, but segments must be at least 1 because u divides by it.
void Mesh::AddRevolution(const std::vector<ProfileRow>& rows, int segments) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    auto columns = static_cast<std::uint32_t>(segments + 1);  // the seam is doubled for its u of 0 and 1
    for (const ProfileRow& row : rows) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(2.0f * std::numbers::pi_v<float> * u), sn = std::sin(2.0f * std::numbers::pi_v<float> * u);
            Vector3 position{row.point.x * c, row.point.y, row.point.x * sn};
            Vector3 normal = glm::normalize(Vector3{row.normal.x * c, row.normal.y, row.normal.x * sn});
            vertices.push_back({position, normal, {u, row.v}, Color::White()});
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

// Corners are not shared between faces: each face has four vertices of its own, 24 in all, because
// a vertex holds only one normal.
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

Mesh Mesh::Sphere(int segments, int rings) { return MeshBuilder::Sphere(0.5f, segments, rings); }

Mesh Mesh::Capsule(int segments, int capRings) { return MeshBuilder::Capsule(0.5f, 2.0f, segments, capRings); }

Mesh Mesh::Generate(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return Box();
        case MeshShape::Plane: return Plane();
        case MeshShape::Sphere: return Sphere();
        case MeshShape::Capsule: return Capsule();
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return Box();
}

const std::shared_ptr<const Mesh>& Mesh::Shared(MeshShape shape) {
    // Function-local statics: made once, thread-safe, alive until exit.
    static const std::array<std::shared_ptr<const Mesh>, 4> meshes = {
        std::make_shared<const Mesh>(Generate(MeshShape::Box)), std::make_shared<const Mesh>(Generate(MeshShape::Plane)),
        std::make_shared<const Mesh>(Generate(MeshShape::Sphere)), std::make_shared<const Mesh>(Generate(MeshShape::Capsule))};
    // The array order must match the enumerator values. A negative value turns into a huge index
    // here, so the single upper check below catches it and falls back to the first mesh.
    auto index = static_cast<std::size_t>(shape);
    return meshes[index < meshes.size() ? index : 0];
}

const std::shared_ptr<const Mesh>& Mesh::SharedQuad() {
    static const std::shared_ptr<const Mesh> quad = std::make_shared<const Mesh>(Quad());
    return quad;
}

}  // namespace engine
