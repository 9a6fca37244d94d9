/*
 * Checks the shapes MeshBuilder makes and the operations that combine or reshade them. Two helpers
 * carry most of the weight: one checks indices, normals and the facing of triangles, the other
 * checks that the surface is closed. The shape table runs both on each entry and then compares its
 * bounds, while the remaining tests look at counts, rounding, merging and shading. Vertices are
 * often duplicated where normals differ, so closedness is judged by position and not by index.
 */
#include "engine/render/mesh_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <map>
#include <string>
#include <tuple>

namespace {

using engine::Mesh;
using engine::MeshBuilder;
using engine::Vector2;
using engine::Vector3;

using Key = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so 0.5 becomes 5000 and corners that differ by rounding error get the
// same key. It also brings 0 and -0 together.
Key KeyOf(const Vector3& p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Every triangle has area and faces the way its corners' normals point; normals are unit length.
void ExpectWellFormed(const Mesh& mesh) {
    // A failed ASSERT leaves this helper but not the test that called it. The index range is
    // checked before the triangles are read, since the loop below uses the indices unchecked.
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
    for (const Mesh::Vertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const auto& b = mesh.vertices[mesh.indices[t + 1]];
        const auto& c = mesh.vertices[mesh.indices[t + 2]];
        // The cross product is twice the triangle's area in length and points to the side from
        // which the corners run counter-clockwise. It must agree with the summed corner normals,
        // or the triangle is wound the wrong way.
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << t / 3;
        ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3 << " faces inward";
    }
}

// Closed and consistently wound: each edge is walked once each way.
void ExpectWatertight(const Mesh& mesh) {
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            // Edges are directed: a triangle adds 0 to 1, 1 to 2 and 2 to 0, the modulo closing
            // the loop. Two neighbours with the same winding cross their shared edge in opposite
            // directions.
            ++edges[{KeyOf(mesh.vertices[mesh.indices[t + static_cast<std::size_t>(k)]].position),
                     KeyOf(mesh.vertices[mesh.indices[t + static_cast<std::size_t>((k + 1) % 3)]].position)}];
        }
    }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "an edge walked twice the same way";
        // A missing reverse edge means a hole. A neighbour with flipped winding shows up above
        // instead, as a count of 2 in one direction.
        auto back = edges.find({edge.second, edge.first});
        ASSERT_TRUE(back != edges.end() && back->second == 1) << "an open edge";
    }
}

struct BuiltCase {
    std::string name;
    Mesh mesh;
    // The corners of the expected bounding box, worked out by hand from the arguments.
    Vector3 min, max;
};

// Each shape at a size of its own: well formed, closed, and exactly the size asked for.
TEST(MeshBuilder, ShapesAreClosedWellFormedAndOfTheirSize) {
    // The expected sizes follow from the arguments: the torus reaches 2 + 0.5 = 2.5 outward, the
    // capsule's height of 3 includes its caps, and an extrusion of depth 0.5 spans z from -0.25 to
    // 0.25. A radius of 5 on a unit box is cut to half a side. Round shapes use segment counts
    // divisible by four, so a ring starting on an axis has corners at its full radius on both
    // axes. The clockwise outline must still give outward faces.
    const std::vector<BuiltCase> cases = {
        {"box", MeshBuilder::Box({2, 3, 4}), {-1, -1.5f, -2}, {1, 1.5f, 2}},
        {"rounded box", MeshBuilder::RoundedBox({2, 1, 3}, 0.3f, 3), {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}},
        {"rounded box, radius past half a side", MeshBuilder::RoundedBox({1, 1, 1}, 5.0f, 2), Vector3(-0.5f), Vector3(0.5f)},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 2.0f, 16), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cone", MeshBuilder::Cone(1.0f, 3.0f, 16), {-1, -1.5f, -1}, {1, 1.5f, 1}},
        {"torus", MeshBuilder::Torus(2.0f, 0.5f, 24, 12), {-2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}},
        {"sphere", MeshBuilder::Sphere(1.5f, 16, 12), Vector3(-1.5f), Vector3(1.5f)},
        {"capsule", MeshBuilder::Capsule(0.4f, 3.0f, 16, 4), {-0.4f, -1.5f, -0.4f}, {0.4f, 1.5f, 0.4f}},
        {"lathe, smooth", MeshBuilder::Lathe({{0, 0}, {1, 0}, {1.2f, 1}, {0, 2}}, 12, true), {-1.2f, 0, -1.2f}, {1.2f, 2, 1.2f}},
        {"extruded L", MeshBuilder::Extrude({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0.5f), {0, 0, -0.25f}, {2, 3, 0.25f}},
        {"extruded clockwise", MeshBuilder::Extrude({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2.0f), {0, 0, -1}, {1, 1, 1}},
    };
    for (const BuiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWellFormed(c.mesh);
        ExpectWatertight(c.mesh);
        const engine::Bounds b = c.mesh.bounds();
        EXPECT_NEAR(glm::length(b.min() - c.min), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(b.max() - c.max), 0.0f, 1e-4f);
    }
}

TEST(MeshBuilder, CountsFollowTheSegments) {
    // A cylinder: three profile segments, each a ring pair of (segments + 1) corners; the caps'
    // pole triangles collapse and are dropped.
    const Mesh cylinder = MeshBuilder::Cylinder(1.0f, 1.0f, 8);
    // 3 * 2 * 9 = 54 vertices. Each ring has a ninth corner at the seam, and rings are not shared
    // between profile segments, which lets caps and side keep different normals.
    EXPECT_EQ(cylinder.vertices.size(), 3u * 2u * 9u);
    // The side gives 2 * 8 triangles and each cap 8, so 32 triangles and 96 indices.
    EXPECT_EQ(cylinder.indices.size(), (8u + 2u * 8u + 8u) * 3u);
    // An extruded triangle: three side quads and two caps.
    const Mesh prism = MeshBuilder::Extrude({{0, 0}, {1, 0}, {0, 1}}, 1.0f);
    // Side corners are not shared with the caps or with one another: 12 + 6 = 18 vertices, and 8
    // triangles make 24 indices.
    EXPECT_EQ(prism.vertices.size(), 3u * 4u + 2u * 3u);
    EXPECT_EQ(prism.indices.size(), (3u * 2u + 2u) * 3u);
    EXPECT_TRUE(MeshBuilder::Extrude({{0, 0}, {1, 0}}, 1.0f).indices.empty()) << "two points outline nothing";
}

TEST(MeshBuilder, RoundedBoxIsFlatInTheMiddleAndRoundAtTheEdges) {
    const Mesh box = MeshBuilder::RoundedBox({2, 2, 2}, 0.5f, 4);
    for (const Mesh::Vertex& v : box.vertices) {
        // Every corner lies on the box shrunk by the radius, grown back round by it.
        Vector3 core = glm::clamp(v.position, Vector3(-0.5f), Vector3(0.5f));
        // Half a side is 1 and the radius 0.5, so the inner box reaches 0.5. A point on the top
        // face such as (0, 1, 0) clamps to (0, 0.5, 0), leaving an offset of length 0.5 along its
        // normal.
        EXPECT_NEAR(glm::length(v.position - core), 0.5f, 1e-4f);
        EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position - core)), 1.0f, 1e-4f);
    }
}

