// The atlas's pages and the pictures read from PNG files into it.
#include "engine/ui/ui_atlas.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture.hpp"
#include "engine/ui/glyph_cache.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_painter.hpp"
#include "tests/engine/ui/ui_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using engine::UiAtlas;

// Gives all four channels the same value, alpha included, so a 120 by 120 picture is 57,600 equal
// bytes and one byte read back tells which picture it came from.
std::vector<std::uint8_t> Pixels(int w, int h, std::uint8_t value) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, value);
}

TEST(UiAtlasPages, AFullPageOpensAnotherAndPlacesNeverMove) {
    UiAtlas atlas(256);  // pages stop growing at their first size
    ASSERT_EQ(atlas.pageCount(), 1u);
    std::vector<UiAtlas::Region> placed;
    for (int i = 0; i < 5; ++i) {
        // The fill values run 1, 11, 21, 31, 41 to tell the regions apart. They are read back
        // after the last placement, which shows that opening the second page left the earlier
        // pixels where they were.
        auto region = atlas.Place(120, 120, Pixels(120, 120, static_cast<std::uint8_t>(10 * i + 1)));
        ASSERT_TRUE(region) << i;
        placed.push_back(*region);
    }
    // Beside the white block's shelf, a 256 page holds two rows of two 122-pixel regions.
    EXPECT_EQ(placed[0].page, 0);
    EXPECT_EQ(placed.back().page, 1);
    EXPECT_EQ(atlas.pageCount(), 2u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // A page is rows of four-byte pixels, so (y * width + x) * 4 is the red byte of the
        // region's first pixel. The region's coordinates mean something only on its own page.
        const auto& image = atlas.page(static_cast<std::size_t>(placed[i].page));
        const auto x = static_cast<std::size_t>(placed[i].pixels.x), y = static_cast<std::size_t>(placed[i].pixels.y);
        EXPECT_EQ(image.rgba[(y * static_cast<std::size_t>(image.width) + x) * 4], 10 * i + 1) << "region " << i;
    }
    // Every page has a white block of its own.
    const auto& second = atlas.page(1);
    // The UV is a fraction of the page. Multiplied by the page size it gives a pixel, and the + 3
    // below picks that pixel's alpha byte.
    const engine::Rect white = atlas.WhiteUv(1);
    const auto wx = static_cast<std::size_t>(white.x * static_cast<float>(second.width));
    const auto wy = static_cast<std::size_t>(white.y * static_cast<float>(second.height));
    EXPECT_EQ(second.rgba[(wy * static_cast<std::size_t>(second.width) + wx) * 4 + 3], 255);
    // Too big for any page.
    EXPECT_FALSE(atlas.Place(300, 10, Pixels(300, 10, 1)));
}

TEST(UiAtlasPages, PicturesComeFromPngFilesAndFolders) {
    testsupport::TempDir dir("zc_atlas");
    auto picture = engine::Texture::FromPixels(4, 2, Pixels(4, 2, 0));
    ASSERT_TRUE(picture);
    picture->SetPixel(0, 1, {1, 0, 0, 1});  // top-left red
    ASSERT_TRUE(picture->SavePng(dir / "badge.png"));
    ASSERT_TRUE(picture->SavePng(dir / "coin.png"));

    UiAtlas atlas;
    EXPECT_EQ(atlas.AddSpriteFolder(dir.Path()), 2);
    const int index = atlas.FindSprite("badge");
    ASSERT_GE(index, 0);
    EXPECT_GE(atlas.FindSprite("coin"), 0);
    const engine::Rect region = atlas.SpriteRegion(index);
    EXPECT_EQ(region.width, 4.0f);
    EXPECT_EQ(region.height, 2.0f);
    // The file's top row is the region's top row (the atlas keeps rows bottom-up).
    const auto& image = atlas.image();
    // yMax is one past the region, so its top row is yMax - 1: a region at y 10 with height 2 has
    // its top row at 11.
    const auto x = static_cast<std::size_t>(region.x), top = static_cast<std::size_t>(region.yMax() - 1);
    EXPECT_EQ(image.rgba[(top * static_cast<std::size_t>(image.width) + x) * 4], 255);

    // The next two loads are meant to fail, so stderr output is off just while they run. A missing
    // file gives false and a folder path that climbs upwards gives a count of 0.
    engine::Debug::SetStderrEnabled(false);
    EXPECT_FALSE(atlas.AddSpriteFile("nothing", dir / "missing.png"));
    EXPECT_EQ(atlas.AddSpriteAssets("../etc"), 0);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_TRUE(atlas.SetSpriteBorder("badge", {1, 1, 1, 1}));
    EXPECT_EQ(atlas.SpriteBorders(index), (engine::SpriteBorder{1, 1, 1, 1}));
    EXPECT_FALSE(atlas.SetSpriteBorder("nothing", {}));
}

