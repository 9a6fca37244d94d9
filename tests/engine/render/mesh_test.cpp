/*
 * Checks the built-in box, plane, sphere and capsule that Mesh generates: their winding, normals,
 * closedness, counts and extents, and the shared copies handed out for each shape. Most tests
 * generate a mesh and walk its triangles or vertices directly, with no renderer involved. The
 * parameterised fixture repeats the triangle checks for each shape as a separate named test, while
 * the other tests loop over shapes and name the failing one in a trace. Identity matters as well
 * as content: shared meshes keep one id and copies get another.
 */
#include "engine/render/mesh.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using engine::Mesh;
using engine::MeshShape;
using engine::Vector2;
using engine::Vector3;

// A corner position rounded to a grid, so that duplicated seam and face corners meet.
using Key = std::tuple<long, long, long>;
// Positions become whole steps of 0.0001, so two corners at x = 0.5 that differ by rounding both
// give 5000. Without this, exact float comparison would report seams as open edges.
Key KeyOf(const Vector3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

struct ShapeCase {
    const char* name;
    MeshShape shape;
};

// Failure messages name the shape rather than dumping the case's bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name << " (shape " << static_cast<int>(c.shape) << ")"; }

class GeneratedShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(GeneratedShapes, TrianglesAreWellFormedWithUnitNormalsWoundOutward) {
    const Mesh mesh = Mesh::Generate(GetParam().shape);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // These checks stop the test at the first failure, because the loops below use the indices to
    // read vertices.
    for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
    for (const Mesh::Vertex& v : mesh.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // Texture coordinates must stay within 0 to 1, with a little slack for rounding.
        EXPECT_TRUE(v.uv.x >= -1e-5f && v.uv.x <= 1.0f + 1e-5f && v.uv.y >= -1e-5f && v.uv.y <= 1.0f + 1e-5f);
    }
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Mesh::Vertex& a = mesh.vertices[mesh.indices[t]];
        const Mesh::Vertex& b = mesh.vertices[mesh.indices[t + 1]];
        const Mesh::Vertex& c = mesh.vertices[mesh.indices[t + 2]];
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
        // The cross product points out of the side where the corners run counter-clockwise; a
        // negative dot product with the normals would mean a triangle turned inside out.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3 << " faces inward";
    }
}

// A closed surface wound consistently: every edge is crossed once each way, so no face is
// flipped against its neighbours and there are no holes.
TEST(MeshShapes, ClosedShapesAreWatertight) {
    // The plane is left out because its outer edges have no neighbouring triangle and would be
    // reported as open.
    for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const Mesh mesh = Mesh::Generate(shape);
        std::map<std::pair<Key, Key>, int> edges;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                Key from = KeyOf(mesh.vertices[mesh.indices[t + k]].position);
                Key to = KeyOf(mesh.vertices[mesh.indices[t + (k + 1) % 3]].position);
                // The key is directed, so a properly shared edge makes two entries of 1, one each
                // way, and not a single entry of 2.
                ++edges[{from, to}];
            }
        }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << "an edge is walked twice the same way";
            auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge without its neighbour";
        }
    }
}

TEST(MeshShapes, NormalsPointAwayFromTheInside) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Plane, MeshShape::Sphere, MeshShape::Capsule}) {
        SCOPED_TRACE(static_cast<int>(shape));
        for (const Mesh::Vertex& v : Mesh::Generate(shape).vertices) {
            // The point the surface wraps round: the centre, the capsule's nearest axis point, or
            // below the plane.
            Vector3 inside{0.0f};
            // The capsule is 2 high with a radius of 0.5, so its axis runs from -0.5 to 0.5. A cap
            // point at y = 1 is measured from y = 0.5, and a side point from its own height.
            if (shape == MeshShape::Capsule) inside.y = std::clamp(v.position.y, -0.5f, 0.5f);
            // The offset becomes exactly (0, 1, 0), so for the plane the test is that the normal's
            // y is positive.
            if (shape == MeshShape::Plane) inside = v.position - Vector3(0, 1, 0);
            EXPECT_GT(glm::dot(v.normal, v.position - inside), 0.0f);
        }
    }
}

// The last argument names each case after its shape. GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Mesh, GeneratedShapes,
                         ::testing::Values(ShapeCase{"Box", MeshShape::Box}, ShapeCase{"Plane", MeshShape::Plane},
                                           ShapeCase{"Sphere", MeshShape::Sphere}, ShapeCase{"Capsule", MeshShape::Capsule}),
                         [](const auto& info) { return std::string(info.param.name); });

// Extent of the mesh on each axis.
std::pair<Vector3, Vector3> Bounds(const Mesh& mesh) {
    // Starting from reversed extremes lets the first vertex replace both; a mesh without vertices
    // would return them unchanged.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo, hi};
}

TEST(MeshShapes, CountsAndSizesMatchTheirDescription) {
    struct Expect {
        Mesh mesh;
        std::size_t vertices, indices;
        Vector3 lo, hi;
    };
    // The box has four corners for each of six faces, so 24. The sphere has 5 rows of 9 columns,
    // 45 vertices; its two middle bands give 96 indices and the two pole bands 48, together 144.
    // The capsule has 6 rows, so 54 vertices, and three full bands make 144 + 48 = 192 indices.
    // Four bands put a sphere row on the equator, where the full radius of 0.5 is reached.
    const std::array<Expect, 4> cases = {{
        {Mesh::Box(), 24, 36, Vector3(-0.5f), Vector3(0.5f)},
        {Mesh::Plane(), 4, 6, {-5, 0, -5}, {5, 0, 5}},
        // Rows times columns with the seam doubled; the pole triangles that collapse are dropped.
        {Mesh::Sphere(8, 4), 5 * 9, (4 - 2) * 8 * 6 + 2 * 8 * 3, Vector3(-0.5f), Vector3(0.5f)},
        {Mesh::Capsule(8, 2), 6 * 9, (6 - 1 - 2) * 8 * 6 + 2 * 8 * 3, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    }};
    for (const Expect& c : cases) {
        EXPECT_EQ(c.mesh.vertices.size(), c.vertices);
        EXPECT_EQ(c.mesh.indices.size(), c.indices);
        auto [lo, hi] = Bounds(c.mesh);
        EXPECT_NEAR(glm::length(lo - c.lo), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(hi - c.hi), 0.0f, 1e-4f);
    }
}

TEST(MeshShapes, SharedMeshesAreTheGeneratedOnes) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Plane, MeshShape::Sphere, MeshShape::Capsule}) {
        EXPECT_EQ(Mesh::Shared(shape)->indices, Mesh::Generate(shape).indices);
        // Asking twice must return the same object, not an equal one, so that users of a shape
        // share a single mesh.
        EXPECT_EQ(Mesh::Shared(shape).get(), Mesh::Shared(shape).get());
        EXPECT_EQ(Mesh::Shared(shape)->id(), Mesh::Shared(shape)->id());
    }
    // A copy is a new mesh to the renderer.
    const Mesh copy = *Mesh::Shared(MeshShape::Box);
    // Copying must not carry the id over, since two meshes with one id could not be told apart by
    // it once the copy is changed.
    EXPECT_NE(copy.id(), Mesh::Shared(MeshShape::Box)->id());
}

}  // namespace
