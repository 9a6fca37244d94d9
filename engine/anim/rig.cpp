/*
 * Turns a list of parts into drawn child objects of a root and collects their placements as the
 * rest pose.
 */
#include "engine/anim/rig.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

Pose Rig::Build(GameObject& root, const std::vector<RigPart>& parts, std::shared_ptr<Material> material) {
    World& world = root.world();
    Pose rest;
    for (const RigPart& p : parts) {
        GameObject& part = world.CreateGameObject(p.name, &root);
        part.layer(root.layer());
        part.transform().localPosition(p.position);
        part.transform().localEulerAngles(p.eulerDegrees);
        part.transform().localScale(p.scale);
        auto& renderer = part.AddComponent<MeshRenderer>();
        renderer.mesh(p.mesh);
        renderer.sharedMaterial(material);
        // Scale is left out: a BonePose holds only position and rotation, so the scale set above
        // is not part of the returned pose.
        rest.bones.push_back({p.name, p.position, p.eulerDegrees});
    }
    return rest;
}

}  // namespace engine
