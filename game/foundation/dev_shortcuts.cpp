/*
 * A world without this extension counts as off, just like one with enabled false.
 */
#include "game/foundation/dev_shortcuts.hpp"

#include "engine/core/world.hpp"

namespace Zephyrcraft {

bool DevShortcuts::On(const engine::World& world) {
    const DevShortcuts* shortcuts = world.FindExtension<DevShortcuts>();
    return shortcuts && shortcuts->enabled;
}

}  // namespace Zephyrcraft
