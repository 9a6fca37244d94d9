/*
 * Packs glyph masks, sprites and a white block into growing RGBA pages. Place and PlaceCoverage
 * ask Reserve for a spot, which tries ReserveOn page by page and then lets Grow or OpenPage make
 * room; only after that are the pixels copied in and the page's version raised. Sprites add a name
 * index on top: AddSpriteAssets finds a folder, AddSpriteFolder its files, AddSpriteFile decodes
 * one and AddSprite stores it through Place. Regions are kept in page pixels, so growing a page
 * changes texture coordinates but not regions.
 */
#include "engine/ui/ui_atlas.hpp"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/core/debug.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {
// The transparent border around every region.
constexpr int kGutter = 1;
constexpr int kWhiteSize = 4;
}  // namespace

// A limit below kInitialSize is raised to it. The first page opens here, so that image() and
// Reserve find a front and a back in pages_.
UiAtlas::UiAtlas(int maxPageSize) : maxPageSize_(std::max(maxPageSize, kInitialSize)) { OpenPage(); }

void UiAtlas::OpenPage() {
    Page& page = pages_.emplace_back();
    page.image.width = kInitialSize;
    page.image.height = kInitialSize;
    page.image.rgba.assign(static_cast<std::size_t>(kInitialSize) * kInitialSize * 4, 0);
    page.image.version = 1;
    const std::vector<std::uint8_t> white(kWhiteSize * kWhiteSize * 4, 255);
    // The page is still empty, so the 6 by 6 request can't fail and the result is dereferenced
    // unchecked. It lands on the first shelf, with the white pixels at 1 to 4 on both axes.
    page.white = *ReserveOn(page, kWhiteSize + 2 * kGutter, kWhiteSize + 2 * kGutter, false);
    const int x0 = static_cast<int>(page.white.x), y0 = static_cast<int>(page.white.y);
    for (int row = 0; row < kWhiteSize; ++row)
        std::memcpy(Pixel(page.image, x0, y0 + row), &white[static_cast<std::size_t>(row) * kWhiteSize * 4], kWhiteSize * 4);
    RefreshWhiteUv(page);
}

std::optional<Rect> UiAtlas::ReserveOn(Page& page, int w, int h, bool grow) {
    for (;;) {
        UiAtlasImage& image = page.image;
        // The lowest shelf that is tall enough and not much taller, with room left on it.
        Shelf* best = nullptr;
        for (Shelf& shelf : page.shelves) {
            // For h = 20, shelves 20 to 32 high qualify (20 + 10 + 2), which limits the height
            // wasted above a region.
            if (shelf.height >= h && shelf.height <= h + h / 2 + 2 && shelf.x + w <= image.width &&
                (!best || shelf.height < best->height))
                best = &shelf;
        }
        if (!best && page.shelvesTop + h <= image.height && w <= image.width) {
            page.shelves.push_back({page.shelvesTop, h, 0});
            page.shelvesTop += h;
            best = &page.shelves.back();
        }
        if (best) {
            // w and h include the gutter but the region handed out doesn't; callers write only
            // inside the region, so the border stays transparent.
            Rect region{static_cast<float>(best->x + kGutter), static_cast<float>(best->y + kGutter),
                        static_cast<float>(w - 2 * kGutter), static_cast<float>(h - 2 * kGutter)};
            best->x += w;
            return region;
        }
        // Each growth doubles a side, so the retries end when the region fits or the page is at
        // its limit.
        if (!grow || !Grow(page)) return std::nullopt;
    }
}

std::optional<UiAtlas::Region> UiAtlas::Reserve(int width, int height) {
    const int w = width + 2 * kGutter;
    const int h = height + 2 * kGutter;
    if (w > maxPageSize_ || h > maxPageSize_) return std::nullopt;
    // Room left on any page first, then a larger last page, then a new page.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (auto rect = ReserveOn(pages_[i], w, h, false)) return Region{*rect, static_cast<int>(i)};
    }
    if (auto rect = ReserveOn(pages_.back(), w, h, true)) return Region{*rect, static_cast<int>(pages_.size() - 1)};
    OpenPage();
    if (auto rect = ReserveOn(pages_.back(), w, h, true)) return Region{*rect, static_cast<int>(pages_.size() - 1)};
    // Reached when the height is close to the limit: the white block's shelf already takes the
    // bottom 6 rows of a new page.
    return std::nullopt;
}

bool UiAtlas::Grow(Page& page) {
    UiAtlasImage& image = page.image;
    if (image.width >= maxPageSize_ && image.height >= maxPageSize_) return false;
    // Width doubles first, then height catches up: 256 x 256, 512 x 256, 512 x 512.
    if (image.height < image.width || image.width >= maxPageSize_) {
        // Rows are stored bottom-up, so new rows simply go on top.
        image.height *= 2;
        image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    } else {
        int oldWidth = image.width;
        image.width *= 2;
        // A wider image changes where each row starts in the buffer, so rows are copied one at a
        // time; every pixel keeps its x and y.
        std::vector<std::uint8_t> wider(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(&wider[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4],
                        &image.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(oldWidth) * 4],
                        static_cast<std::size_t>(oldWidth) * 4);
        }
        image.rgba.swap(wider);
    }
    // Texture coordinates divide by the page size, so those computed before this point no longer
    // hold.
    ++image.version;
    RefreshWhiteUv(page);
    return true;
}

