#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Camera;
class Texture;
class ParticleSystem;
class TrailRenderer;
class World;

// One corner of an effect triangle: world position, texture coordinate (particles: 0..1 across
// the quad, over their picture; trails: u along the ribbon, v across) and colour.
struct EffectVertex {
    Vector3 position{0.0f};
    Vector2 uv{0.0f};
    Color color = Color::White();
};

// The particles and trails one camera sees this frame, as alpha-blended triangles in world space:
// particles as camera-facing quads (farthest first within a system), trails as ribbon strips that
// turn their flat side to the camera; only effects on a layer the camera draws. Built without OpenGL.
class EffectGeometry {
public:
    // A run of triangles drawn in one call, over one picture (null: plain, as ribbons are).
    struct Batch {
        const Texture* texture = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    // Empties the geometry, keeping its memory.
    void Clear();
    // Collects every enabled particle system and trail active in the hierarchy as the camera sees it.
    void Build(const World& world, const Camera& camera);
    // Adds one particle system's live particles, facing a camera at eye looking along forward with
    // that up axis.
    void AddParticles(const ParticleSystem& system, const Vector3& eye, const Vector3& forward, const Vector3& up);
    // Adds one trail's ribbon, seen from eye; nothing for fewer than two points.
    void AddTrail(const TrailRenderer& trail, const Vector3& eye);

    const std::vector<EffectVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    bool empty() const { return indices_.empty(); }

private:
    // Continues the last batch when it shows the same picture.
    Batch& BatchFor(const Texture* texture);

    std::vector<EffectVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Batch> batches_;
    std::vector<std::size_t> order_;
    std::vector<Vector3> positions_;
    std::vector<float> lengths_;
};

}  // namespace engine
