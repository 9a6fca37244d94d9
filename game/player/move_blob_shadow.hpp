#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Zephyrcraft {

// Keeps a flat shadow object under the character: each frame the shadow takes the player's x and
// z and keeps its own height, so it follows over the ground at a constant height.
class MoveBlobShadow : public engine::Component {
public:
    // The object followed; the game manager's player controller's in the game.
    engine::Ref<engine::GameObject> player;

    // A soft dark disc of that diameter lying at height y (its own object, not yet following).
    static engine::GameObject& CreateShadow(engine::World& world, float diameter, float y);

protected:
    void Update() override;
};

}  // namespace Zephyrcraft
