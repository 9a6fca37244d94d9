#pragma once

#include "engine/core/world_extension.hpp"

namespace engine {
class World;
}

namespace Zephyrcraft {

// Whether the development keys work in this world: T, E, A and O launch with their quality on the
// arrow, R resets the run. Off unless whoever starts the game turns it on (`play --dev`, a test or
// a script that asks for it), so that a player never meets them. Kept by the world, so one world's
// setting never reaches the next.
class DevShortcuts : public engine::WorldExtension {
public:
    explicit DevShortcuts(engine::World&) {}

    bool enabled = false;

    // Whether the world has them turned on.
    static bool On(const engine::World& world);
};

}  // namespace Zephyrcraft
