#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect.hpp"

namespace engine {

// One corner of an interface quad: screen pixels from the bottom-left corner, texture
// coordinates in the atlas (0..1, v up), and a colour already multiplied by the group opacity.
struct UiVertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A run of triangles drawn with one texture and one clip rectangle: one draw call.
struct UiBatch {
    // Which texture the run samples: kAtlasTexture for the shared glyph-and-picture atlas, any
    // other value a texture id the renderer knows (a downloaded picture, say).
    std::uint32_t texture = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Pixels outside this rectangle are not drawn; an empty rectangle means no clipping.
    Rect clip{};
};

// The interface of one frame as the renderer draws it over the 3D view, back to front. Built by
// the interface toolkit without touching OpenGL, so that layout and batching can be tested and
// measured headless.
class UiDrawList {
public:
    static constexpr std::uint32_t kAtlasTexture = 0;

    // Empties the list, keeping its memory for the next frame.
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }

    // Appends an axis-aligned quad; starts a new batch only when the texture or the clip changes.
    void AddQuad(const Rect& screen, const Rect& uv, Color color, std::uint32_t texture = kAtlasTexture,
                 const Rect& clip = {}) {
        if (batches.empty() || batches.back().texture != texture || !(batches.back().clip == clip)) {
            batches.push_back({texture, static_cast<std::uint32_t>(indices.size()), 0, clip});
        }
        auto base = static_cast<std::uint32_t>(vertices.size());
        auto channel = [](float c) {
            float clamped = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
            return static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
        };
        std::uint8_t r = channel(color.r), g = channel(color.g), b = channel(color.b), a = channel(color.a);
        vertices.push_back({screen.x, screen.y, uv.x, uv.y, r, g, b, a});
        vertices.push_back({screen.xMax(), screen.y, uv.xMax(), uv.y, r, g, b, a});
        vertices.push_back({screen.xMax(), screen.yMax(), uv.xMax(), uv.yMax(), r, g, b, a});
        vertices.push_back({screen.x, screen.yMax(), uv.x, uv.yMax(), r, g, b, a});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
        batches.back().indexCount += 6;
    }

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
};

// The pixels of the shared interface atlas (RGBA8, rows bottom-up), which the toolkit fills with
// glyphs and small pictures and the renderer uploads when its version changes.
struct UiAtlasImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Bumped by the toolkit whenever the pixels change.
    std::uint64_t version = 0;
};

}  // namespace engine
