/*
 * Simulates particles on the CPU. Each step ages, moves and tints the existing ones, removes the
 * expired, and only then lets bursts and the steady rate add more, so a newborn keeps its start
 * values until the next step. Play restarts the burst clock, while stopping ends emission but lets
 * live particles finish. Every birth goes through EmitOne, which draws from the system's own
 * generator.
 */
#include "engine/fx/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/effects_system.hpp"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;

// A unit vector at right angles to the unit vector d.
Vector3 Across(const Vector3& d) {
    // Near-vertical directions switch to the x axis, because a cross product with an almost
    // parallel vector is close to zero and cannot be normalised reliably.
    Vector3 other = std::fabs(d.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(d, other));
}
}  // namespace

void ParticleSystem::OnEnable() { world().Extension<EffectsSystem>().Add(*this); }

void ParticleSystem::OnDisable() {
    if (auto* effects = world().FindExtension<EffectsSystem>()) effects->Remove(*this);
    particles_.clear();
}

void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0.0f;
    burstsFired_.assign(bursts_.size(), 0);
}

float ParticleSystem::Random01() {
    // xorshift: cheap, deterministic per system, good enough for sparks.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The low 24 bits fit a float exactly, so the result can reach 0 but never 1.
    return static_cast<float>(random_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
    if (space_ == ParticleSpace::World) return particle.position;
    return Vector3(transform().localToWorldMatrix() * Vector4(particle.position, 1.0f));
}

void ParticleSystem::EmitOne() {
    const float axisLength = glm::length(velocity_);
    const Vector3 axis = axisLength > 0.0f ? velocity_ / axisLength : Vector3(0.0f, 1.0f, 0.0f);
    Vector3 origin{0.0f}, direction = axis;
    switch (shape_.kind) {
        case ParticleShapeKind::Cone: {
            // Uniform over the cone's cap of directions, and over the disc it is born on.
            const Vector3 u = Across(axis), v = glm::cross(axis, u);
            const float turn = 2.0f * std::numbers::pi_v<float> * Random01();
            const float cosMax = std::cos(glm::radians(std::clamp(shape_.angle, 0.0f, 180.0f)));
            // Drawing the cosine evenly spreads directions evenly over the cap: angle 0 gives only
            // the axis, 180 gives cosMax -1 and so the whole sphere.
            const float cosTheta = 1.0f - Random01() * (1.0f - cosMax);
            const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
            direction = axis * cosTheta + (u * std::cos(turn) + v * std::sin(turn)) * sinTheta;
            // The square root offsets area growing with the radius squared; without it births
            // would crowd the disc's centre.
            const float r = shape_.radius * std::sqrt(Random01()), at = 2.0f * std::numbers::pi_v<float> * Random01();
            origin = (u * std::cos(at) + v * std::sin(at)) * r;
            break;
        }
        case ParticleShapeKind::Sphere: {
            const float z = Random01() * 2.0f - 1.0f, turn = 2.0f * std::numbers::pi_v<float> * Random01();
            const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {ring * std::cos(turn), z, ring * std::sin(turn)};
            // A cube root here, as volume grows with the radius cubed.
            origin = direction * (shape_.radius * std::cbrt(Random01()));
            break;
        }
        case ParticleShapeKind::Box:
            origin = (Vector3(Random01(), Random01(), Random01()) - 0.5f) * shape_.size;
            break;
    }
    const float speed = main_.startSpeed.At(Random01());
    Particle p;
    p.position = origin;
    p.velocity = direction * speed;
    if (space_ == ParticleSpace::World) {
        // Born where the system is, flying as it faces.
        const Matrix4& m = transform().localToWorldMatrix();
        p.position = Vector3(m * Vector4(origin, 1.0f));
        // Rotation only, so the object's scale moves the birth point but leaves the speed alone.
        p.velocity = transform().rotation() * p.velocity;
    }
    // The floor keeps Simulate from dividing an age by a zero lifetime.
    p.lifetime = std::max(main_.startLifetime.At(Random01()), 1e-4f);
    p.startSize = p.size = main_.startSize.At(Random01());
    p.startColor = p.color = main_.startColor;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    const auto limit = static_cast<std::size_t>(std::max(0, main_.maxParticles));
    for (int i = 0; i < count && particles_.size() < limit; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
    // Gravity pulls down in the world; a local system feels it turned into its own space.
    Vector3 gravity{0.0f, kGravity * gravityModifier_, 0.0f};
    if (space_ == ParticleSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const Color tint = colorOverLifetime_.Evaluate(life);
        p.color = {p.startColor.r * tint.r, p.startColor.g * tint.g, p.startColor.b * tint.b, p.startColor.a * tint.a};
        p.size = p.startSize * sizeOverLifetime_.Evaluate(life);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    const auto limit = static_cast<std::size_t>(std::max(0, main_.maxParticles));
    // Matters when maxParticles was lowered since the last step; the newest, at the end, are
    // dropped.
    if (particles_.size() > limit) particles_.resize(limit);

    if (!playing_) {
        emissionDebt_ = 0.0f;
        return;
    }
    playTime_ += dt;
    // The burst list can be edited while playing: added entries start with none fired, and
    // existing counts are kept.
    burstsFired_.resize(bursts_.size(), 0);
    for (std::size_t b = 0; b < bursts_.size(); ++b) {
        // With time 1, interval 0.5 and 3 cycles, shots fall due at 1, 1.5 and 2, so a frame
        // ending at 1.6 with none fired yet fires two; interval 0 fires all three together.
        const ParticleBurst& burst = bursts_[b];
        // Every cycle whose time has come fires once, however long the frame.
        while (burstsFired_[b] < burst.cycles &&
               playTime_ >= burst.time + static_cast<float>(burstsFired_[b]) * std::max(burst.interval, 0.0f)) {
            ++burstsFired_[b];
            Emit(burst.count);
        }
    }
    // Fractions carry over: rate 10 and dt 0.25 give 2.5, so two are born and 0.5 waits for the
    // next step.
    emissionDebt_ += emissionRate_ * dt;
    while (emissionDebt_ >= 1.0f) {
        emissionDebt_ -= 1.0f;
        if (particles_.size() < limit) EmitOne();  // the limit drops what would overflow
    }
}

}  // namespace engine
