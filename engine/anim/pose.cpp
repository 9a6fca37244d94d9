/*
 * Blends two poses part by part, matching parts by name through linear searches and using the rest
 * pose where one side lacks a part.
 */
#include "engine/anim/pose.hpp"

#include <glm/glm.hpp>

namespace engine {

const BonePose* Pose::Find(const std::string& bone) const {
    for (const BonePose& b : bones) {
        if (b.bone == bone) return &b;
    }
    return nullptr;
}

Pose Pose::Blend(const Pose& a, const Pose& b, float t, const Pose& rest) {
    Pose out;
    Blend(a, b, t, rest, out);
    return out;
}

void Pose::Blend(const Pose& a, const Pose& b, float t, const Pose& rest, Pose& out) {
    // Emptied before a and b are read, so passing either as out would lose its parts.
    out.bones.clear();
    auto add = [&](const std::string& name) {
        if (out.Find(name)) return;
        const BonePose* restBone = rest.Find(name);
        BonePose fallback{name, restBone ? restBone->position : Vector3(0.0f), restBone ? restBone->eulerDegrees : Vector3(0.0f)};
        const BonePose* from = a.Find(name);
        const BonePose* to = b.Find(name);
        if (!from) from = &fallback;
        if (!to) to = &fallback;
        // Euler angles blend linearly: poses stay within a half turn of the rest pose.
        out.bones.push_back({name, glm::mix(from->position, to->position, t), glm::mix(from->eulerDegrees, to->eulerDegrees, t)});
    };
    // Parts of a come first, then those only b names, since add skips names already in out. At t =
    // 0.25, a position of 0 in a and 4 in b gives 1.
    for (const BonePose& bone : a.bones) add(bone.bone);
    for (const BonePose& bone : b.bones) add(bone.bone);
}

}  // namespace engine
