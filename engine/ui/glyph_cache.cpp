/*
 * Rasterises glyphs on first use, places their coverage in the shared atlas and remembers where
 * each went. A caller picks a size with BakeIndexFor and passes its index to Find, which builds a
 * key from face, outline, size and glyph and does the drawing only on a miss.
 */
#include "engine/ui/glyph_cache.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"
#include "engine/ui/ui_atlas.hpp"

namespace engine {

GlyphCache::GlyphCache(UiAtlas& atlas) : atlas_(atlas), regular_(Font::Default(false)), bold_(Font::Default(true)) {}

int GlyphCache::BakeIndexFor(float pixelsPerEm) {
    for (std::size_t i = 0; i < kBakeSizes.size(); ++i) {
        // Takes the first size not below the request, so this relies on kBakeSizes ascending;
        // larger requests get the last size.
        if (kBakeSizes[i] >= pixelsPerEm) return static_cast<int>(i);
    }
    return static_cast<int>(kBakeSizes.size()) - 1;
}

std::uint32_t GlyphCache::FaceSlot(const Font& font) {
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].get() == &font) return static_cast<std::uint32_t>(i);
    }
    // Held so that the face's address keeps naming it in the keys.
    faces_.push_back(font.shared_from_this());
    return static_cast<std::uint32_t>(faces_.size() - 1);
}

const GlyphCache::Entry* GlyphCache::Find(bool bold, int bakeIndex, int glyph) {
    const Font* font = face(bold);
    if (!font) return nullptr;
    return Find(*font, bakeIndex, glyph, 0);
}

const GlyphCache::Entry* GlyphCache::Find(const Font& font, int bakeIndex, int glyph, int outline) {
    if (bakeIndex < 0 || bakeIndex >= static_cast<int>(kBakeSizes.size())) return nullptr;
    outline = std::clamp(outline, 0, kMaxOutline);
    // Slot 1, outline 2, size 3 and glyph 65 give 0x0001020300000041. Outline and size index have
    // eight bits each and must stay below 256 to keep out of their neighbours.
    const std::uint64_t key = (static_cast<std::uint64_t>(FaceSlot(font)) << 48) |
                              (static_cast<std::uint64_t>(outline) << 40) |
                              (static_cast<std::uint64_t>(bakeIndex) << 32) | static_cast<std::uint32_t>(glyph);
    if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
    const float scale = font.EmScale(kBakeSizes[static_cast<std::size_t>(bakeIndex)]);
    Font::Bitmap bitmap = outline > 0 ? font.RasterizeOutline(glyph, scale, outline) : font.Rasterize(glyph, scale);
    Entry entry;
    // A blank glyph takes no atlas space but is still stored below, so it is rasterised once.
    if (bitmap.width > 0) {
        auto region = atlas_.PlaceCoverage(bitmap.width, bitmap.height, bitmap.coverage);
        if (!region) {
            if (!reportedFull_) Debug::LogError("The interface atlas is full; further glyphs are not drawn");
            reportedFull_ = true;
            // Nothing is stored, so a later request tries again; the flag limits the log to one
            // line.
            return nullptr;
        }
        entry.atlas = region->pixels;
        entry.page = region->page;
        // Turns y-down bitmap placement into a y-up box from its lower edge: top -12 and height 15
        // give -3, three pixels below the baseline.
        entry.box = {static_cast<float>(bitmap.left), static_cast<float>(-(bitmap.top + bitmap.height)),
                     static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
        entry.blank = false;
    }
    return &entries_.emplace(key, entry).first->second;
}

}  // namespace engine
