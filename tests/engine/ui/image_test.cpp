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
        auto& rect = Element("Image", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
        return rect.gameObject().AddComponent<Image>();
    }
    // The area and extent of everything drawn this frame (every quad or wedge is two triangles).
    struct Coverage {
        float area = 0, x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    Coverage Drawn() {
        const auto& list = ui().DrawList();
        Coverage c;
        for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
            const auto& a = list.vertices[list.indices[i]];
            const auto& b = list.vertices[list.indices[i + 1]];
            const auto& d = list.vertices[list.indices[i + 2]];
            c.area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
            for (const auto* v : {&a, &b, &d}) {
                c.x0 = std::min(c.x0, v->x), c.y0 = std::min(c.y0, v->y);
                c.x1 = std::max(c.x1, v->x), c.y1 = std::max(c.y1, v->y);
            }
        }
        return c;
    }
};

struct FillCase {
    FillMethod method;
    float amount;
    float area;  // of the 200 x 100 image
    float x1, y1;  // how far the drawn part reaches
};

TEST_F(ImageTest, AFilledImageDrawsTheFractionOfItsRectangle) {
    Image& image = MakeImage();
    image.type(ImageType::Filled);
    const std::vector<FillCase> cases = {
        {FillMethod::Horizontal, 1.0f, 20000, 300, 200},  {FillMethod::Horizontal, 0.25f, 5000, 150, 200},
        {FillMethod::Vertical, 0.5f, 10000, 300, 150},    {FillMethod::Horizontal, 0.0f, 0, 0, 0},
        {FillMethod::Radial360, 0.5f, 10000, 200, 200},   {FillMethod::Radial360, 0.125f, 2500, 200, 150},
        {FillMethod::Radial360, 0.75f, 15000, 300, 200},
    };
    for (const FillCase& c : cases) {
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
    EXPECT_EQ(Messages(engine::LogType::Warning).size(), 1u);
    ASSERT_EQ(ui().DrawList().vertices.size(), 4u);
    EXPECT_EQ(ui().DrawList().vertices[0].r, 255);
    EXPECT_EQ(ui().DrawList().vertices[0].g, 0);
    const float whiteU = ui().DrawList().vertices[0].u;

    // Added later, the sprite is found without touching the image again.
    std::vector<std::uint8_t> pixels(8 * 4 * 4, 255);
    ASSERT_TRUE(ui().atlas().AddSprite("missing", 8, 4, pixels));
    EXPECT_FALSE(ui().atlas().AddSprite("short", 8, 4, std::vector<std::uint8_t>(10)));
    Step();
    const auto& v = ui().DrawList().vertices;
    ASSERT_EQ(v.size(), 4u);
    const engine::Rect uv = ui().atlas().ToUv(ui().atlas().SpriteRegion(ui().atlas().FindSprite("missing")));
    EXPECT_NE(v[0].u, whiteU);
    EXPECT_FLOAT_EQ(v[0].u, uv.x);
    EXPECT_FLOAT_EQ(v[2].u, uv.xMax());
    EXPECT_FLOAT_EQ(v[2].v, uv.yMax());
}

TEST_F(ImageTest, TextsAndImagesShareOneBatchAndTagColoursFadeWithTheirGroup) {
    auto& panel = Element("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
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
    EXPECT_EQ(glyph.g, 255);
    EXPECT_EQ(glyph.r, 0);
    EXPECT_EQ(glyph.a, 128);
}

}  // namespace
