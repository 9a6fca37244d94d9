#include "engine/render/particle_textures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/texture.hpp"

namespace engine {

namespace {

constexpr int kSize = 64;

// A white picture whose opacity at each pixel is alpha(x, y) for x, y in -1..1 across it.
template <class F> std::shared_ptr<Texture> Paint(int size, F alpha) {
    size = std::max(size, 2);
    auto texture = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, std::clamp(alpha(u, v), 0.0f, 1.0f)});
        }
    }
    return texture;
}

}  // namespace

std::shared_ptr<Texture> ParticleTextures::MakeSoftRound(int size) {
    return Paint(size, [](float u, float v) {
        float d = std::sqrt(u * u + v * v);
        // Full in the middle, easing out to nothing at the rim.
        float t = std::clamp((1.0f - d) / 0.7f, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    });
}

std::shared_ptr<Texture> ParticleTextures::MakeStar(int size, int points) {
    points = std::max(points, 3);
    return Paint(size, [points](float u, float v) {
        float d = std::sqrt(u * u + v * v);
        // The outline's radius swings between the tips and the notches as the angle goes round;
        // a point up, as stars are drawn.
        float angle = std::atan2(u, v);
        // clang-format off
        float phase = std::fabs(std::fmod(angle * static_cast<float>(points) / (2.0f * std::numbers::pi_v<float>) + 100.0f, 1.0f) - 0.5f) * 2.0f;
        // clang-format on
        float radius = 0.42f + 0.53f * phase * phase;
        return (radius - d) / 0.08f;
    });
}

namespace {

// A picture made once, named for the texture cache's logs.
std::shared_ptr<Texture> Named(std::shared_ptr<Texture> texture, const char* name) {
    texture->name(name);
    return texture;
}

}  // namespace

const std::shared_ptr<Texture>& ParticleTextures::SoftRound() {
    static const std::shared_ptr<Texture> texture = Named(MakeSoftRound(kSize), "Particle soft round");
    return texture;
}

const std::shared_ptr<Texture>& ParticleTextures::Star() {
    static const std::shared_ptr<Texture> texture = Named(MakeStar(kSize), "Particle star");
    return texture;
}

}  // namespace engine
