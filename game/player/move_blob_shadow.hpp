#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/physics.hpp"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Zephyrcraft {

// Keeps a flat shadow object under the character: each frame a ray straight down from the player
// finds the first solid surface below it (the platform, the ramp's slope, the ground), and the
// shadow lies on it, turned to its slope, fading out as the player rises above it (gone at
// kFadeHeight). With nothing solid below, it takes the player's x and z and keeps its own height.
class MoveBlobShadow : public engine::Component {
public:
    // Height above the surface at which the shadow has faded out.
    static constexpr float kFadeHeight = 24.0f;
    // How far the shadow floats over the surface, so that it never sinks into it.
    static constexpr float kLift = 0.03f;

    // The object followed; the game manager's player controller's in the game.
    engine::Ref<engine::GameObject> player;

    // A soft dark disc of that diameter lying at height y (its own object, not yet following).
    static engine::GameObject& CreateShadow(engine::World& world, float diameter, float y);

protected:
    void Awake() override;
    void Update() override;

private:
    float alpha_ = 1.0f;
    // The ray's hits, kept with their room from frame to frame.
    std::vector<engine::RaycastHit> hits_;
    // Where the last ray was cast from.
    bool cast_ = false;
    engine::Vector3 castFrom_{0.0f};
};

}  // namespace Zephyrcraft
