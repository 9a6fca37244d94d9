#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/pose.hpp"
#include "engine/core/math.hpp"

namespace engine {

class GameObject;
class Material;
class Mesh;

// One named part of a rig: a mesh at a rest placement in the rig's own space.
struct RigPart {
    std::string name;
    std::shared_ptr<const Mesh> mesh;
    Vector3 position{0.0f};
    Vector3 eulerDegrees{0.0f};
    Vector3 scale{1.0f};
};

// A rig of named parts, each a direct child of the rig's root drawn by a mesh renderer, that an
// animator's poses move by name.
class Rig {
public:
    // Makes the parts under root, all drawn with one shared material (their meshes carry their
    // colours); returns the rest pose, the parts as placed.
    static Pose Build(GameObject& root, const std::vector<RigPart>& parts, std::shared_ptr<Material> material);
};

}  // namespace engine
