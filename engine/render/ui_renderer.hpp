#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/gl_shader.hpp"

namespace engine {

class GlTextureCache;
class UiDrawList;
struct UiAtlasImage;

// Draws an interface draw list over whatever is in the framebuffer: one draw call per batch, the
// batch's clip rectangle as the scissor, alpha blending, rounded shapes by their distance field,
// each atlas page uploaded when its version changes. Lives exactly as long as the drawing context.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Makes the program and buffers; false with the reason in error.
    bool Init(std::string& error);
    // Draws the list on a framebuffer of that size in pixels; returns the number of draw calls.
    // Batches naming a texture that does not exist, or reaching past the list, are skipped.
    int Draw(const UiDrawList& list, const UiAtlasImage* atlas, GlTextureCache& textures, int width, int height);

private:
    // The texture of one atlas page, uploaded again when its pixels changed.
    unsigned int AtlasTexture(const UiAtlasImage* atlas, std::uint32_t index, GlTextureCache& textures);

    struct Page {
        unsigned int texture = 0;
        const UiAtlasImage* source = nullptr;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
    };

    GlShader shader_;
    int screenSizeUniform_ = -1;
    unsigned int vao_ = 0;
    unsigned int vbo_ = 0;
    unsigned int ebo_ = 0;
    unsigned int sampler_ = 0;
    std::vector<Page> pages_;
    bool warnedBadList_ = false;
    std::unordered_set<std::uint32_t> warnedTextures_;
};

}  // namespace engine
