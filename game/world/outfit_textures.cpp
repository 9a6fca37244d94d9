/*
 * Paints the textures of garments and jetpacks texel by texel, and cuts flat pictures of them for
 * the interface. Both texture makers ask one pattern test whether a texel takes the accent or the
 * ground colour, then lay fixed trim rows over the result. A picture starts from a finished
 * texture: a per-shape coverage map, built on first use and kept for the life of the program,
 * decides which pixels sample the print, which take the outline and which stay clear. Texture rows
 * count upward and picture rows downward, so the sampling flips them.
 */
#include "game/world/outfit_textures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/texture.hpp"

namespace Zephyrcraft {

namespace {

// Scene data names a pattern through this table, so a new pattern needs an entry here as well as a
// case in Printed.
constexpr std::pair<std::string_view, OutfitPattern> kPatterns[] = {
    {"plain", OutfitPattern::Plain},   {"stripes", OutfitPattern::Stripes}, {"bands", OutfitPattern::Bands},
    {"dots", OutfitPattern::Dots},     {"checks", OutfitPattern::Checks},   {"diagonal", OutfitPattern::Diagonal},
    {"zigzag", OutfitPattern::Zigzag}, {"stars", OutfitPattern::Stars},
};

// Whether the print covers the texel (x, y) of a kSize square.
bool Printed(OutfitPattern pattern, int x, int y) {
    switch (pattern) {
        case OutfitPattern::Plain: return false;
        case OutfitPattern::Stripes: return (x / 4) % 2 == 0;
        case OutfitPattern::Bands: return (y / 8) % 2 == 0;
        case OutfitPattern::Dots: {
            // The centre of the 16-texel cell holding the texel: x = 21 gives 16 + 8 = 24. The
            // limit of 20 is a squared radius, about 4.5 texels.
            const int cx = (x / 16) * 16 + 8, cy = (y / 16) * 16 + 8;
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 20;
        }
        case OutfitPattern::Checks: return ((x / 8) + (y / 8)) % 2 == 0;
        case OutfitPattern::Diagonal: return ((x + y) / 6) % 2 == 0;
        case OutfitPattern::Zigzag: {
            // The distance from the middle of a 16-column cell, falling from 8 to 0 and rising
            // again. Added to y it bends level bands into a zigzag, and one band of five rows in
            // three is printed.
            const int phase = std::abs((x % 16) - 8);
            return ((y + phase) / 5) % 3 == 0;
        }
        case OutfitPattern::Stars: {
            // A five-pointed star in each 32 x 32 cell, from its polar outline.
            const float cx = static_cast<float>((x / 32) * 32 + 16), cy = static_cast<float>((y / 32) * 32 + 16);
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx) + 1.5708f;
            // Runs from 0 in a notch to 1 at a point, five times round. Squaring it below narrows
            // the points: the outline's radius is 11.5 at a point, 5 in a notch and only about 6.6
            // halfway.
            const float tip = 0.5f + 0.5f * std::cos(5.0f * a);
            return r < 5.0f + 6.5f * tip * tip;
        }
    }
    return false;
}

// Scales the brightness and makes the result opaque, whatever the alpha of c.
engine::Color Shade(engine::Color c, float f) { return {c.r * f, c.g * f, c.b * f, 1.0f}; }

}  // namespace

// The match is exact, including case; an unknown name gives nullopt, which the caller must handle.
std::optional<OutfitPattern> OutfitPatternFromName(std::string_view name) {
    for (const auto& [text, pattern] : kPatterns)
        if (text == name) return pattern;
    return std::nullopt;
}

