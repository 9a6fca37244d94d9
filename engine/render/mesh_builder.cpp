/*
 * Makes triangle meshes in code and derives new meshes from existing ones. Round shapes are set
 * out as rows of radius, height, normal and v coordinate for Mesh::AddRevolution, with the
 * cylinder and cone going through Lathe. The rounded box and the extrusion's caps write their own
 * vertices first, because Mesh::AddTriangle reads the corners' normals to choose the winding.
 * Transformed, FlatShaded and SmoothShaded rework finished meshes, and Merge places each part
 * through Transformed. Nothing is kept between calls.
 */
#include "engine/render/mesh_builder.hpp"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <map>
#include <numbers>
#include <tuple>

namespace engine {

namespace {


// Twice the signed area of a polygon: positive when it winds counter-clockwise.
float SignedArea2(const std::vector<Vector2>& p) {
    // The unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, and to -2 when walked
    // the other way.
    float area = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

// Positive when the path from o through a to b turns left, zero when the three are in line; the
// size is twice the triangle's area.
float Cross(const Vector2& o, const Vector2& a, const Vector2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Holds only for a counter-clockwise a, b, c. Points on an edge count as inside, so a corner that
// merely touches a candidate ear still blocks it.
bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon: index triples into it.
std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& p) {
    std::vector<std::uint32_t> left(p.size()), out;
    for (std::uint32_t i = 0; i < left.size(); ++i) left[i] = i;
    std::size_t guard = 0;
    while (left.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            std::uint32_t a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            // Zero skips straight corners too, since clipping one would give a triangle with no
            // area.
            if (Cross(p[a], p[b], p[c]) <= 0.0f) continue;  // a reflex corner is no ear
            bool empty = true;
            for (std::uint32_t k : left) {
                // The ear's own corners are told apart by index, not position, so another corner
                // lying at the same point blocks the ear.
                if (k != a && k != b && k != c && InTriangle(p[k], p[a], p[b], p[c])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            // Erasing shifts the indices and changes both neighbours' angles, so the scan starts
            // again from the first corner.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // a degenerate outline: what is left is not drawn
    }
    // A triangle passed in skips the loop and comes out here whole; a pentagon is clipped twice
    // first, giving three triangles.
    if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

// t is the position in indices of the triangle's first entry, not the triangle's number. The
// result is not unit length: it is twice the triangle's area, which SmoothShaded uses as a weight.
Vector3 FaceNormal(const Mesh& m, std::size_t t) {
    const Vector3& a = m.vertices[m.indices[t]].position;
    return glm::cross(m.vertices[m.indices[t + 1]].position - a, m.vertices[m.indices[t + 2]].position - a);
}

using Key = std::tuple<long, long, long>;
Key KeyOf(const Vector3& p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

}  // namespace

Mesh MeshBuilder::Box(const Vector3& size) { return Transformed(Mesh::Box(), glm::scale(Matrix4(1.0f), size)); }

// Lays a grid over each side of the sharp box, then pulls each point to lie radius away from a
// smaller inner box.
Mesh MeshBuilder::RoundedBox(const Vector3& size, float radius, int segments) {
    segments = std::max(segments, 1);
    const Vector3 half = size * 0.5f;
    // A larger radius would turn the inner box inside out.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    const Vector3 inner = half - Vector3(radius);
    // Grid coordinates along one side: the rounded band at each end, sampled by angle, and the
    // flat middle between them as a single step.
    auto steps = [&](float h) {
        // With h = 1, radius = 0.5 and two segments this gives -1, -0.854, -0.5, 0.5, 0.854, 1.
        std::vector<float> out;
        for (int i = 0; i <= segments; ++i) out.push_back(-h + radius - radius * std::cos(0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments)));
        for (int i = segments; i >= 0; --i) out.push_back(h - radius + radius * std::cos(0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments)));
        // A radius of 0 repeats each end and a radius equal to h repeats the middle; without this
        // the grid would hold columns of no width.
        out.erase(std::unique(out.begin(), out.end(), [](float a, float b) { return std::fabs(a - b) < 1e-6f; }), out.end());
        return out;
    };
    Mesh m;
    // Each face: the axis it faces along, its sign, and the two axes across it.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const std::vector<float> us = steps(half[u]), vs = steps(half[v]);
            auto first = static_cast<std::uint32_t>(m.vertices.size());
            for (float b : vs) {
                for (float a : us) {
                    Vector3 p(0.0f);
                    p[axis] = sign * half[axis];
                    p[u] = a;
                    p[v] = b;
                    // The nearest point of the inner box. Over the flat middle the offset from it
                    // runs along the face's axis alone; at the corner (1, 1, 1) with radius 0.5 it
                    // is diagonal, and the point moves in to about 0.789 on each axis.
                    Vector3 core = glm::clamp(p, -inner, inner);
                    Vector3 out = p - core;
                    Vector3 normal = glm::length(out) > 1e-7f ? glm::normalize(out) : Vector3(0.0f);
                    // With radius 0 the inner box is the whole box and there is no offset to
                    // normalise, so the face's own direction serves.
                    if (glm::length(out) <= 1e-7f) normal[axis] = sign;
                    Vector3 position = radius > 0.0f ? core + normal * radius : p;
                    // Texture coordinates come from the grid point before rounding, so each face
                    // spans 0 to 1.
                    m.vertices.push_back({position, normal, {(a + half[u]) / size[u], (b + half[v]) / size[v]}, Color::White()});
                }
            }
            const auto columns = static_cast<std::uint32_t>(us.size());
            for (std::uint32_t r = 0; r + 1 < vs.size(); ++r) {
                for (std::uint32_t c = 0; c + 1 < columns; ++c) {
                    std::uint32_t i0 = first + r * columns + c, i1 = i0 + 1, i2 = i0 + columns + 1, i3 = i0 + columns;
                    m.AddTriangle(i0, i1, i2);
                    m.AddTriangle(i0, i2, i3);
                }
            }
        }
    }
    return m;
}

// The profile runs out along the base, up the wall and back to the axis, so Lathe's right-hand
// normals come out down, outward and up.
Mesh MeshBuilder::Cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    return Lathe({{0.0f, -h}, {radius, -h}, {radius, h}, {0.0f, h}}, segments, false);
}

// The slanted side's normal tilts upward: radius 3 and height 4 give (0.8, 0.6).
Mesh MeshBuilder::Cone(float radius, float height, int segments) {
    const float h = height * 0.5f;
    return Lathe({{0.0f, -h}, {radius, -h}, {0.0f, h}}, segments, false);
}

Mesh MeshBuilder::Torus(float ringRadius, float tubeRadius, int segments, int sides) {
    sides = std::max(sides, 3);
    std::vector<Mesh::ProfileRow> rows;
    // The last row lies on the first but has v = 1, so the texture closes round the tube instead
    // of running backwards.
    for (int s = 0; s <= sides; ++s) {
        float t = static_cast<float>(s) / static_cast<float>(sides);
        float phi = 2.0f * std::numbers::pi_v<float> * t;
        Vector2 dir{std::cos(phi), std::sin(phi)};
        rows.push_back({{ringRadius + tubeRadius * dir.x, tubeRadius * dir.y}, dir, t});
    }
    Mesh m;
    m.AddRevolution(rows, std::max(segments, 3));
    return m;
}

Mesh MeshBuilder::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Mesh::ProfileRow> rows;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rings);
        float theta = std::numbers::pi_v<float> * t;  // from the top pole down
        Vector2 dir{std::sin(theta), std::cos(theta)};
        rows.push_back({dir * radius, dir, 1.0f - t});
    }
    Mesh m;
    m.AddRevolution(rows, segments);
    return m;
}

