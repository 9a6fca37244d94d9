#include "engine/render/renderer.hpp"

namespace engine {

Material& Renderer::material() {
    if (!ownsMaterial_) {
        material_ = std::make_shared<Material>(*material_);
        ownsMaterial_ = true;
    }
    return *material_;
}

}  // namespace engine
