#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/rect.hpp"
#include "engine/ui/font.hpp"

namespace engine {

class UiAtlas;

// The glyphs a world's texts have drawn, baked into its atlas on first use. Each glyph is baked at
// the smallest of a few fixed pixel sizes that is at least the size it is drawn at, so that it is
// only ever scaled down a little (crisp at every canvas scale) and the atlas holds few copies.
class GlyphCache {
public:
    // The bake sizes in pixels per em.
    static constexpr std::array<float, 12> kBakeSizes{12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128, 160};

    // A baked glyph: its atlas region (pixels) and its box relative to the pen on the baseline, in
    // bake pixels with y up. Blank glyphs (spaces) have an empty box and no region.
    struct Entry {
        Rect atlas{};
        Rect box{};
        bool blank = true;
    };

    explicit GlyphCache(UiAtlas& atlas);

    // The regular or bold face; null when no font is installed.
    const Font* face(bool bold) const { return (bold ? bold_ : regular_).get(); }
    // The bake size index for a glyph drawn at that many pixels per em.
    static int BakeIndexFor(float pixelsPerEm);
    // The glyph of a face at a bake size, baked on first use; null when the atlas is full or the
    // bake index is not one of kBakeSizes.
    const Entry* Find(bool bold, int bakeIndex, int glyph);

private:
    UiAtlas& atlas_;
    std::shared_ptr<const Font> regular_;
    std::shared_ptr<const Font> bold_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    bool reportedFull_ = false;
};

}  // namespace engine
