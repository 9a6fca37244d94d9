// What a text element draws: its shadow, its outline and its glyphs, in that order.
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.hpp"

namespace {

class TextDrawing : public testsupport::UiFixture {};

TEST_F(TextDrawing, ShadowOutlineAndGlyphsDrawBackToFrontInTheirColours) {
    auto& rect = Box("Title", {0, 0}, 400);
    auto& text = rect.gameObject().AddComponent<engine::Text>();
    text.text("Hi");
    text.color({1, 1, 1, 1});
    Step();
    const std::size_t glyphQuads = ui().DrawList().vertices.size() / 4;
    ASSERT_EQ(glyphQuads, 2u);

    text.outline(6, {0, 0, 1, 1});
    text.shadow({0, -8}, {0, 0, 0, 0.5f});
    Step();
    const auto& v = ui().DrawList().vertices;
    ASSERT_EQ(v.size(), 3u * glyphQuads * 4u);
    const auto& shadow = v[0];
    const auto& outline = v[glyphQuads * 4];
    const auto& glyph = v[2 * glyphQuads * 4];
    EXPECT_EQ(shadow.a, 128);
    EXPECT_EQ(shadow.b, 0);
    EXPECT_EQ(outline.b, 255);
    EXPECT_EQ(outline.r, 0);
    EXPECT_EQ(glyph.r, 255);
    // The shadow is the outline moved down by the offset.
    EXPECT_NEAR(outline.y - shadow.y, 8.0f, 0.01f);
    EXPECT_NEAR(outline.x, shadow.x, 0.01f);
    EXPECT_LT(outline.x, glyph.x);
    EXPECT_EQ(ui().DrawList().batches.size(), 1u);
}

}  // namespace