TEST(UiAtlasPages, TheShippedIconsLoadFromTheAssets) {
    UiAtlas atlas;
    EXPECT_GE(atlas.AddSpriteAssets("icons"), 15);
    for (const char* name : {"coin", "gear", "jetpack", "star", "lock", "tick", "play_badge", "sound_on", "sound_off",
                             "vibration", "settings", "close", "back", "trophy", "hand"})
        EXPECT_GE(atlas.FindSprite(name), 0) << name;
}

TEST(UiAtlasPages, EachPageDrawsInItsOwnBatchAndPlainColoursJoinTheCurrentOne) {
    UiAtlas atlas(256);
    engine::GlyphCache glyphs(atlas);
    std::vector<UiAtlas::Region> regions;
    while (atlas.pageCount() < 2) regions.push_back(*atlas.Place(120, 120, Pixels(120, 120, 7)));
    // The loop stops at the placement that opened the second page, so the first region lies on
    // page 0 and the last on page 1.
    const UiAtlas::Region first = regions.front(), last = regions.back();
    ASSERT_EQ(last.page, 1);

    engine::UiDrawList list;
    engine::UiPainter painter(list, atlas, glyphs);
    painter.Begin({0, 0, 100, 100}, {100, 100}, {1, 1}, engine::Color::White(), engine::Color::White(), 1.0f, nullptr);
    painter.AtlasQuad({0, 0, 10, 10}, atlas.ToUv(first), engine::Color::White(), first.page);
    painter.AtlasQuad({10, 0, 10, 10}, atlas.ToUv(last), engine::Color::White(), last.page);
    painter.Solid({20, 0, 10, 10}, engine::Color::White());
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_EQ(list.batches[0].page, 0u);
    EXPECT_EQ(list.batches[1].page, 1u);
    // Two quads of six indices each: the atlas quad from page 1 and the plain colour, which stayed
    // in the current batch instead of going back to page 0.
    EXPECT_EQ(list.batches[1].indexCount, 12u);
    // The plain colour sampled the second page's white block.
    const engine::Rect white = atlas.WhiteUv(1);
    // With four vertices to a quad, vertex 8 is the first one of the third quad, the plain colour.
    EXPECT_FLOAT_EQ(list.vertices[8].u, white.x);
    EXPECT_FLOAT_EQ(list.vertices[8].v, white.y);
}

class UiAtlasBatches : public testsupport::UiFixture {};

TEST_F(UiAtlasBatches, TheDrawListNamesThePagesOnceThereIsMoreThanOne) {
    Box("Plain", {0, 0}).gameObject().AddComponent<engine::Image>();
    Step();
    EXPECT_TRUE(ui().DrawList().atlasPages.empty());
    // Fill the first page to its limit, so that the next picture opens a second page.
    UiAtlas& atlas = ui().atlas();
    // Just under half the largest page, so a few pictures are enough to fill it and some room is
    // left for spacing.
    const int side = UiAtlas::kMaxSize / 2 - 4;
    for (int i = 0; atlas.pageCount() < 2; ++i)
        ASSERT_TRUE(atlas.AddSprite("big" + std::to_string(i), side, side, Pixels(side, side, 9)));
    Step();
    const auto& list = ui().DrawList();
    ASSERT_EQ(list.atlasPages.size(), 2u);
    EXPECT_EQ(list.atlasPages[0], &atlas.page(0));
    EXPECT_EQ(list.atlasPages[1], &atlas.page(1));
}

}  // namespace
