#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

class Texture;

// The OpenGL copies of the engine's textures, uploaded on first use and again when a texture's
// pixels change; copies of textures that have died are freed by Sweep. Lives exactly as long as
// the drawing context.
class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The OpenGL name of the texture's up-to-date copy.
    unsigned int Get(const Texture& texture);
    // A 1 x 1 white texture, for surfaces drawn without one.
    unsigned int White();
    // Frees the copies whose textures no longer exist.
    void Sweep();
    // How many copies are held (the white one aside).
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        unsigned int name = 0;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<std::uint32_t, Entry> entries_;
    unsigned int white_ = 0;
};

}  // namespace engine
