#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A TrueType face read with stb_truetype: metrics in font units and glyph coverage bitmaps. A face
// never changes after loading, so one instance serves every world of the process.
class Font : public std::enable_shared_from_this<Font> {
public:
    // A glyph of the face: its index (0 is the face's "missing" box) and its advance in font units.
    struct Glyph {
        int index = 0;
        float advance = 0.0f;
    };
    // A glyph's coverage, rows top-down; left and top place its top-left corner relative to the pen
    // on the baseline, in pixels with y down (top is negative above the baseline).
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> coverage;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads a face from a TrueType file; null, with an error line, when it can't be read or parsed.
    static std::shared_ptr<const Font> Load(const std::string& path);
    // The interface's faces, loaded once per process: regular and bold (bold falls back to regular).
    // Null, with one error line saying what to install, when no font can be found.
    static std::shared_ptr<const Font> Default(bool bold);
    // Where the default face is found: $ZEPHYRCRAFT_FONT_BOLD (bold only), then $ZEPHYRCRAFT_FONT,
    // then the DejaVu fonts in the usual system folders; empty when none exists.
    static std::string DefaultPath(bool bold);
    // The display face for titles and numbers (bold and rounded), loaded once per process:
    // $ZEPHYRCRAFT_FONT_DISPLAY, then Comfortaa Bold (fonts-comfortaa), then Lato Black
    // (fonts-lato), then the bold default face.
    static std::shared_ptr<const Font> Display();
    // A face of the system's font folders by its file ("lato/Lato-Bold.ttf"), loaded once per
    // process; null, with one error line, when it is not installed.
    static std::shared_ptr<const Font> System(const std::string& file);
    // Where a file of the system's font folders is; empty when none has it.
    static std::string SystemPath(const std::string& file);

    // The glyph for a code point.
    Glyph Find(char32_t codePoint) const;
    // The kerning adjustment between two code points, in font units.
    float Kerning(char32_t left, char32_t right) const;
    // Font units to pixels for a font size of that many pixels per em.
    float EmScale(float pixelsPerEm) const;
    // Vertical metrics in font units (descent is negative).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    // Rasterises a glyph at a scale from EmScale; an empty bitmap for blank glyphs.
    Bitmap Rasterize(int glyph, float scale) const;
    // The coverage of a glyph grown by that many pixels on every side (its outline), from the
    // glyph's distance field, so that the outline keeps the glyph's rounded shape.
    Bitmap RasterizeOutline(int glyph, float scale, int outline) const;

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face);

    std::unique_ptr<Face> face_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
};

}  // namespace engine
