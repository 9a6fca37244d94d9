#pragma once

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

// Emits particles from its object; the effects module draws and moves them.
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

protected:
    void Awake() override {
        if (playOnAwake_) playing_ = true;
    }

private:
    ParticleMainSettings main_;
    float emissionRate_ = 10.0f;
    Vector3 velocity_{0.0f, 1.0f, 0.0f};
    bool playing_ = false;
    bool playOnAwake_ = true;
};

}  // namespace engine
