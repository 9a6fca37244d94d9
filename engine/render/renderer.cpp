/*
 * Gives a renderer its own material by copying the shared one on first request, and keeps a mesh
 * renderer's cached bounds in step with its mesh, where null means the box.
 */
#include "engine/render/renderer.hpp"

#include "engine/render/mesh.hpp"

namespace engine {

Material& Renderer::material() {
    if (!ownsMaterial_) {
        material_ = std::make_shared<Material>(*material_);
        ownsMaterial_ = true;
    }
    return *material_;
}

void MeshRenderer::shape(MeshShape value) { mesh(Mesh::Shared(value)); }

void MeshRenderer::mesh(std::shared_ptr<const Mesh> value) {
    mesh_ = std::move(value);
    bounds_ = mesh_ ? mesh_->bounds() : Bounds{Vector3(0.0f), Vector3(0.5f)};
}

const Mesh& MeshRenderer::mesh() const { return mesh_ ? *mesh_ : *Mesh::Shared(MeshShape::Box); }

}  // namespace engine