Mesh MeshBuilder::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // A height below twice the radius is raised to it, leaving a sphere with no cylinder between
    // the caps.
    const float halfHeight = std::max(height * 0.5f, radius), halfCylinder = halfHeight - radius;
    std::vector<Mesh::ProfileRow> rows;
    // The top cap down to its equator, then the bottom cap from its equator: the two equator rows
    // bound the cylinder, whose normals are horizontal like theirs.
    for (int half = 0; half < 2; ++half) {
        float centre = half == 0 ? halfCylinder : -halfCylinder;
        for (int r = 0; r <= capRings; ++r) {
            // With two cap rings the angles are 0, 45 and 90 degrees, then 90, 135 and 180.
            float theta = 0.5f * std::numbers::pi_v<float> * (static_cast<float>(half * capRings + r) / static_cast<float>(capRings));
            Vector2 dir{std::sin(theta), std::cos(theta)};
            float y = centre + dir.y * radius;
            rows.push_back({{dir.x * radius, y}, dir, (y + halfHeight) / (2.0f * halfHeight)});
        }
    }
    Mesh m;
    m.AddRevolution(rows, segments);
    return m;
}

Mesh MeshBuilder::Extrude(const std::vector<Vector2>& outline, float depth) {
    Mesh m;
    if (outline.size() < 3) return m;
    std::vector<Vector2> p = outline;
    // Both the outward edge normals and Triangulate need a counter-clockwise outline.
    if (SignedArea2(p) < 0.0f) std::reverse(p.begin(), p.end());
    const float h = depth * 0.5f;
    Vector2 lo = p.front(), hi = p.front();
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
        perimeter += glm::length(p[(i + 1) % p.size()] - p[i]);
    }
    // The floor keeps the caps' texture coordinates from dividing by zero on an outline with no
    // width or height.
    const Vector2 span = glm::max(hi - lo, Vector2(1e-6f));

    // The band round the outline, one flat face per edge; u runs along the outline.
    float along = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()];
        Vector2 d = b - a;
        // A repeated corner makes an edge with no direction to normalise.
        if (glm::length(d) < 1e-7f) continue;
        // Outward is to the right of a counter-clockwise walk.
        Vector2 n = glm::normalize(Vector2{d.y, -d.x});
        float u0 = along / perimeter;
        along += glm::length(d);
        float u1 = along / perimeter;
        m.AddFace({{a.x, a.y, -h}, {b.x, b.y, -h}, {b.x, b.y, h}, {a.x, a.y, h}}, {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}},
                  {n.x, n.y, 0.0f});
    }
    // The caps, ear-clipped since an outline may have dents.
    const std::vector<std::uint32_t> triangles = Triangulate(p);
    // Both caps use the same index triples; AddTriangle turns those of the back cap to match its
    // normal.
    for (float z : {-h, h}) {
        auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (const Vector2& q : p) {
            m.vertices.push_back({{q.x, q.y, z}, {0.0f, 0.0f, z > 0.0f ? 1.0f : -1.0f}, (q - lo) / span, Color::White()});
        }
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) m.AddTriangle(first + triangles[t], first + triangles[t + 1], first + triangles[t + 2]);
    }
    return m;
}

