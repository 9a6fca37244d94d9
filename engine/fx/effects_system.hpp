#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/world_extension.hpp"

namespace engine {

class ParticleSystem;
class TrailRenderer;
class World;

// Moves the world's enabled particle systems and records its trails once a frame, just before
// drawing. Effects register themselves while enabled.
class EffectsSystem final : public WorldExtension {
public:
    explicit EffectsSystem(World& world);
    ~EffectsSystem() override;

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    void Add(TrailRenderer& trail);
    void Remove(TrailRenderer& trail);

    const std::vector<ParticleSystem*>& particleSystems() const { return systems_; }
    const std::vector<TrailRenderer*>& trails() const { return trails_; }

    // One frame of effects over dt seconds.
    void Step(float dt);

private:
    World& world_;
    std::uint64_t systemId_ = 0;
    std::vector<ParticleSystem*> systems_;
    std::vector<TrailRenderer*> trails_;
};

}  // namespace engine
