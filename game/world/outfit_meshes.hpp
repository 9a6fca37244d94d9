#pragma once

#include <memory>

#include "engine/render/mesh.hpp"

namespace Zephyrcraft {

// The character's three garment models and its jetpack, made to sit on the rig's "Torso" part
// (in that part's frame) over the suit, and textured by OutfitTextures (u round, v up). Each is
// made once and shared: the reveal box and the jetpack marker show the same meshes.
class OutfitMeshes {
public:
    static const std::shared_ptr<const engine::Mesh>& TShirt();
    // Longer and bulkier, with a hood at the back and a front pocket.
    static const std::shared_ptr<const engine::Mesh>& Hoodie();
    // With a rolled collar and a ribbed hem.
    static const std::shared_ptr<const engine::Mesh>& Sweater();
    // Twin tanks on a back plate, nozzles and fins; covers the suit's own tanks.
    static const std::shared_ptr<const engine::Mesh>& Jetpack();
};

}  // namespace Zephyrcraft
