#pragma once

#include <memory>

namespace engine {

class Texture;

// Particle pictures made in code, white so that the particle's colour tints them, shared by
// every system that uses them.
class ParticleTextures {
public:
    // A round dot fading softly to its edge.
    static const std::shared_ptr<Texture>& SoftRound();
    // A five-pointed star with a soft rim.
    static const std::shared_ptr<Texture>& Star();

    // The pictures at any size (pixels a side), for tests and tools.
    static std::shared_ptr<Texture> MakeSoftRound(int size);
    static std::shared_ptr<Texture> MakeStar(int size, int points = 5);
};

}  // namespace engine