Mesh MeshBuilder::Lathe(const std::vector<Vector2>& profile, int segments, bool smooth) {
    Mesh m;
    if (profile.size() < 2) return m;
    segments = std::max(segments, 3);
    float length = 0.0f;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) length += glm::length(profile[i + 1] - profile[i]);
    // Keeps v finite when all the profile's points coincide.
    length = std::max(length, 1e-6f);
    // Walking up the outside, outward is to the right.
    auto segmentNormal = [&](std::size_t i) {
        Vector2 d = profile[i + 1] - profile[i];
        return glm::length(d) > 1e-7f ? glm::normalize(Vector2{d.y, -d.x}) : Vector2{1.0f, 0.0f};
    };
    std::vector<Mesh::ProfileRow> rows;
    float along = 0.0f;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        float v0 = along / length;
        // v follows distance along the profile: a cylinder of radius 1 and height 2 has segments
        // of 1, 2 and 1, so v goes 0, 0.25, 0.75, 1.
        along += glm::length(profile[i + 1] - profile[i]);
        float v1 = along / length;
        if (smooth) {
            auto averaged = [&](std::size_t k) {
                Vector2 n{0.0f};
                if (k > 0) n += segmentNormal(k - 1);
                if (k + 1 < profile.size()) n += segmentNormal(k);
                // Opposite neighbours cancel out, as where a profile doubles back; the following
                // segment's normal is used then, or the last one's at the end.
                return glm::length(n) > 1e-7f ? glm::normalize(n) : segmentNormal(std::min(k, profile.size() - 2));
            };
            // Later segments start at the row the previous one pushed, so smooth profiles get one
            // row per point.
            if (i == 0) rows.push_back({profile[0], averaged(0), v0});
            rows.push_back({profile[i + 1], averaged(i + 1), v1});
        } else {
            // Two rows per segment: each ring joins only its own segment's corners.
            Vector2 n = segmentNormal(i);
            Mesh piece;
            piece.AddRevolution({{profile[i], n, v0}, {profile[i + 1], n, v1}}, segments);
            auto base = static_cast<std::uint32_t>(m.vertices.size());
            m.vertices.insert(m.vertices.end(), piece.vertices.begin(), piece.vertices.end());
            for (std::uint32_t index : piece.indices) m.indices.push_back(base + index);
        }
    }
    if (smooth) m.AddRevolution(rows, segments);
    return m;
}

