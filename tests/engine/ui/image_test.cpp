/*
 * Checks the geometry that images hand to the renderer, by reading the vertices, indices and
 * batches of the interface's draw list. A test builds an element through the fixture, sets its
 * properties, calls Step to run a frame and then reads the list, so a changed property needs
 * another Step before its effect is measured. Fills are judged by the area and reach of their
 * triangles, sprites by their atlas coordinates, and styled panels by the shape values stored in
 * their vertices. The rounded-shape and nine-slice arithmetic is also tested directly, without a
 * scene.
 */
#include "engine/ui/image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Image;
using engine::ImageType;
using engine::FillMethod;

class ImageTest : public testsupport::UiFixture {
protected:
    // A 200 x 100 image with its bottom-left corner at (100, 100).
    Image& MakeImage() {
        // Anchors and pivot are all at (0, 0), so the position is measured from the bottom-left.
        // The image covers x 100 to 300 and y 100 to 200, and the expected coordinates in the
        // tests below derive from those limits.
        auto& rect = Element("Image", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
        return rect.gameObject().AddComponent<Image>();
    }
    // The area and extent of everything drawn this frame (every quad or wedge is two triangles).
    struct Coverage {
        // The limits start inside out so that the first vertex replaces them. When nothing is
        // drawn they stay at these values, so they mean something only if the area is above zero.
        float area = 0, x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    // Walks the index list one triangle at a time, adding areas and widening the limits.
    // Overlapping triangles are counted twice, so the area equals the visible part only when the
    // pieces don't overlap.
    Coverage Drawn() {
        const auto& list = ui().DrawList();
        Coverage c;
        // Comparing i + 2 with the size, instead of subtracting from the unsigned size, keeps an
        // empty list from wrapping round to a huge bound.
        for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
            const auto& a = list.vertices[list.indices[i]];
            const auto& b = list.vertices[list.indices[i + 1]];
            const auto& d = list.vertices[list.indices[i + 2]];
            // Half the cross product of two sides; the absolute value makes the winding
            // irrelevant. Each half of the full 200 x 100 quad gives 200 * 100 * 0.5 = 10000, so
            // the quad totals 20000.
            c.area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
            for (const auto* v : {&a, &b, &d}) {
                c.x0 = std::min(c.x0, v->x), c.y0 = std::min(c.y0, v->y);
                c.x1 = std::max(c.x1, v->x), c.y1 = std::max(c.y1, v->y);
            }
        }
        return c;
    }
};

// The reach is in screen coordinates, not sizes, and is ignored for a case whose area is zero.
struct FillCase {
    FillMethod method;
    float amount;
    float area;  // of the 200 x 100 image
    float x1, y1;  // how far the drawn part reaches
};

TEST_F(ImageTest, AFilledImageDrawsTheFractionOfItsRectangle) {
    Image& image = MakeImage();
    image.type(ImageType::Filled);
    // A quarter horizontally is 50 wide: area 50 * 100 = 5000, ending at x 150. The radial fill
    // starts at the bottom middle and sweeps clockwise through the left half. An eighth ends at
    // the bottom-left corner, a triangle of 100 * 50 / 2 = 2500, so the sweep follows the
    // rectangle's proportions and not true 45 degree angles.
    const std::vector<FillCase> cases = {
        {FillMethod::Horizontal, 1.0f, 20000, 300, 200},  {FillMethod::Horizontal, 0.25f, 5000, 150, 200},
        {FillMethod::Vertical, 0.5f, 10000, 300, 150},    {FillMethod::Horizontal, 0.0f, 0, 0, 0},
        {FillMethod::Radial360, 0.5f, 10000, 200, 200},   {FillMethod::Radial360, 0.125f, 2500, 200, 150},
        {FillMethod::Radial360, 0.75f, 15000, 300, 200},
    };
    for (const FillCase& c : cases) {
        // The same image serves all the cases, so both settings are replaced before the frame is
        // run.
        image.fillMethod(c.method);
        image.fillAmount(c.amount);
        Step();
        const Coverage drawn = Drawn();
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " amount " << c.amount);
        EXPECT_NEAR(drawn.area, c.area, 1.0f);
        if (c.area > 0) {
            EXPECT_NEAR(drawn.x1, c.x1, 0.01f);
            EXPECT_NEAR(drawn.y1, c.y1, 0.01f);
        }
    }
    // Amounts outside 0 to 1 are clamped when set, so the getter already returns the held value.
    image.fillAmount(1.7f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    image.fillAmount(-1.0f);
    EXPECT_EQ(image.fillAmount(), 0.0f);
}

TEST_F(ImageTest, ASpriteSamplesItsAtlasRegionAndAMissingOneDrawsColourWithOneWarning) {
    Image& image = MakeImage();
    image.color({1, 0, 0, 1});
    image.sprite("missing");
    Step(3);
    // Headless, the interface is painted when its draw list is asked for; the warning comes with
    // the first painting, once however often it is painted.
    EXPECT_TRUE(Messages(engine::LogType::Warning).empty()) << "painted with nobody to draw it";
    // Asking for the list paints it, which is what triggers the warning counted below. The missing
    // sprite still yields one quad.
    ASSERT_EQ(ui().DrawList().vertices.size(), 4u);
    Step();
    ASSERT_EQ(ui().DrawList().vertices.size(), 4u);
    EXPECT_EQ(Messages(engine::LogType::Warning).size(), 1u);
    EXPECT_EQ(ui().DrawList().vertices[0].r, 255);
    EXPECT_EQ(ui().DrawList().vertices[0].g, 0);
    // Copied as a number, because the list is painted again before the comparison below.
    const float whiteU = ui().DrawList().vertices[0].u;

    // Added later, the sprite is found without touching the image again.
    std::vector<std::uint8_t> pixels(8 * 4 * 4, 255);
    // Four bytes a pixel, so 8 x 4 needs 128 bytes. The ten-byte buffer in the next call is too
    // short and is refused.
    ASSERT_TRUE(ui().atlas().AddSprite("missing", 8, 4, pixels));
    EXPECT_FALSE(ui().atlas().AddSprite("short", 8, 4, std::vector<std::uint8_t>(10)));
    Step();
    const auto& v = ui().DrawList().vertices;
    ASSERT_EQ(v.size(), 4u);
    // Vertices 0 and 2 are opposite corners of the quad, so together they pin down both ends of
    // the region.
    const engine::Rect uv = ui().atlas().ToUv(ui().atlas().SpriteRegion(ui().atlas().FindSprite("missing")));
    EXPECT_NE(v[0].u, whiteU);
    EXPECT_FLOAT_EQ(v[0].u, uv.x);
    EXPECT_FLOAT_EQ(v[2].u, uv.xMax());
    EXPECT_FLOAT_EQ(v[2].v, uv.yMax());
}

TEST_F(ImageTest, TextsAndImagesShareOneBatchAndTagColoursFadeWithTheirGroup) {
    auto& panel = Element("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
    // Images and labels alternate as siblings, so a batch break between the two kinds would show
    // up as more than one batch.
    for (int i = 0; i < 5; ++i) {
        Box("Back", {0, 200.0f * static_cast<float>(i)}, 100, &panel.gameObject()).gameObject().AddComponent<Image>();
        auto& label = Box("Label", {0, 200.0f * static_cast<float>(i)}, 300, &panel.gameObject());
        label.gameObject().AddComponent<engine::Text>().text("<color=#00ff00>Go</color>");
    }
    group.alpha(0.5f);
    Step();
    const auto& list = ui().DrawList();
    EXPECT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.vertices.size(), 4u * 5u * 3u);  // an image and two glyphs per row
    const auto& glyph = list.vertices[4];           // the first glyph, after the first image
    // The tag supplies the green while the group supplies the alpha: 0.5 * 255 = 127.5, rounded to
    // 128.
    EXPECT_EQ(glyph.g, 255);
    EXPECT_EQ(glyph.r, 0);
    EXPECT_EQ(glyph.a, 128);
}

TEST(RoundedShape, DistanceAndCoverageAtTheEdgesAndCorners) {
    struct Case {
        const char* where;
        float x, y;  // from the centre of a 200 x 100 shape with corners of radius 20
        float distance;
    };
    // Distances are negative inside, zero on the edge and positive outside. The centre is nearest
    // to the long sides, 50 away. The square corner lies (20, 20) from the arc's centre at (80,
    // 30), so it is 28.28 - 20 = 8.28 outside.
    const Case cases[] = {
        {"centre", 0, 0, -50},
        {"on the top edge", 0, 50, 0},
        {"outside the right edge", 105, 0, 5},
        {"the corner's circle centre", 80, 30, -20},
        {"on the corner's arc", 80 + 20 * 0.70710678f, 30 + 20 * 0.70710678f, 0},
        {"the square corner, cut away", 100, 50, 20 * 1.41421356f - 20},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::RoundedRectDistance(c.x, c.y, 100, 50, 20), c.distance, 1e-3f) << c.where;
    // A radius larger than the short side's half is held to it: a pill.
    EXPECT_NEAR(engine::RoundedRectDistance(100, 0, 100, 50, 500), 0.0f, 1e-3f);

    // With no softness the edge still ramps, from full at one pixel inside to none at one pixel
    // outside.
    EXPECT_FLOAT_EQ(engine::ShapeCoverage(-1.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(engine::ShapeCoverage(0.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(engine::ShapeCoverage(1.0f, 0.0f), 0.0f);
    // A soft edge ramps over twice its width, half way at the edge.
    EXPECT_FLOAT_EQ(engine::ShapeCoverage(-12.0f, 12.0f), 1.0f);
    EXPECT_FLOAT_EQ(engine::ShapeCoverage(0.0f, 12.0f), 0.5f);
    EXPECT_FLOAT_EQ(engine::ShapeCoverage(12.0f, 12.0f), 0.0f);
}

// A shape field of a vertex in pixels.
float Px(float quarterPixels) { return quarterPixels / engine::UiVertex::kShapeUnit; }

TEST_F(ImageTest, APanelDrawsItsShadowBorderAndGradientFillAsRoundedShapes) {
    Image& image = MakeImage();
    image.color({1, 0.5f, 0, 1});
    image.gradient({0.5f, 0, 0, 1});
    image.cornerRadius(30);
    image.border(6, {0, 0, 0, 1});
    image.shadow({{0, -10}, 8, {0, 0, 0, 0.5f}});
    Step();
    const auto& v = ui().DrawList().vertices;
    // Three quads of four vertices, drawn back to front: shadow at 0, border at 4, fill at 8. The
    // offsets below depend on this order.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(ui().DrawList().batches.size(), 1u);

    // The shadow: the shape moved down 10, its quad grown by the softness; half opaque.
    EXPECT_NEAR(v[0].x, 100 - 8, 0.01f);
    // The image's bottom at 100, less the offset of 10, less the softness of 8, gives 82. The
    // shape coordinate is measured from the shape's centre, so its left end is -(100 + 8) = -108.
    EXPECT_NEAR(v[0].y, 90 - 8, 0.01f);
    EXPECT_NEAR(Px(v[0].shapeX), -108, 0.25f);
    EXPECT_NEAR(Px(v[0].halfWidth), 100, 0.25f);
    EXPECT_NEAR(Px(v[0].halfHeight), 50, 0.25f);
    EXPECT_NEAR(Px(v[0].softness), 8, 0.25f);
    EXPECT_EQ(v[0].a, 128);
    // The border: the whole shape, crisp, grown one pixel for its edge.
    EXPECT_NEAR(v[4].x, 99, 0.01f);
    EXPECT_NEAR(Px(v[4].radius), 30, 0.25f);
    EXPECT_NEAR(Px(v[4].softness), 0, 0.25f);
    EXPECT_EQ(v[4].r, 0);
    // The fill: inset by the border, the radius with it, the gradient from top to bottom.
    EXPECT_NEAR(Px(v[8].halfWidth), 94, 0.25f);
    EXPECT_NEAR(Px(v[8].halfHeight), 44, 0.25f);
    EXPECT_NEAR(Px(v[8].radius), 24, 0.25f);
    // Vertex 8 is at the bottom, where the gradient colour applies; 10 and 11 are at the top and
    // carry the image's own colour.
    EXPECT_LT(v[8].r, v[10].r) << "darker at the bottom";
    EXPECT_EQ(v[10].g, v[11].g);
    EXPECT_NEAR(v[10].g, 128, 3);

    // A plain image still draws one unshaped quad.
    image.cornerRadius(0);
    image.border(0, {});
    image.shadow({});
    image.clearGradient();
    Step();
    ASSERT_EQ(ui().DrawList().vertices.size(), 4u);
    EXPECT_EQ(ui().DrawList().vertices[0].halfWidth, 0);
}

TEST_F(ImageTest, AStyledBarFillsAsARoundedPanelOfItsFilledPart) {
    Image& image = MakeImage();
    image.type(ImageType::Filled);
    image.cornerRadius(30);
    for (FillMethod method : {FillMethod::Vertical, FillMethod::Horizontal}) {
        image.fillMethod(method);
        image.fillAmount(0.5f);
        Step();
        const auto& v = ui().DrawList().vertices;
        ASSERT_EQ(v.size(), 4u);
        const bool vertical = method == FillMethod::Vertical;
        // Half vertically leaves a 200 x 50 part, whose half height of 25 limits the radius of 30.
        // Half horizontally leaves 100 x 100, where 30 still fits.
        EXPECT_NEAR(Px(v[0].halfWidth), vertical ? 100 : 50, 0.25f);
        EXPECT_NEAR(Px(v[0].halfHeight), vertical ? 25 : 50, 0.25f);
        EXPECT_NEAR(Px(v[0].radius), vertical ? 25 : 30, 0.25f) << "held to the part's short side";
        const Coverage drawn = Drawn();
        // The filled part ends at x 300 or 200 and y 150 or 200; the extra 1 is the pixel the quad
        // grows for its edge.
        EXPECT_NEAR(drawn.x1, vertical ? 301 : 201, 0.01f);
        EXPECT_NEAR(drawn.y1, vertical ? 151 : 201, 0.01f);
    }
}

// The border lists left, bottom, right, top. The centre is compared only when all nine pieces
// exist.
struct SliceCase {
    const char* name;
    engine::Rect screen;
    engine::SpriteBorder pixels;
    int pieces;
    engine::Rect firstCorner, centre;
};

TEST(NineSliceTest, CornersKeepTheirSizeAndTheMiddleStretches) {
    const engine::Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    const engine::SpriteBorder fractions{0.25f, 0.25f, 0.25f, 0.25f};
    // In the uneven case the centre is 300 - 10 - 30 = 260 wide and 100 - 20 - 40 = 40 high. In
    // the narrow one, borders of 30 + 30 exceed the width of 40 and scale by 40 / 60 to 20 each.
    // The middle column is then empty and dropped, leaving two columns by three rows.
    const SliceCase cases[] = {
        {"wide panel", {0, 0, 400, 200}, {30, 30, 30, 30}, 9, {0, 0, 30, 30}, {30, 30, 340, 140}},
        {"uneven borders", {10, 20, 300, 100}, {10, 20, 30, 40}, 9, {10, 20, 10, 20}, {20, 40, 260, 40}},
        {"too narrow: borders shrink in proportion", {0, 0, 40, 200}, {30, 30, 30, 30}, 6, {0, 0, 20, 30},
         {0, 0, 0, 0}},
        {"no borders: one piece", {0, 0, 100, 100}, {0, 0, 0, 0}, 1, {0, 0, 100, 100}, {0, 0, 100, 100}},
    };
    for (const SliceCase& c : cases) {
        const engine::NineSlice nine = engine::ComputeNineSlice(c.screen, c.pixels, uv, fractions);
        ASSERT_EQ(nine.count, c.pieces) << c.name;
        EXPECT_EQ(nine.screen[0], c.firstCorner) << c.name;
        // Index 4 is the middle piece only in a full grid; with fewer pieces the numbering shifts.
        if (c.pieces == 9) {
            EXPECT_EQ(nine.screen[4], c.centre) << c.name;
            EXPECT_EQ(nine.uv[4], (engine::Rect{0.25f, 0.25f, 0.5f, 0.5f})) << c.name;
        }
        // A gap would lower the sum and an overlap would raise it.
        float area = 0.0f;
        for (int i = 0; i < nine.count; ++i) area += nine.screen[i].width * nine.screen[i].height;
        EXPECT_NEAR(area, c.screen.width * c.screen.height, 0.01f) << c.name << ": the pieces tile the rectangle";
    }
}

TEST_F(ImageTest, ASlicedSpriteDrawsNinePiecesScaledByTheCanvas) {
    std::vector<std::uint8_t> pixels(32 * 32 * 4, 255);
    ASSERT_TRUE(ui().atlas().AddSprite("frame", 32, 32, pixels, {8, 8, 8, 8}));
    Image& image = MakeImage();
    image.sprite("frame");
    image.type(ImageType::Sliced);
    // Scales the border alone: 8 pixels become 16 units while the element stays 200 x 100, leaving
    // room for all nine pieces.
    image.sliceScale(2.0f);
    Step();
    const auto& v = ui().DrawList().vertices;
    ASSERT_EQ(v.size(), 9u * 4u);
    // The first corner is 8 sprite pixels at 2 units each; the atlas region's corner is a quarter of it.
    EXPECT_NEAR(v[1].x - v[0].x, 16.0f, 0.01f);
    const engine::Rect region = ui().atlas().ToUv(ui().atlas().SpriteRegion(ui().atlas().FindSprite("frame")));
    EXPECT_NEAR(v[1].u - v[0].u, region.width * 0.25f, 1e-5f);
}

}  // namespace
