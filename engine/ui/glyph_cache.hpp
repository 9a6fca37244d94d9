#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/rect.hpp"
#include "engine/ui/font.hpp"

namespace engine {

class UiAtlas;

// The glyphs a world's texts have drawn, baked into its atlas on first use. Each glyph is baked at
// the smallest of a few fixed pixel sizes that is at least the size it is drawn at, so that it is
// only ever scaled down a little (crisp at every canvas scale) and the atlas holds few copies. A
// glyph's outline (the glyph grown by a number of bake pixels) is baked beside it the same way,
// from an exact distance transform of the drawn glyph.
class GlyphCache {
public:
    // The bake sizes in pixels per em.
    static constexpr std::array<float, 12> kBakeSizes{12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128, 160};
    // The widest outline baked, in bake pixels.
    static constexpr int kMaxOutline = 24;

    // A baked glyph: its atlas region (pixels of its page) and its box relative to the pen on the
    // baseline, in bake pixels with y up. Blank glyphs (spaces) have an empty box and no region.
    struct Entry {
        Rect atlas{};
        Rect box{};
        int page = 0;
        bool blank = true;
    };

    explicit GlyphCache(UiAtlas& atlas);

    // The regular or bold default face; null when no font is installed.
    const Font* face(bool bold) const { return (bold ? bold_ : regular_).get(); }
    // The bake size index for a glyph drawn at that many pixels per em.
    static int BakeIndexFor(float pixelsPerEm);
    // The glyph of a default face at a bake size, baked on first use; null when the atlas is full
    // or the bake index is not one of kBakeSizes.
    const Entry* Find(bool bold, int bakeIndex, int glyph);
    // The same for any face, optionally as its outline grown by that many bake pixels (clamped to
    // kMaxOutline). The cache keeps the faces it has baked alive.
    const Entry* Find(const Font& font, int bakeIndex, int glyph, int outline = 0);

private:
    std::uint32_t FaceSlot(const Font& font);

    UiAtlas& atlas_;
    std::shared_ptr<const Font> regular_;
    std::shared_ptr<const Font> bold_;
    std::vector<std::shared_ptr<const Font>> faces_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    bool reportedFull_ = false;
};

}  // namespace engine