std::optional<UiAtlas::Region> UiAtlas::Place(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return std::nullopt;
    auto region = Reserve(width, height);
    if (!region) return std::nullopt;
    // The page is looked up only after Reserve, which may reallocate both pages_ and the pixels.
    UiAtlasImage& image = pages_[static_cast<std::size_t>(region->page)].image;
    const int x0 = static_cast<int>(region->pixels.x), y0 = static_cast<int>(region->pixels.y);
    for (int row = 0; row < height; ++row) {
        // The input starts at the top and the page at the bottom: with height 3, row 0 goes to y0
        // + 2 and row 2 to y0.
        std::memcpy(Pixel(image, x0, y0 + height - 1 - row),
                    &rgba[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4],
                    static_cast<std::size_t>(width) * 4);
    }
    ++image.version;
    return region;
}

std::optional<UiAtlas::Region> UiAtlas::PlaceCoverage(int width, int height, std::span<const std::uint8_t> coverage) {
    if (width <= 0 || height <= 0 || coverage.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    auto region = Reserve(width, height);
    if (!region) return std::nullopt;
    UiAtlasImage& image = pages_[static_cast<std::size_t>(region->page)].image;
    const int x0 = static_cast<int>(region->pixels.x), y0 = static_cast<int>(region->pixels.y);
    for (int row = 0; row < height; ++row) {
        std::uint8_t* out = Pixel(image, x0, y0 + height - 1 - row);
        const std::uint8_t* in = &coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(width)];
        for (int x = 0; x < width; ++x, out += 4) {
            // The colour is white even where the coverage is 0, so filtering inside the region
            // blends opacity and not colour.
            out[0] = out[1] = out[2] = 255;
            out[3] = in[x];
        }
    }
    ++image.version;
    return region;
}

bool UiAtlas::AddSprite(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba,
                        SpriteBorder border) {
    if (name.empty() || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Debug::LogError("Sprite '" + name + "' was not added: expected " + std::to_string(width) + " x " +
                        std::to_string(height) + " RGBA pixels");
        return false;
    }
    // Placing comes before the index changes, so a failed replacement leaves the old picture in
    // use.
    auto region = Place(width, height, rgba);
    if (!region) {
        Debug::LogError("Sprite '" + name + "' does not fit in the interface atlas");
        return false;
    }
    // A new name gets the next slot in sprites_; a known one keeps its index, so indices held
    // elsewhere stay valid and only the region and border change.
    auto [it, added] = spriteIndex_.try_emplace(name, static_cast<int>(sprites_.size()));
    if (added)
        sprites_.push_back({*region, border});
    else
        sprites_[static_cast<std::size_t>(it->second)] = {*region, border};  // the old pixels stay unused
    ++spriteGeneration_;
    return true;
}

bool UiAtlas::AddSpriteFile(const std::string& name, const std::filesystem::path& png, SpriteBorder border) {
    std::shared_ptr<Texture> picture = Texture::Load(png);
    if (!picture) {
        Debug::LogError("Sprite '" + name + "' was not added: " + png.string() + " is not a readable picture");
        return false;
    }
    // Textures keep rows bottom-up; sprites are handed over top-down.
    const int w = picture->width(), h = picture->height();
    const std::vector<std::uint8_t>& bottomUp = picture->pixels();
    // Place turns the rows over once more, so they end up in the page bottom-up, as they were
    // loaded.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&topDown[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(h - 1 - y) * row], row);
    return AddSprite(name, w, h, topDown, border);
}

int UiAtlas::AddSpriteFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The match is case-sensitive, so a ".PNG" file is skipped, and subfolders are not
        // entered.
        if (entry.is_regular_file(error) && entry.path().extension() == ".png") files.push_back(entry.path());
    }
    if (error) Debug::LogError("Sprite folder " + folder.string() + " could not be read: " + error.message());
    // Sorted, so that the packing (and a replaced name) does not depend on the directory's order.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const auto& file : files) added += AddSpriteFile(file.stem().string(), file) ? 1 : 0;
    return added;
}

int UiAtlas::AddSpriteAssets(std::string_view assetFolder) {
    // The empty test comes first because front() needs a character. A leading slash is refused
    // because joining an absolute path to a root would discard the root.
    if (assetFolder.empty() || assetFolder.find("..") != std::string_view::npos || assetFolder.front() == '/') {
        Debug::LogError("Sprite folder '" + std::string(assetFolder) + "' is not a folder of the assets");
        return 0;
    }
    for (const auto& root : Resources::SearchPaths()) {
        std::error_code error;
        const auto folder = root / assetFolder;
        // The first search path that has the folder wins; later ones are not merged in.
        if (std::filesystem::is_directory(folder, error)) return AddSpriteFolder(folder);
    }
    Debug::LogError("No asset folder '" + std::string(assetFolder) + "' was found; its pictures are not drawn");
    return 0;
}

bool UiAtlas::SetSpriteBorder(std::string_view name, SpriteBorder border) {
    const int index = FindSprite(name);
    if (index < 0) return false;
    sprites_[static_cast<std::size_t>(index)].border = border;
    // Look-ups that cached the old border must fetch it again.
    ++spriteGeneration_;
    return true;
}

int UiAtlas::FindSprite(std::string_view name) const {
    auto it = spriteIndex_.find(std::string(name));
    return it == spriteIndex_.end() ? -1 : it->second;
}

void UiAtlas::RefreshWhiteUv(Page& page) {
    const Rect& white = page.white;
    const auto w = static_cast<float>(page.image.width), h = static_cast<float>(page.image.height);
    // The block's middle is at pixel 3, so u is 3/256 on a new page and 3/512 once the width
    // doubles. Two white pixels lie on each side of it, which keeps linear filtering inside the
    // block.
    page.whiteUv = {(white.x + white.width * 0.5f) / w, (white.y + white.height * 0.5f) / h, 0.0f, 0.0f};
}

}  // namespace engine
