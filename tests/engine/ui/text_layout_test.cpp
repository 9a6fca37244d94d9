/*
 * Builds layouts with real fonts and checks the glyph boxes that come out: anchoring, wrapping,
 * markup, the caret and outlines. All tests but the last take their settings from SettingsFor,
 * call Build with the fixture's glyph cache and read back glyphs, line count or extent. Building
 * again replaces the former result, so a test can reuse one layout. The y axis points up from the
 * bottom of the box, so the top of a 200-high box is y 200. The last test goes below the layout,
 * to the coverage bitmaps the font makes.
 */
#include "engine/ui/text_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/font.hpp"
#include "engine/ui/glyph_cache.hpp"
#include "engine/ui/ui_atlas.hpp"

namespace {

using engine::TextAnchor;
using engine::TextLayout;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // null font.
        ASSERT_NE(engine::Font::Default(false), nullptr) << "the DejaVu fonts (fonts-dejavu-core) are needed";
    }

    TextLayout::Settings SettingsFor(TextAnchor anchor, engine::Vector2 size = {400, 200}) {
        TextLayout::Settings s;
        s.fontSize = 40.0f;
        s.alignment = anchor;
        s.size = size;
        // Chosen for the same 40 as the font size, so layout units and baked pixels match one to
        // one; the outline test relies on that.
        s.bakeIndex = engine::GlyphCache::BakeIndexFor(40.0f);
        return s;
    }

    // The box around every drawn glyph.
    static engine::Rect Bounds(const TextLayout& layout) {
        // Starts inside out, so that the first glyph sets all four edges. Without glyphs the box
        // keeps a negative size, so callers need at least one.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& g : layout.glyphs()) {
            x0 = std::min(x0, g.local.x);
            y0 = std::min(y0, g.local.y);
            x1 = std::max(x1, g.local.xMax());
            y1 = std::max(y1, g.local.yMax());
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // Must stay above the cache, which is built from it: members are initialised in the order they
    // are declared.
    engine::UiAtlas atlas;
    engine::GlyphCache glyphs{atlas};
};

TEST_F(TextLayoutTest, EachAnchorPlacesTheBlockInItsCorner) {
    // 0 left / top, 1 centre / middle, 2 right / bottom.
    for (int i = 0; i < 9; ++i) {
        // Relies on the enum counting row by row from the upper left: 5 gives column 2 and row 1,
        // the right edge at middle height.
        const auto anchor = static_cast<TextAnchor>(i);
        TextLayout layout;
        layout.Build("Hello", SettingsFor(anchor), glyphs);
        ASSERT_EQ(layout.glyphs().size(), 5u);
        const engine::Rect b = Bounds(layout);
        const int column = i % 3, row = i / 3;
        SCOPED_TRACE("anchor " + std::to_string(i));
        if (column == 0) {
            EXPECT_NEAR(b.x, 0.0f, 6.0f);
        }
        if (column == 1) {
            EXPECT_NEAR(b.x + b.width / 2, 200.0f, 3.0f);
        }
        if (column == 2) {
            EXPECT_NEAR(b.xMax(), 400.0f, 6.0f);
        }
        // Cap height and descent leave some room above and below the ink.
        if (row == 0) {
            EXPECT_TRUE(b.yMax() <= 200.0f && b.yMax() > 200.0f - 15.0f) << b.yMax();
        }
        if (row == 1) {
            EXPECT_NEAR(b.y + b.height / 2, 100.0f, 8.0f);
        }
        if (row == 2) {
            EXPECT_TRUE(b.y >= 0.0f && b.y < 15.0f) << b.y;
        }
        EXPECT_EQ(layout.lineCount(), 1);
    }
}

TEST_F(TextLayoutTest, LinesWrapAtSpacesWithinTheWidthAndBreakAtNewlines) {
    TextLayout layout;
    layout.Build("one two three four five six seven", SettingsFor(TextAnchor::UpperLeft, {200, 400}), glyphs);
    EXPECT_GT(layout.lineCount(), 2);
    EXPECT_LE(layout.extent().x, 200.0f);
    for (const auto& g : layout.glyphs()) EXPECT_LE(g.local.xMax(), 200.0f + 1.0f);

    layout.Build("a\nb\n\nc", SettingsFor(TextAnchor::UpperLeft), glyphs);
    // Two newlines in a row leave a blank line that counts: a, b, blank and c are four lines, but
    // only three glyphs.
    EXPECT_EQ(layout.lineCount(), 4);
    EXPECT_EQ(layout.glyphs().size(), 3u);

    // Without wrapping a long line runs on past the width.
    auto overflow = SettingsFor(TextAnchor::UpperLeft, {200, 400});
    overflow.wrap = engine::HorizontalWrapMode::Overflow;
    layout.Build("one two three four five six seven", overflow, glyphs);
    EXPECT_EQ(layout.lineCount(), 1);
    EXPECT_GT(layout.extent().x, 200.0f);
}

TEST_F(TextLayoutTest, MarkupColoursGlyphsAndIsNotDrawn) {
    TextLayout layout;
    layout.Build("<color=#00ff00>ab</color>c", SettingsFor(TextAnchor::MiddleLeft), glyphs);
    ASSERT_EQ(layout.glyphs().size(), 3u);
    EXPECT_TRUE(layout.glyphs()[0].hasColor);
    EXPECT_EQ(layout.glyphs()[1].color, (engine::Color{0, 1, 0, 1}));
    EXPECT_FALSE(layout.glyphs()[2].hasColor);

    auto plain = SettingsFor(TextAnchor::MiddleLeft);
    plain.richText = false;
    layout.Build("<b>", plain, glyphs);
    // With rich text off the tag is plain text, so "<", "b" and ">" each give a glyph.
    EXPECT_EQ(layout.glyphs().size(), 3u);
}

