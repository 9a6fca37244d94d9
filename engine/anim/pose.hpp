#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

// The local placement of one named part of a rig.
struct BonePose {
    std::string bone;
    Vector3 position{0.0f};
    Vector3 eulerDegrees{0.0f};
};

// A whole-rig pose: the placement of every part it names. Parts it does not name keep the rest pose.
struct Pose {
    std::vector<BonePose> bones;

    // The entry for bone, or null.
    const BonePose* Find(const std::string& bone) const;
    // A blend from a (t = 0) to b (t = 1); a part missing from one side blends from/to the rest pose
    // given for it.
    static Pose Blend(const Pose& a, const Pose& b, float t, const Pose& rest);
    // The same into out, reusing its room (out must be neither a nor b).
    static void Blend(const Pose& a, const Pose& b, float t, const Pose& rest, Pose& out);
};

// A pose that moves with time (a breathing idle, a waving celebration): seconds in state -> pose.
using PoseFunction = std::function<Pose(float secondsInState)>;
// Writes the pose into out, whose room it may reuse: a rig evaluated every frame then takes
// nothing from the heap once its poses have been seen.
using PoseWriter = std::function<void(float secondsInState, Pose& out)>;

}  // namespace engine