std::shared_ptr<engine::Texture> OutfitTextures::Garment(const GarmentScheme& scheme) {
    auto texture = std::make_shared<engine::Texture>(kSize, kSize, scheme.base);
    texture->name("Garment");
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The trim test below overrides this choice in rows 0 to 4 and 60 to 63, so the print
            // shows only between them.
            engine::Color c = Printed(scheme.pattern, x, y) ? scheme.accent : scheme.base;
            // Ribbed hem at the bottom, collar band at the top, in the accent colour.
            if (y < 5 || y >= kSize - 4) c = (x % 3 == 0) ? Shade(scheme.accent, 0.85f) : scheme.accent;
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

std::shared_ptr<engine::Texture> OutfitTextures::Jetpack(const JetpackScheme& scheme) {
    auto texture = std::make_shared<engine::Texture>(kSize, kSize, scheme.body);
    texture->name("Jetpack");
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            engine::Color c = Printed(scheme.pattern, x, y) ? scheme.accent : scheme.body;
            // A flame-coloured ring near the nozzle end and an accent cap at the top.
            if (y < 10) c = Shade(scheme.flame, y < 5 ? 0.8f : 1.0f);
            else if (y >= kSize - 8) c = scheme.accent;
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

namespace {

// Whether the picture's pixel (x, y from the top-left, in 0..1) lies inside the item's outline.
bool Inside(OutfitTextures::Shape shape, float x, float y) {
    auto box = [&](float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    auto disc = [&](float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    using Shape = OutfitTextures::Shape;
    if (shape == Shape::Jetpack) {
        // Each disc is centred on its tank's top edge with half the tank's width as radius, which
        // rounds the top off.
        const bool tanks = box(0.18f, 0.22f, 0.46f, 0.78f) || box(0.54f, 0.22f, 0.82f, 0.78f) ||
                           disc(0.32f, 0.22f, 0.14f) || disc(0.68f, 0.22f, 0.14f);
        // The nozzles flare downward, from a half-width of 0.04 at y = 0.78 to about 0.11 at 0.9.
        const bool nozzles = (y > 0.78f && y < 0.9f) && (std::fabs(x - 0.32f) < 0.04f + (y - 0.78f) * 0.6f ||
                                                          std::fabs(x - 0.68f) < 0.04f + (y - 0.78f) * 0.6f);
        return tanks || nozzles || box(0.40f, 0.35f, 0.60f, 0.65f);
    }
    const bool longSleeves = shape != Shape::TShirt;
    const float cuff = longSleeves ? 0.72f : 0.42f;
    const bool body = box(0.27f, 0.2f, 0.73f, 0.9f);
    // Sleeves slant down and out from the shoulders.
    const float reach = 0.27f - 0.2f * std::min(1.0f, (y - 0.2f) / (cuff - 0.2f));
    // The right sleeve mirrors the left about x = 0.5. On a T-shirt at y = 0.31, halfway to the
    // cuff, reach is 0.17, so the left sleeve begins at x = 0.05.
    const bool sleeves = y >= 0.2f && y <= cuff && ((x >= reach - 0.12f && x <= 0.3f) || (x <= 1.12f - reach && x >= 0.7f));
    const bool shoulders = box(0.2f, 0.16f, 0.8f, 0.3f);
    bool in = body || sleeves || shoulders;
    // The hood adds a disc above the shoulders; the other garments have a neckline cut out
    // instead, smaller on the sweater.
    if (shape == Shape::Hoodie) in = in || disc(0.5f, 0.16f, 0.17f);
    else in = in && !disc(0.5f, 0.12f, shape == Shape::Sweater ? 0.08f : 0.1f);
    return in;
}

}  // namespace

namespace {

// What of the picture an outline covers, by shape: the item itself (1), its outline ring (2), or
// nothing (0). It depends on the shape alone, so it is worked out once and shared (every scene
// load draws all the pictures again).
using Coverage = std::vector<std::uint8_t>;

// Marks the item first and the ring second, because the ring search needs the finished item on
// every side of a pixel.
Coverage MakeCoverage(OutfitTextures::Shape shape) {
    constexpr int n = OutfitTextures::kPictureSize;
    Coverage cover(static_cast<std::size_t>(n * n), 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (Inside(shape, (static_cast<float>(x) + 0.5f) / n, (static_cast<float>(y) + 0.5f) / n))
                cover[static_cast<std::size_t>(y * n + x)] = 1;
    // The ring: outside pixels within three of the item.
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            std::uint8_t& at = cover[static_cast<std::size_t>(y * n + x)];
            if (at == 1) continue;
            // Setting at ends this loop too, since the break leaves only the inner one.
            for (int dy = -3; dy <= 3 && at == 0; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const int px = x + dx, py = y + dy;
                    // Only item pixels count as neighbours, so ring pixels written earlier in this
                    // same pass cannot make the ring grow. The offset (2, 2) is near enough at 8,
                    // while (3, 1) is not at 10.
                    if (px >= 0 && py >= 0 && px < n && py < n && dx * dx + dy * dy <= 9 &&
                        cover[static_cast<std::size_t>(py * n + px)] == 1) {
                        at = 2;
                        break;
                    }
                }
        }
    }
    return cover;
}

const Coverage& CoverageOf(OutfitTextures::Shape shape) {
    using Shape = OutfitTextures::Shape;
    // The first call builds the four maps together. Their order must match the indices in the
    // switch below.
    static const Coverage shapes[] = {MakeCoverage(Shape::TShirt), MakeCoverage(Shape::Hoodie),
                                      MakeCoverage(Shape::Sweater), MakeCoverage(Shape::Jetpack)};
    switch (shape) {
        case Shape::TShirt: return shapes[0];
        case Shape::Hoodie: return shapes[1];
        case Shape::Sweater: return shapes[2];
        case Shape::Jetpack: break;
    }
    return shapes[3];
}

}  // namespace

// The print must have a width and height above zero, as both are used as divisors.
std::vector<std::uint8_t> OutfitTextures::Picture(const engine::Texture& print, Shape shape) {
    constexpr int n = kPictureSize;
    const Coverage& cover = CoverageOf(shape);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n * n * 4), 0);
    // The same values as Palette::Outline but written out here, so a change to the palette does
    // not reach the pictures.
    const engine::Color outline{0.16f, 0.14f, 0.28f, 1.0f};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            engine::Color c = engine::Color::Clear();
            const std::uint8_t at = cover[static_cast<std::size_t>(y * n + x)];
            if (at == 1) {
                // The print repeats twice across the picture, as it does round the model.
                const int u = (x * 2 * print.width() / n) % print.width();
                // Picture row 0 is the top and takes the texture's highest row: with a 64-texel
                // print, y = 0 reads row 63 and y = 95 reads row 0.
                const int v = print.height() - 1 - (y * print.height() / n) % print.height();
                c = print.GetPixel(u, v);
                c.a = 1.0f;
            } else if (at == 2) {
                c = outline;
            }
            std::uint8_t* out = &rgba[static_cast<std::size_t>((y * n + x) * 4)];
            // Clamping keeps the cast within a byte, and the added half rounds to nearest: 0.16
            // becomes 41.
            out[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            out[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            out[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            out[3] = static_cast<std::uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return rgba;
}

}  // namespace Zephyrcraft