Mesh MeshBuilder::Transformed(const Mesh& mesh, const Matrix4& transform) {
    Mesh out = mesh;
    const glm::mat3 linear(transform);
    // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns
    // (0.707, 0.707, 0) into about (0.447, 0.894, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (Mesh::Vertex& v : out.vertices) {
        v.position = Vector3(transform * Vector4(v.position, 1.0f));
        Vector3 n = normalMatrix * v.normal;
        v.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : v.normal;
    }
    // A mirroring matrix reverses the winding, so swapping two corners of each triangle faces it
    // outward again.
    if (glm::determinant(linear) < 0.0f) {
        for (std::size_t t = 0; t + 2 < out.indices.size(); t += 3) std::swap(out.indices[t + 1], out.indices[t + 2]);
    }
    return out;
}

Mesh MeshBuilder::Tinted(Mesh mesh, Color color) {
    for (Mesh::Vertex& v : mesh.vertices) v.color = color;
    return mesh;
}

Mesh MeshBuilder::Merge(const std::vector<Part>& parts) {
    Mesh out;
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        Mesh placed = Transformed(*part.mesh, part.transform);
        // Taken before the part's vertices are appended: after a first part of 24 vertices, the
        // next part's index 0 becomes 24.
        auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (Mesh::Vertex& v : placed.vertices) {
            v.color = {v.color.r * part.color.r, v.color.g * part.color.g, v.color.b * part.color.b, v.color.a * part.color.a};
            out.vertices.push_back(v);
        }
        for (std::uint32_t index : placed.indices) out.indices.push_back(base + index);
    }
    return out;
}

Mesh MeshBuilder::FlatShaded(const Mesh& mesh) {
    Mesh out;
    out.vertices.reserve(mesh.indices.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vector3 n = FaceNormal(mesh, t);
        // A triangle with no area has no direction to face, so it is left out.
        if (glm::length(n) < 1e-12f) continue;
        n = glm::normalize(n);
        auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (int k = 0; k < 3; ++k) {
            Mesh::Vertex v = mesh.vertices[mesh.indices[t + static_cast<std::size_t>(k)]];
            v.normal = n;
            out.vertices.push_back(v);
        }
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
    }
    return out;
}

Mesh MeshBuilder::SmoothShaded(Mesh mesh, float creaseDegrees) {
    // The triangles' area-weighted normals gathered per position.
    std::map<Key, std::vector<Vector3>> faces;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vector3 n = FaceNormal(mesh, t);
        if (glm::length(n) < 1e-12f) continue;
        // Filing by position lets triangles meet even where their vertices are split.
        for (int k = 0; k < 3; ++k) faces[KeyOf(mesh.vertices[mesh.indices[t + static_cast<std::size_t>(k)]].position)].push_back(n);
    }
    // Cosine falls as the angle grows, so "within 60 degrees" becomes a dot product of at least
    // 0.5; a cube's edges, at 90 degrees and 0, stay hard.
    const float threshold = std::cos(glm::radians(creaseDegrees));
    for (Mesh::Vertex& v : mesh.vertices) {
        auto it = faces.find(KeyOf(v.position));
        if (it == faces.end()) continue;
        Vector3 sum{0.0f};
        for (const Vector3& n : it->second) {
            // The unit normal decides the angle, but the unscaled one is summed so that larger
            // triangles count for more.
            if (glm::dot(glm::normalize(n), v.normal) >= threshold) sum += n;
        }
        // If no triangle passes the test the sum is zero and the corner keeps its normal.
        if (glm::length(sum) > 1e-12f) v.normal = glm::normalize(sum);
    }
    return mesh;
}

}  // namespace engine
