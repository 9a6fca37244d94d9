#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace Zephyrcraft {

class PlayerController;

// The ramp-end sensor on a child of the character, beside a trigger collider: leaving the ramp's
// "Finish" volume launches the character. Entering it does nothing.
class PlayerChildObject : public engine::Component {
public:
    // The controller among this object's parents, found at creation.
    engine::Ref<PlayerController> playerController;

protected:
    void Awake() override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Zephyrcraft
