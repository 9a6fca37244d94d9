/*
 * Holds a mesh as vertices and index triples and turns it into a Bullet shape on request. Setters
 * replace the data and call ShapeChanged, while CreateShape reads it later, giving either a convex
 * hull or a triangle mesh that owns its data. Bad indices are accepted when set and dropped when
 * the shape is made.
 */
#include "engine/physics/mesh_collider.hpp"

#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"

namespace engine {

namespace {

// Bullet's default hull margin (0.04) would fatten small meshes visibly.
constexpr float kHullMargin = 0.01f;

// A triangle-mesh shape that owns the triangles it points into.
class OwnedTriangleMeshShape final : public btBvhTriangleMeshShape {
public:
    // The base class is initialised before mesh_, so it receives the raw pointer before ownership
    // moves.
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::convex(bool value) {
    if (convex_ == value) return;
    convex_ = value;
    ShapeChanged();
}

Bounds MeshCollider::meshBounds() const {
    if (vertices_.empty()) return {};
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Bounds::FromMinMax(lo, hi);
}

Bounds MeshCollider::bounds() const {
    const Transform& t = transform();
    if (vertices_.empty()) return {t.position(), Vector3(0.0f)};
    const Matrix4& m = t.localToWorldMatrix();
    // Starts from a real vertex, since starting from a default box would pull the world origin in.
    Vector3 first = Vector3(m * Vector4(vertices_.front(), 1.0f));
    Bounds box{first, Vector3(0.0f)};
    // Transforming every vertex gives a tighter box under rotation than transforming the corners
    // of meshBounds.
    for (const Vector3& v : vertices_) box.Encapsulate(Vector3(m * Vector4(v, 1.0f)));
    return box;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale, bool forBody) const {
    // Bullet's BVH triangle mesh is meant for static geometry, so a moving body gets the hull even
    // when convex_ is false.
    if (convex_ || forBody) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : vertices_) {
            const Vector3 p = v * scale;
            // Passing false puts off the bounding box update, which recalcLocalAabb then does once
            // for all points.
            if (Finite(p)) hull->addPoint(btVector3(p.x, p.y, p.z), false);
        }
        if (hull->getNumPoints() == 0) return nullptr;
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    const int count = static_cast<int>(vertices_.size());
    int dropped = 0;
    // Leftover indices are ignored: with 7 indices, i takes 0 and 3, and the last index is unused.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++dropped;
            continue;
        }
        const Vector3 pa = vertices_[a] * scale, pb = vertices_[b] * scale, pc = vertices_[c] * scale;
        mesh->addTriangle(btVector3(pa.x, pa.y, pa.z), btVector3(pb.x, pb.y, pb.z), btVector3(pc.x, pc.y, pc.z));
    }
    if (dropped > 0) Debug::LogWarning("A mesh collider dropped triangles whose indices lie outside its vertices", this);
    if (mesh->getNumTriangles() == 0) return nullptr;
    return std::make_unique<OwnedTriangleMeshShape>(std::move(mesh));
}

}  // namespace engine