TEST(MeshBuilder, MergePlacesAndTintsEachPartAndMirroringKeepsFacesOut) {
    const Mesh cube = MeshBuilder::Box(Vector3(1.0f));
    const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // Parts are passed by pointer, so the cube must live through the call. Scaling x by -1
    // reverses the winding of triangles, so Merge has to swap it back; the facing check below
    // would fail otherwise.
    const Mesh merged = MeshBuilder::Merge({{&cube, glm::translate(engine::Matrix4(1.0f), {3, 0, 0}), red},
                                            {&cube, glm::scale(engine::Matrix4(1.0f), {-1, 1, 1}), blue}});
    ASSERT_EQ(merged.vertices.size(), 2 * cube.vertices.size());
    ASSERT_EQ(merged.indices.size(), 2 * cube.indices.size());
    ExpectWellFormed(merged);
    for (std::size_t i = 0; i < cube.vertices.size(); ++i) {
        EXPECT_EQ(merged.vertices[i].color, red);
        EXPECT_NEAR(merged.vertices[i].position.x, cube.vertices[i].position.x + 3.0f, 1e-5f);
        // Parts are appended in order, so the second cube's vertices start right after the first
        // cube's.
        EXPECT_EQ(merged.vertices[cube.vertices.size() + i].color, blue);
    }
    // The shifted cube reaches furthest: 0.5 + 3 = 3.5.
    EXPECT_NEAR(merged.bounds().max().x, 3.5f, 1e-5f);
}

TEST(MeshBuilder, FlatAndSmoothShading) {
    const Mesh sphere = MeshBuilder::Sphere(1.0f, 8, 6);
    const Mesh flat = MeshBuilder::FlatShaded(sphere);
    EXPECT_EQ(flat.vertices.size(), flat.indices.size()) << "every triangle has corners of its own";
    ExpectWellFormed(flat);
    for (std::size_t t = 0; t < flat.indices.size(); t += 3) {
        // Corners come three by three in triangle order, so t, t + 1 and t + 2 belong to one facet
        // and share its normal.
        EXPECT_EQ(flat.vertices[t].normal, flat.vertices[t + 1].normal);
        EXPECT_EQ(flat.vertices[t].normal, flat.vertices[t + 2].normal);
    }
    // Smoothing the facets back brings the normals close to the sphere's own again ...
    const Mesh smooth = MeshBuilder::SmoothShaded(flat, 80.0f);
    // The sphere is centred on the origin, so a position's direction is its true normal. A dot
    // product of 0.97 allows about 14 degrees of error.
    for (const Mesh::Vertex& v : smooth.vertices) EXPECT_GT(glm::dot(v.normal, glm::normalize(v.position)), 0.97f);
    // ... but a crease sharper than the limit stays sharp: a box keeps its face normals.
    const Mesh box = MeshBuilder::SmoothShaded(MeshBuilder::Box(Vector3(1.0f)), 60.0f);
    const Mesh plain = MeshBuilder::Box(Vector3(1.0f));
    // A box's faces meet at 90 degrees, beyond the 60 degree limit. Comparing by index also
    // requires smoothing to keep the vertices in their order.
    for (std::size_t i = 0; i < box.vertices.size(); ++i) EXPECT_EQ(box.vertices[i].normal, plain.vertices[i].normal);
}

}  // namespace
