#include "engine/render/effect_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/trail_renderer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_textures.hpp"

namespace engine {

namespace {

// Below this squared length a direction is taken to be no direction at all.
constexpr float kDegenerate = 1e-12f;

// Any unit vector at right angles to d (d not zero).
Vector3 Perpendicular(const Vector3& d) {
    Vector3 other = std::fabs(d.y) < 0.9f * glm::length(d) ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(d, other));
}

template <class T> bool Visible(const T& component) {
    return component.enabled() && component.gameObject().activeInHierarchy();
}

}  // namespace

void EffectGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

EffectGeometry::Batch& EffectGeometry::BatchFor(const Texture* texture) {
    if (batches_.empty() || batches_.back().texture != texture) {
        batches_.push_back({texture, static_cast<std::uint32_t>(indices_.size()), 0});
    }
    return batches_.back();
}

void EffectGeometry::Build(const World& world, const Camera& camera) {
    Clear();
    const Transform& view = camera.transform();
    const Vector3 eye = view.position(), forward = view.forward(), up = view.up();
    for (const ParticleSystem* system : world.FindObjectsOfType<ParticleSystem>()) {
        if (Visible(*system) && camera.Draws(system->gameObject().layer())) AddParticles(*system, eye, forward, up);
    }
    for (const TrailRenderer* trail : world.FindObjectsOfType<TrailRenderer>()) {
        if (Visible(*trail) && camera.Draws(trail->gameObject().layer())) AddTrail(*trail, eye);
    }
}

void EffectGeometry::AddParticles(const ParticleSystem& system, const Vector3& eye, const Vector3& forward, const Vector3& up) {
    const std::vector<Particle>& particles = system.particles();
    if (particles.empty()) return;
    Vector3 right = glm::cross(up, forward);
    // A camera whose up lies along its view has no plane to face; any upright pair will do.
    if (glm::dot(right, right) < kDegenerate) right = Perpendicular(forward);
    right = glm::normalize(right);
    const Vector3 faceUp = glm::normalize(glm::cross(forward, right));

    // Blending needs the far particles down first, so the near ones cover them.
    positions_.resize(particles.size());
    for (std::size_t i = 0; i < particles.size(); ++i) positions_[i] = system.WorldPosition(particles[i]);
    order_.resize(particles.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    auto depth = [&](std::size_t i) { return glm::dot(positions_[i] - eye, forward); };
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return depth(a) > depth(b); });

    // A system without a picture of its own shows the soft round dot.
    const Texture* picture = system.texture() ? system.texture().get() : ParticleTextures::SoftRound().get();
    Batch& batch = BatchFor(picture);
    for (std::size_t i : order_) {
        const Particle& p = particles[i];
        if (!(p.size > 0.0f)) continue;
        const Vector3 at = positions_[i];
        const Vector3 r = right * (0.5f * p.size), u = faceUp * (0.5f * p.size);
        auto base = static_cast<std::uint32_t>(vertices_.size());
        vertices_.push_back({at - r - u, {0.0f, 0.0f}, p.color});
        vertices_.push_back({at + r - u, {1.0f, 0.0f}, p.color});
        vertices_.push_back({at + r + u, {1.0f, 1.0f}, p.color});
        vertices_.push_back({at - r + u, {0.0f, 1.0f}, p.color});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + k);
        batch.indexCount += 6;
    }
}

void EffectGeometry::AddTrail(const TrailRenderer& trail, const Vector3& eye) {
    const auto& points = trail.points();
    if (points.size() < 2 || trail.time() <= 0.0f) return;
    Batch& batch = BatchFor(nullptr);
    const std::size_t count = points.size();
    // Distance from the head back to each point, for the shapes along the length.
    const bool byLength = !trail.widthOverLength().empty() || !trail.colorOverLength().empty();
    lengths_.assign(count, 0.0f);
    for (std::size_t i = count - 1; i-- > 0;) lengths_[i] = lengths_[i + 1] + glm::length(points[i + 1].position - points[i].position);
    const float total = std::max(lengths_.front(), 1e-6f);
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    Vector3 lastSide{0.0f};
    bool haveSide = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 p = points[i].position;
        const Vector3 tangent = points[std::min(i + 1, count - 1)].position - points[i == 0 ? 0 : i - 1].position;
        Vector3 side = glm::cross(tangent, eye - p);
        if (glm::dot(side, side) >= kDegenerate) {
            side = glm::normalize(side);
            // Keep the ribbon from twisting through itself where the side flips over.
            if (haveSide && glm::dot(side, lastSide) < 0.0f) side = -side;
        } else if (haveSide) {
            side = lastSide;  // the path runs straight at the eye here; keep the last facing
        } else {
            side = glm::dot(tangent, tangent) >= kDegenerate ? Perpendicular(tangent) : Vector3(1, 0, 0);
        }
        lastSide = side;
        haveSide = true;

        // The head (age 0) has the start width and colour, a point as old as time() the end ones.
        const float t = std::clamp(points[i].age / trail.time(), 0.0f, 1.0f);
        float width = trail.startWidth() + (trail.endWidth() - trail.startWidth()) * t;
        Color color = Color::LerpUnclamped(trail.startColor(), trail.endColor(), t);
        if (byLength) {
            const float along = lengths_[i] / total;
            if (!trail.widthOverLength().empty()) width = trail.startWidth() * trail.widthOverLength().Evaluate(along);
            if (!trail.colorOverLength().empty()) color = trail.colorOverLength().Evaluate(along);
        }
        const float u = static_cast<float>(i) / static_cast<float>(count - 1);
        vertices_.push_back({p - side * (0.5f * width), {u, 0.0f}, color});
        vertices_.push_back({p + side * (0.5f * width), {u, 1.0f}, color});
    }
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t a = first + 2 * i;
        for (std::uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) indices_.push_back(a + k);
        batch.indexCount += 6;
    }
}

}  // namespace engine
