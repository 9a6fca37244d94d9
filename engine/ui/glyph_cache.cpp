#include "engine/ui/glyph_cache.hpp"

#include "engine/core/debug.hpp"
#include "engine/ui/ui_atlas.hpp"

namespace engine {

GlyphCache::GlyphCache(UiAtlas& atlas) : atlas_(atlas), regular_(Font::Default(false)), bold_(Font::Default(true)) {}

int GlyphCache::BakeIndexFor(float pixelsPerEm) {
    for (std::size_t i = 0; i < kBakeSizes.size(); ++i) {
        if (kBakeSizes[i] >= pixelsPerEm) return static_cast<int>(i);
    }
    return static_cast<int>(kBakeSizes.size()) - 1;
}

const GlyphCache::Entry* GlyphCache::Find(bool bold, int bakeIndex, int glyph) {
    if (bakeIndex < 0 || bakeIndex >= static_cast<int>(kBakeSizes.size())) return nullptr;
    const std::uint64_t key = (static_cast<std::uint64_t>(bold) << 40) | (static_cast<std::uint64_t>(bakeIndex) << 32) |
                              static_cast<std::uint32_t>(glyph);
    if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
    const Font* font = face(bold);
    if (!font) return nullptr;
    Font::Bitmap bitmap = font->Rasterize(glyph, font->EmScale(kBakeSizes[static_cast<std::size_t>(bakeIndex)]));
    Entry entry;
    if (bitmap.width > 0) {
        auto region = atlas_.PlaceCoverage(bitmap.width, bitmap.height, bitmap.coverage);
        if (!region) {
            if (!reportedFull_) Debug::LogError("The interface atlas is full; further glyphs are not drawn");
            reportedFull_ = true;
            return nullptr;
        }
        entry.atlas = *region;
        entry.box = {static_cast<float>(bitmap.left), static_cast<float>(-(bitmap.top + bitmap.height)),
                     static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
        entry.blank = false;
    }
    return &entries_.emplace(key, entry).first->second;
}

}  // namespace engine
