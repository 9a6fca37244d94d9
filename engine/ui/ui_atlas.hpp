#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/rect.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

// The borders of a picture drawn in nine slices, in the picture's pixels: the corners keep their
// size, the edges stretch along one axis and the centre along both.
struct SpriteBorder {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;

    bool empty() const { return left <= 0.0f && bottom <= 0.0f && right <= 0.0f && top <= 0.0f; }
    friend constexpr bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

// The textures every interface element samples: a white block for plain colours, the glyphs the
// texts use and the pictures images name. Regions are packed on shelves, each with a transparent
// gutter so that filtering never bleeds a neighbour in; a page grows (doubling, up to the page
// limit on a side) when a region no longer fits, and when the last page is at its limit a new page
// opens. Places never move. Every page has its own white block, so that plain colours join the
// batch of whatever page is being drawn.
class UiAtlas {
public:
    static constexpr int kInitialSize = 256;
    static constexpr int kMaxSize = 4096;

    // A placed region: its rectangle in the page's pixels (y up) and the page.
    struct Region {
        Rect pixels{};
        int page = 0;
    };

    // An atlas whose pages grow up to maxPageSize on a side (at least kInitialSize).
    explicit UiAtlas(int maxPageSize = kMaxSize);

    // The first page as the renderer uploads it (RGBA8, rows bottom-up, version bumped on change).
    const UiAtlasImage& image() const { return pages_.front().image; }
    // All pages, in order; a batch's page indexes them.
    std::size_t pageCount() const { return pages_.size(); }
    const UiAtlasImage& page(std::size_t index) const { return pages_[index].image; }
    // The largest side a page grows to.
    int maxPageSize() const { return maxPageSize_; }

    // Copies RGBA8 pixels (rows top-down) into free space; nullopt when even a new page can't hold it.
    std::optional<Region> Place(int width, int height, std::span<const std::uint8_t> rgba);
    // The same for a coverage mask (one byte a pixel, rows top-down), stored as white with that opacity.
    std::optional<Region> PlaceCoverage(int width, int height, std::span<const std::uint8_t> coverage);

    // Adds or replaces a named picture (RGBA8, rows top-down), with its nine-slice borders; false,
    // with an error line, when the data is malformed or does not fit.
    bool AddSprite(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba,
                   SpriteBorder border = {});
    // Adds a picture from a PNG file under that name; false, with an error line, when it can't be read.
    bool AddSpriteFile(const std::string& name, const std::filesystem::path& png, SpriteBorder border = {});
    // Adds every PNG file of a folder, each under its file name without ".png"; the number added.
    int AddSpriteFolder(const std::filesystem::path& folder);
    // Adds the PNG files of a folder of the shipped assets ("icons" is assets/icons); the number added.
    int AddSpriteAssets(std::string_view assetFolder);
    // Sets the nine-slice borders of a picture already added; false when there is no such picture.
    bool SetSpriteBorder(std::string_view name, SpriteBorder border);

    // The index of a named picture, or -1.
    int FindSprite(std::string_view name) const;
    // A picture's region in its page's pixels, its page and its borders.
    Rect SpriteRegion(int index) const { return sprites_[static_cast<std::size_t>(index)].region.pixels; }
    int SpritePage(int index) const { return sprites_[static_cast<std::size_t>(index)].region.page; }
    SpriteBorder SpriteBorders(int index) const { return sprites_[static_cast<std::size_t>(index)].border; }
    // Changes whenever a picture is added or replaced, so that cached look-ups know to look again.
    std::uint64_t spriteGeneration() const { return spriteGeneration_; }

    // Page pixels to texture coordinates (inline: every drawn glyph asks, every frame).
    Rect ToUv(const Rect& pixels, int page = 0) const {
        const UiAtlasImage& image = pages_[static_cast<std::size_t>(page)].image;
        const float sx = 1.0f / static_cast<float>(image.width), sy = 1.0f / static_cast<float>(image.height);
        return {pixels.x * sx, pixels.y * sy, pixels.width * sx, pixels.height * sy};
    }
    Rect ToUv(const Region& region) const { return ToUv(region.pixels, region.page); }
    // A zero-size region in the middle of a page's white block: plain colours sample it.
    Rect WhiteUv(int page = 0) const { return pages_[static_cast<std::size_t>(page)].whiteUv; }

private:
    struct Shelf {
        int y;
        int height;
        int x;
    };
    struct Page {
        UiAtlasImage image;
        std::vector<Shelf> shelves;
        int shelvesTop = 0;
        Rect white{};
        // The middle of the white block in texture coordinates, kept up to date as the page grows.
        Rect whiteUv{};
    };
    void RefreshWhiteUv(Page& page);
    struct Sprite {
        Region region;
        SpriteBorder border;
    };

    std::optional<Region> Reserve(int width, int height);
    std::optional<Rect> ReserveOn(Page& page, int w, int h, bool grow);
    bool Grow(Page& page);
    void OpenPage();
    static std::uint8_t* Pixel(UiAtlasImage& image, int x, int y) {
        return &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(x)) * 4];
    }

    int maxPageSize_;
    std::vector<Page> pages_;
    std::unordered_map<std::string, int> spriteIndex_;
    std::vector<Sprite> sprites_;
    std::uint64_t spriteGeneration_ = 1;
};

}  // namespace engine
