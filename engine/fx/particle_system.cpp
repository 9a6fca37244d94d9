#include "engine/fx/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/fx/effects_system.hpp"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;
}

void ParticleSystem::OnEnable() { world().Extension<EffectsSystem>().Add(*this); }

void ParticleSystem::OnDisable() {
    if (auto* effects = world().FindExtension<EffectsSystem>()) effects->Remove(*this);
    particles_.clear();
}

float ParticleSystem::Random01() {
    // xorshift: cheap, deterministic per system, good enough for sparks.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += kGravity * gravityModifier_ * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    const auto limit = static_cast<std::size_t>(std::max(0, main_.maxParticles));
    if (particles_.size() > limit) particles_.resize(limit);

    if (!playing_) {
        emissionDebt_ = 0.0f;
        return;
    }
    emissionDebt_ += emissionRate_ * dt;
    const Vector3 origin = transform().position();
    const Quaternion rotation = transform().rotation();
    while (emissionDebt_ >= 1.0f) {
        emissionDebt_ -= 1.0f;
        if (particles_.size() >= limit) continue;  // the limit drops what would overflow
        Vector3 jitter(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f);
        Vector3 direction = rotation * (velocity_ + jitter * (2.0f * spread_ * std::max(1.0f, glm::length(velocity_))));
        float speedScale = glm::length(velocity_) > 0.0f ? main_.startSpeed / glm::length(velocity_) : 0.0f;
        particles_.push_back({origin, direction * speedScale, 0.0f, main_.startLifetime, main_.startSize, main_.startColor});
    }
}

}  // namespace engine
