#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/fx/curves.hpp"

namespace engine {

class Texture;

// The settings a particle system starts each particle with; speed and lifetime are picked in
// their ranges per particle.
struct ParticleMainSettings {
    int maxParticles = 1000;
    Color startColor = Color::White();
    FloatRange startSize = 0.2f;
    FloatRange startLifetime = 1.0f;
    FloatRange startSpeed = 2.0f;
};

// Where particles are born and which way they fly, in the system's own space: a cone round the
// system's velocity axis (angle degrees from the axis, born on a disc of radius), a sphere
// (outward in every direction from within radius) or a box (anywhere in size, along the axis).
enum class ParticleShapeKind { Cone, Sphere, Box };
struct ParticleShape {
    ParticleShapeKind kind = ParticleShapeKind::Cone;
    float angle = 15.0f;
    float radius = 0.0f;
    Vector3 size{1.0f};
};

// Where live particles are kept: in the world (they stay behind a moving system, as smoke does)
// or in the system's own space (they move with it, as a jet flame does).
enum class ParticleSpace { World, Local };

// A number of particles at once, time seconds after the system starts playing, repeated cycles
// times every interval seconds.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.5f;
};

// One live particle, in the system's simulation space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 0.2f;
    float size = 0.2f;
    Color startColor = Color::White();
    Color color = Color::White();
};

// Emits particles from its object, steadily (emissionRate) and in bursts; the effects system
// moves them each frame and the renderer draws them, tinted pictures facing the camera. Over its
// life a particle's colour and size are its start ones times colorOverLifetime and
// sizeOverLifetime at its age over its lifetime. The live count never exceeds
// main().maxParticles (0 switches the effect off).
class ParticleSystem : public Component {
public:
    ParticleMainSettings& main() { return main_; }
    const ParticleMainSettings& main() const { return main_; }
    ParticleShape& shape() { return shape_; }
    const ParticleShape& shape() const { return shape_; }
    // Particles emitted per second while playing.
    float emissionRate() const { return emissionRate_; }
    void emissionRate(float value) { emissionRate_ = value < 0.0f ? 0.0f : value; }
    // The emission axis in the system's space (its length does not matter: main().startSpeed does).
    Vector3 velocity() const { return velocity_; }
    void velocity(const Vector3& value) { velocity_ = value; }
    std::vector<ParticleBurst>& bursts() { return bursts_; }
    ColorGradient& colorOverLifetime() { return colorOverLifetime_; }
    FloatCurve& sizeOverLifetime() { return sizeOverLifetime_; }
    ParticleSpace simulationSpace() const { return space_; }
    void simulationSpace(ParticleSpace value) { space_ = value; }
    // The picture each particle shows (white, tinted by its colour); null until set, which the
    // renderer draws as ParticleTextures::SoftRound (engine/render).
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void texture(std::shared_ptr<Texture> value) { texture_ = std::move(value); }

    // Starts playing (and the burst clock) from the beginning.
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool value) { playOnAwake_ = value; }
    // Multiplies world gravity for the particles (0: they fly straight).
    float gravityModifier() const { return gravityModifier_; }
    void gravityModifier(float value) { gravityModifier_ = value; }
    // Emits count particles at once, playing or not (within the limit).
    void Emit(int count);

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Where a particle is in the world, whatever the simulation space.
    Vector3 WorldPosition(const Particle& particle) const;
    void Clear() { particles_.clear(); }
    // Ages, moves and emits particles over dt seconds; called by the effects system.
    void Simulate(float dt);

protected:
    void Awake() override {
        if (playOnAwake_) Play();
    }
    void OnEnable() override;
    void OnDisable() override;

private:
    float Random01();
    void EmitOne();

    std::vector<Particle> particles_;
    float emissionDebt_ = 0.0f;
    float playTime_ = 0.0f;
    std::vector<int> burstsFired_;
    std::uint32_t random_ = 0x9E3779B9u;
    float gravityModifier_ = 0.0f;

    ParticleMainSettings main_;
    ParticleShape shape_;
    float emissionRate_ = 10.0f;
    Vector3 velocity_{0.0f, 1.0f, 0.0f};
    std::vector<ParticleBurst> bursts_;
    ColorGradient colorOverLifetime_;
    FloatCurve sizeOverLifetime_;
    ParticleSpace space_ = ParticleSpace::World;
    std::shared_ptr<Texture> texture_;
    bool playing_ = false;
    bool playOnAwake_ = true;
};

}  // namespace engine
