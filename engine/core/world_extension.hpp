#pragma once

namespace engine {

// A per-world service of an engine module (the physics world, the tween manager, the renderer).
// The world owns it and destroys it after every scene object is gone.
class WorldExtension {
public:
    virtual ~WorldExtension() = default;
};

}  // namespace engine
