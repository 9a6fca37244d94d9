#include "engine/ui/ui_atlas.hpp"

#include <algorithm>
#include <cstring>

#include "engine/core/debug.hpp"

namespace engine {

namespace {
// The transparent border around every region.
constexpr int kGutter = 1;
constexpr int kWhiteSize = 4;
}  // namespace

UiAtlas::UiAtlas() {
    image_.width = kInitialSize;
    image_.height = kInitialSize;
    image_.rgba.assign(static_cast<std::size_t>(kInitialSize) * kInitialSize * 4, 0);
    std::vector<std::uint8_t> white(kWhiteSize * kWhiteSize * 4, 255);
    white_ = *Place(kWhiteSize, kWhiteSize, white);
}

std::optional<Rect> UiAtlas::Reserve(int width, int height) {
    const int w = width + 2 * kGutter;
    const int h = height + 2 * kGutter;
    if (w > kMaxSize || h > kMaxSize) return std::nullopt;
    for (;;) {
        // The lowest shelf that is tall enough and not much taller, with room left on it.
        Shelf* best = nullptr;
        for (Shelf& shelf : shelves_) {
            if (shelf.height >= h && shelf.height <= h + h / 2 + 2 && shelf.x + w <= image_.width &&
                (!best || shelf.height < best->height))
                best = &shelf;
        }
        if (!best && shelvesTop_ + h <= image_.height && w <= image_.width) {
            shelves_.push_back({shelvesTop_, h, 0});
            shelvesTop_ += h;
            best = &shelves_.back();
        }
        if (best) {
            Rect region{static_cast<float>(best->x + kGutter), static_cast<float>(best->y + kGutter),
                        static_cast<float>(width), static_cast<float>(height)};
            best->x += w;
            return region;
        }
        if (!Grow()) return std::nullopt;
    }
}

bool UiAtlas::Grow() {
    if (image_.width >= kMaxSize && image_.height >= kMaxSize) return false;
    if (image_.height < image_.width || image_.width >= kMaxSize) {
        // Rows are stored bottom-up, so new rows simply go on top.
        image_.height *= 2;
        image_.rgba.resize(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height) * 4, 0);
    } else {
        int oldWidth = image_.width;
        image_.width *= 2;
        std::vector<std::uint8_t> wider(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height) * 4, 0);
        for (int y = 0; y < image_.height; ++y) {
            std::memcpy(&wider[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) * 4],
                        &image_.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(oldWidth) * 4],
                        static_cast<std::size_t>(oldWidth) * 4);
        }
        image_.rgba.swap(wider);
    }
    ++image_.version;
    return true;
}

std::optional<Rect> UiAtlas::Place(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return std::nullopt;
    auto region = Reserve(width, height);
    if (!region) return std::nullopt;
    const int x0 = static_cast<int>(region->x), y0 = static_cast<int>(region->y);
    for (int row = 0; row < height; ++row) {
        std::memcpy(Pixel(x0, y0 + height - 1 - row), &rgba[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4],
                    static_cast<std::size_t>(width) * 4);
    }
    ++image_.version;
    return region;
}

std::optional<Rect> UiAtlas::PlaceCoverage(int width, int height, std::span<const std::uint8_t> coverage) {
    if (width <= 0 || height <= 0 || coverage.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    auto region = Reserve(width, height);
    if (!region) return std::nullopt;
    const int x0 = static_cast<int>(region->x), y0 = static_cast<int>(region->y);
    for (int row = 0; row < height; ++row) {
        std::uint8_t* out = Pixel(x0, y0 + height - 1 - row);
        const std::uint8_t* in = &coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(width)];
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = out[1] = out[2] = 255;
            out[3] = in[x];
        }
    }
    ++image_.version;
    return region;
}

bool UiAtlas::AddSprite(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba) {
    if (name.empty() || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Debug::LogError("Sprite '" + name + "' was not added: expected " + std::to_string(width) + " x " +
                        std::to_string(height) + " RGBA pixels");
        return false;
    }
    auto region = Place(width, height, rgba);
    if (!region) {
        Debug::LogError("Sprite '" + name + "' does not fit in the interface atlas");
        return false;
    }
    auto [it, added] = spriteIndex_.try_emplace(name, static_cast<int>(sprites_.size()));
    if (added)
        sprites_.push_back(*region);
    else
        sprites_[static_cast<std::size_t>(it->second)] = *region;  // the old pixels stay unused
    ++spriteGeneration_;
    return true;
}

int UiAtlas::FindSprite(std::string_view name) const {
    auto it = spriteIndex_.find(std::string(name));
    return it == spriteIndex_.end() ? -1 : it->second;
}

Rect UiAtlas::WhiteUv() const {
    return ToUv({white_.x + white_.width * 0.5f, white_.y + white_.height * 0.5f, 0.0f, 0.0f});
}

}  // namespace engine
