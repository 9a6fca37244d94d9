#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/rect.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

// The one texture every interface element samples: a white block for plain colours, the glyphs
// the texts use and the small pictures images name. Regions are packed on shelves, each with a
// transparent gutter so that filtering never bleeds a neighbour in; the atlas grows (doubling, up
// to kMaxSize on a side) when a region no longer fits, and places never move.
class UiAtlas {
public:
    static constexpr int kInitialSize = 256;
    static constexpr int kMaxSize = 4096;

    UiAtlas();

    // The pixels as the renderer uploads them (RGBA8, rows bottom-up, version bumped on change).
    const UiAtlasImage& image() const { return image_; }

    // Copies RGBA8 pixels (rows top-down) into free space; the region in atlas pixels (y up), or
    // nullopt when the atlas is full.
    std::optional<Rect> Place(int width, int height, std::span<const std::uint8_t> rgba);
    // The same for a coverage mask (one byte a pixel, rows top-down), stored as white with that opacity.
    std::optional<Rect> PlaceCoverage(int width, int height, std::span<const std::uint8_t> coverage);

    // Adds or replaces a named picture (RGBA8, rows top-down); false, with an error line, when the
    // data is malformed or does not fit.
    bool AddSprite(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba);
    // The index of a named picture, or -1.
    int FindSprite(std::string_view name) const;
    // A picture's region in atlas pixels.
    Rect SpriteRegion(int index) const { return sprites_[static_cast<std::size_t>(index)]; }
    // Changes whenever a picture is added or replaced, so that cached look-ups know to look again.
    std::uint64_t spriteGeneration() const { return spriteGeneration_; }

    // Atlas pixels to texture coordinates (inline: every drawn glyph asks, every frame).
    Rect ToUv(const Rect& pixels) const {
        const float sx = 1.0f / static_cast<float>(image_.width), sy = 1.0f / static_cast<float>(image_.height);
        return {pixels.x * sx, pixels.y * sy, pixels.width * sx, pixels.height * sy};
    }
    // A zero-size region in the middle of the white block: plain colours sample it.
    Rect WhiteUv() const;

private:
    struct Shelf {
        int y;
        int height;
        int x;
    };

    std::optional<Rect> Reserve(int width, int height);
    bool Grow();
    std::uint8_t* Pixel(int x, int y) {
        return &image_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                             static_cast<std::size_t>(x)) * 4];
    }

    UiAtlasImage image_;
    std::vector<Shelf> shelves_;
    int shelvesTop_ = 0;
    Rect white_{};
    std::unordered_map<std::string, int> spriteIndex_;
    std::vector<Rect> sprites_;
    std::uint64_t spriteGeneration_ = 1;
};

}  // namespace engine
