#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// The settings a particle system starts each particle with.
struct ParticleMainSettings {
    int maxParticles = 1000;
    Color startColor = Color::White();
    float startSize = 0.2f;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
};

// One live particle, in world space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.2f;
    Color color = Color::White();
};

// Emits particles from its object; the effects system moves them each frame and the renderer
// draws them. The live count never exceeds main().maxParticles (0 switches the effect off).
class ParticleSystem : public Component {
public:
    ParticleMainSettings& main() { return main_; }
    const ParticleMainSettings& main() const { return main_; }
    // Particles emitted per second while playing.
    float emissionRate() const { return emissionRate_; }
    void emissionRate(float value) { emissionRate_ = value < 0.0f ? 0.0f : value; }
    Vector3 velocity() const { return velocity_; }
    void velocity(const Vector3& value) { velocity_ = value; }

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool value) { playOnAwake_ = value; }
    // How far each particle's direction may stray from velocity(), 0..1.
    float spread() const { return spread_; }
    void spread(float value) { spread_ = value; }
    // Multiplies world gravity for the particles (0: they fly straight).
    float gravityModifier() const { return gravityModifier_; }
    void gravityModifier(float value) { gravityModifier_ = value; }

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    void Clear() { particles_.clear(); }
    // Ages, moves and emits particles over dt seconds; called by the effects system.
    void Simulate(float dt);

protected:
    void Awake() override {
        if (playOnAwake_) playing_ = true;
    }
    void OnEnable() override;
    void OnDisable() override;

private:
    float Random01();

    std::vector<Particle> particles_;
    float emissionDebt_ = 0.0f;
    std::uint32_t random_ = 0x9E3779B9u;
    float spread_ = 0.3f;
    float gravityModifier_ = 0.0f;

    ParticleMainSettings main_;
    float emissionRate_ = 10.0f;
    Vector3 velocity_{0.0f, 1.0f, 0.0f};
    bool playing_ = false;
    bool playOnAwake_ = true;
};

}  // namespace engine
