#pragma once

#include <vector>

#include "engine/core/component.hpp"

namespace Zephyrcraft {

// The marker of the next gear unlock: it stands at milestoneZPos[collected index] along the
// track; entry k is also the distance a run must pass to unlock gear k + 1.
class GearMileStone : public engine::Component {
public:
    std::vector<float> milestoneZPos;
    // Moves the marker to the next milestone.
    void UpdateMilestone();

protected:
    void OnEnable() override;
};

}  // namespace Zephyrcraft