TEST_F(TextLayoutTest, ABakeIndexOutsideTheTableIsClampedNotReadPast) {
    TextLayout reference, layout;
    auto s = SettingsFor(TextAnchor::MiddleLeft);
    // The last valid index is the reference, as 99 must be brought down to it.
    s.bakeIndex = static_cast<int>(engine::GlyphCache::kBakeSizes.size()) - 1;
    reference.Build("Ab", s, glyphs);
    s.bakeIndex = 99;
    layout.Build("Ab", s, glyphs);
    ASSERT_EQ(layout.glyphs().size(), 2u);
    // The second glyph is compared because its place also depends on how far the first one
    // advances.
    EXPECT_EQ(layout.glyphs()[1].local, reference.glyphs()[1].local);
    // The cache itself answers -1 with null, where the layout clamps.
    EXPECT_EQ(glyphs.Find(false, -1, 1), nullptr);
}

TEST_F(TextLayoutTest, TheCaretFollowsTheLastCharacter) {
    TextLayout layout;
    auto s = SettingsFor(TextAnchor::MiddleLeft);
    layout.Build("", s, glyphs);
    // Read before the layout is rebuilt. Empty text still has a caret, at the left edge for this
    // anchor.
    const float emptyX = layout.caretPosition().x;
    layout.Build("ab", s, glyphs);
    EXPECT_NEAR(emptyX, 0.0f, 0.01f);
    EXPECT_GT(layout.caretPosition().x, Bounds(layout).xMax() - 2.0f);
    EXPECT_GT(layout.caretHeight(), 30.0f);
}

TEST_F(TextLayoutTest, AnOutlineGrowsEveryGlyphByItsWidthAndAFaceOfItsOwnMeasuresDifferently) {
    auto s = SettingsFor(TextAnchor::MiddleLeft);
    TextLayout plain;
    plain.Build("Go 7", s, glyphs);
    EXPECT_TRUE(plain.outlineGlyphs().empty());

    // 4 units at a 40-unit font baked at 40 pixels: 4 bake pixels on every side.
    s.outline = 4.0f;
    TextLayout outlined;
    outlined.Build("Go 7", s, glyphs);
    // Four characters but three glyphs, as the space draws nothing.
    ASSERT_EQ(outlined.glyphs().size(), 3u);
    ASSERT_EQ(outlined.outlineGlyphs().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const engine::Rect& g = outlined.glyphs()[i].local;
        const engine::Rect& o = outlined.outlineGlyphs()[i].local;
        // stb's distance field pads one pixel past the outline it is asked for.
        EXPECT_NEAR(g.x - o.x, 5.0f, 1.01f) << i;
        EXPECT_NEAR(o.xMax() - g.xMax(), 5.0f, 1.01f) << i;
        // Top and bottom both grow by 4 + 1, which makes 10, and the tolerance doubles with them.
        EXPECT_NEAR(o.height - g.height, 10.0f, 2.01f) << i;
    }
    EXPECT_EQ(outlined.extent(), plain.extent()) << "the outline does not move the text";

    // Kept in a local because the settings take only the bare pointer, so the owner has to live
    // until Build is done.
    const auto display = engine::Font::Display();
    ASSERT_NE(display, nullptr);
    s.outline = 0.0f;
    s.font = display.get();
    TextLayout other;
    other.Build("Go 7", s, glyphs);
    EXPECT_NE(other.extent().x, plain.extent().x);
}

TEST_F(TextLayoutTest, TheOutlineCoversTheGlyphAndReachesPastIt) {
    const engine::Font& face = *engine::Font::Default(true);
    const int glyph = face.Find(U'O').index;
    const float scale = face.EmScale(48.0f);
    const engine::Font::Bitmap fill = face.Rasterize(glyph, scale);
    const engine::Font::Bitmap grown = face.RasterizeOutline(glyph, scale, 3);
    ASSERT_GT(fill.width, 0);
    // The two bitmaps start at different points, so these offsets map one to the other: fill pixel
    // (x, y) is grown pixel (x + dx, y + dy). With fill.left 2 and grown.left -2, dx is 4.
    const int dx = fill.left - grown.left, dy = fill.top - grown.top;
    ASSERT_GE(dx, 3);
    // Wherever the glyph is solid, its outline is too.
    int solid = 0;
    for (int y = 0; y < fill.height; ++y) {
        for (int x = 0; x < fill.width; ++x) {
            // Leaves out the soft edge and the empty middle of the O, where the fill is not solid.
            if (fill.coverage[static_cast<std::size_t>(y * fill.width + x)] < 250) continue;
            ++solid;
            EXPECT_GT(grown.coverage[static_cast<std::size_t>((y + dy) * grown.width + x + dx)], 240) << x << "," << y;
        }
    }
    // Without this, a blank fill would pass, since the check inside the loop would never run.
    EXPECT_GT(solid, 50);
    // Two pixels left of the glyph's leftmost column, on its middle row, only the outline is there.
    const int row = fill.height / 2;
    // Column dx of the outline is column 0 of the fill. As dx is at least 3, dx - 2 stays within
    // the row.
    EXPECT_GT(grown.coverage[static_cast<std::size_t>((row + dy) * grown.width + dx - 2)], 200);
}

}  // namespace
