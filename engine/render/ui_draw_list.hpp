#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/assert.hpp"
#include "engine/core/color.hpp"
#include "engine/core/rect.hpp"

namespace engine {

// One corner of an interface quad: screen pixels from the bottom-left corner, texture
// coordinates in the atlas (0..1, v up), a colour already multiplied by the group opacity, and the
// rounded rectangle the quad belongs to, if any. The shape is described in its own pixels (before
// any rotation), in quarter pixels to keep the vertex small: this corner's offset from the shape's
// centre, the shape's half size, its corner radius and the width of its soft edge. A zero half
// size means no shape: the quad draws whole.
struct UiVertex {
    // Quarter pixels per unit of the shape fields.
    static constexpr float kShapeUnit = 4.0f;

    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    std::int16_t shapeX = 0, shapeY = 0;
    std::uint16_t halfWidth = 0, halfHeight = 0;
    std::uint16_t radius = 0, softness = 0;

    // A length in pixels as the shape fields hold it (clamped to what they can hold).
    static std::int16_t Signed(float pixels) {
        return static_cast<std::int16_t>(std::clamp(pixels * kShapeUnit, -32767.0f, 32767.0f));
    }
    static std::uint16_t Unsigned(float pixels) {
        return static_cast<std::uint16_t>(std::clamp(pixels * kShapeUnit + 0.5f, 0.0f, 65535.0f));
    }
};

// The signed distance in pixels from a point (relative to the centre) to the edge of a rounded
// rectangle of that half size and corner radius: negative inside. The interface shader computes
// the same, so that shapes stay crisp at every size.
inline float RoundedRectDistance(float px, float py, float halfWidth, float halfHeight, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(halfWidth, halfHeight));
    const float qx = std::abs(px) - halfWidth + radius, qy = std::abs(py) - halfHeight + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// How much of a pixel at that distance from a shape's edge the shape covers: a one-pixel ramp
// for a crisp edge, or a ramp as wide as the softness (a shadow's blur).
inline float ShapeCoverage(float distance, float softness) {
    if (softness <= 0.5f) return std::clamp(0.5f - distance, 0.0f, 1.0f);
    const float t = std::clamp((distance + softness) / (2.0f * softness), 0.0f, 1.0f);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

// A run of triangles drawn with one texture and one clip rectangle: one draw call.
struct UiBatch {
    // Which texture the run samples: kAtlasTexture for the shared glyph-and-picture atlas, any
    // other value a texture id the renderer knows (a downloaded picture, say).
    std::uint32_t texture = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Pixels outside this rectangle are not drawn; an empty rectangle means no clipping.
    Rect clip{};
    // For the atlas: which of its pages the run samples.
    std::uint32_t page = 0;
};

struct UiAtlasImage;

// A growable array of plain values that hands out room for several at once without constructing
// them first: the draw list gains four vertices and six indices for every glyph of every frame,
// and a vector's resize or push_back costs more than the writing. Grows by doubling and keeps its
// memory when cleared. Reads like a vector (size, data, indexing, iteration).
template <class T>
class UiBuffer {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return storage_.data(); }
    const T* data() const { return storage_.data(); }
    // Past size() the storage may hold a value from before the last clear, or nothing at all.
    T& operator[](std::size_t i) {
        ZC_ASSERT(i < size_, "UiBuffer index past its end");
        return storage_[i];
    }
    const T& operator[](std::size_t i) const {
        ZC_ASSERT(i < size_, "UiBuffer index past its end");
        return storage_[i];
    }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& back() {
        ZC_ASSERT(size_ > 0, "UiBuffer::back of an empty buffer");
        return storage_[size_ - 1];
    }
    void clear() { size_ = 0; }
    void push_back(const T& value) { *Grow(1) = value; }

    // Room for n more values at the end, to be written by the caller.
    T* Grow(std::size_t n) {
        if (size_ + n > storage_.size()) storage_.resize(std::max(storage_.size() * 2, size_ + n + 64));
        T* at = storage_.data() + size_;
        size_ += n;
        return at;
    }

private:
    std::vector<T> storage_;
    std::size_t size_ = 0;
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
        if (batches.empty() || batches.back().texture != texture || batches.back().page != 0 ||
            !(batches.back().clip == clip)) {
            batches.push_back({texture, static_cast<std::uint32_t>(indices.size()), 0, clip, 0});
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

    UiBuffer<UiVertex> vertices;
    UiBuffer<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    // The atlas's pages, when the list samples more than one (index = UiBatch::page); when empty,
    // page 0 is the atlas the renderer is handed beside the list.
    std::vector<const UiAtlasImage*> atlasPages;
};

// The pixels of one page of the shared interface atlas (RGBA8, rows bottom-up), which the toolkit
// fills with glyphs and small pictures and the renderer uploads when its version changes.
struct UiAtlasImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Bumped by the toolkit whenever the pixels change.
    std::uint64_t version = 0;
};

}  // namespace engine
