#include "game/world/ramp.hpp"

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/mesh_builder.hpp"

namespace Zephyrcraft {

std::vector<engine::Vector2> RampProfile::Outline() {
    return {
        {-0.5f, -0.5f},         // back, floor
        {-0.5f, 0.5f},          // back, top
        {kTopEndZ, 0.5f},       // end of the platform
        {kFootZ, kFootY},       // foot of the slope
        {0.5f, kLipY},          // tip of the lip
        {0.5f, -0.5f},          // front, floor
    };
}

engine::Mesh RampProfile::BuildMesh() {
    // The outline is drawn in the x-y plane and extruded along z; a quarter turn about y takes
    // its x to the ramp's z and its depth across the track.
    const engine::Mesh extruded = engine::MeshBuilder::Extrude(Outline(), 1.0f);
    const engine::Matrix4 turn = glm::rotate(engine::Matrix4(1.0f), glm::radians(-90.0f), engine::Vector3(0.0f, 1.0f, 0.0f));
    return engine::MeshBuilder::Transformed(extruded, turn);
}

const std::shared_ptr<const engine::Mesh>& RampProfile::Shared() {
    static const std::shared_ptr<const engine::Mesh> mesh = std::make_shared<const engine::Mesh>(BuildMesh());
    return mesh;
}

}  // namespace Zephyrcraft
