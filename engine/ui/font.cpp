/*
 * Finds TrueType files, parses them with stb_truetype and turns their glyphs into coverage
 * bitmaps, plain or grown by an outline. Default, Display and System each settle on a path from
 * environment variables or the system font folders and pass it to Load, which builds a Font only
 * once the face has parsed. The constructor then tables the common glyphs and kerning pairs, and
 * the remaining methods only read that data. Callers take a glyph index from Find and a scale from
 * EmScale before rasterising. The shared faces live in function statics, so a result, null
 * included, stays for the whole process.
 */
#include "engine/ui/font.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/debug.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

// Code points whose glyph and advance are looked up once at load: all of Latin-1.
constexpr char32_t kTableSize = 256;
// Kerning is tabled for printable ASCII pairs; other pairs ask the face.
constexpr char32_t kKernFirst = 32;
constexpr char32_t kKernLast = 126;
// Both ends count, so the span is 126 - 32 + 1 = 95 and the kerning table holds 95 x 95 = 9025
// entries.
constexpr std::size_t kKernSpan = kKernLast - kKernFirst + 1;

// Searched in this order and the first match wins. Names may carry a subfolder, so
// "lato/Lato-Black.ttf" is tried below each of these.
const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/TTF",
    "/usr/share/fonts/dejavu",
    "/usr/share/fonts/truetype",
    "/usr/local/share/fonts",
};

// The error_code overload makes a failed lookup answer false instead of throwing.
bool Readable(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// getenv gives null for an unset variable, which a std::string must not be built from; unset and
// empty therefore look the same to callers.
std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string SystemFont(const std::string& file) {
    for (const char* folder : kFontFolders) {
        std::string path = std::string(folder) + "/" + file;
        if (Readable(path)) return path;
    }
    return {};
}

}  // namespace

// Kept out of the header so that stb types don't leak to its users. info points into data, so data
// must not be resized or replaced once the face is initialised.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::array<Glyph, kTableSize> table{};
    std::vector<float> kerning;  // kKernSpan x kKernSpan, font units
};

// Expects info to be initialised already, as Load does. Code points the face lacks get index 0 and
// that glyph's advance.
Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent);
    descent_ = static_cast<float>(descent);
    lineGap_ = static_cast<float>(gap);
    for (char32_t cp = 0; cp < kTableSize; ++cp) {
        int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
        face_->table[cp] = {index, static_cast<float>(advance)};
    }
    face_->kerning.assign(kKernSpan * kKernSpan, 0.0f);
    // Runs after the glyph table is filled, because it takes the glyph indices from there.
    for (char32_t a = kKernFirst; a <= kKernLast; ++a) {
        for (char32_t b = kKernFirst; b <= kKernLast; ++b) {
            int k = stbtt_GetGlyphKernAdvance(&face_->info, face_->table[a].index, face_->table[b].index);
            // Rows are the left character, columns the right: 'A' (65) before 'V' (86) lands at 33
            // * 95 + 54 = 3189. Kerning() must index the same way.
            face_->kerning[(a - kKernFirst) * kKernSpan + (b - kKernFirst)] = static_cast<float>(k);
        }
    }
}

// Defined here because unique_ptr needs the complete Face to delete it.
Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Interface font '" + path + "' could not be opened");
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is turned away before stb reads its header. Index 0 takes the first face when
    // the file is a collection.
    int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        Debug::LogError("Interface font '" + path + "' is not a TrueType font");
        return nullptr;
    }
    // The constructor is private, so make_shared can't reach it. Moving the unique_ptr leaves the
    // Face where it is, and info's pointer into data stays valid.
    return std::shared_ptr<const Font>(new Font(std::move(face)));
}

std::string Font::DefaultPath(bool bold) {
    if (bold) {
        std::string chosen = FromEnvironment("ZEPHYRCRAFT_FONT_BOLD");
        if (Readable(chosen)) return chosen;
    }
    // A chosen regular face serves as the bold one too, so that one family is drawn throughout.
    std::string regular = FromEnvironment("ZEPHYRCRAFT_FONT");
    if (Readable(regular)) return regular;
    return SystemFont(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

std::shared_ptr<const Font> Font::Default(bool bold) {
    // The static's initialiser runs once even with several threads, so its messages appear once
    // too; a font installed later is not noticed until a restart.
    static const std::shared_ptr<const Font> regular = [] {
        std::string wanted = FromEnvironment("ZEPHYRCRAFT_FONT");
        if (!wanted.empty() && !Readable(wanted))
            Debug::LogError("ZEPHYRCRAFT_FONT names '" + wanted + "', which is not a readable file; using the system font");
        std::string path = DefaultPath(false);
        if (path.empty()) {
            Debug::LogError(
                "No interface font found: texts will not be drawn. Install the DejaVu fonts (fonts-dejavu-core) or "
                "set ZEPHYRCRAFT_FONT to a TrueType file");
            return std::shared_ptr<const Font>();
        }
        return Load(path);
    }();
    if (!bold) return regular;
    // Covers both a missing bold file and one that fails to parse. The call to Default(false)
    // can't re-enter this initialiser, since it returns before reaching it.
    static const std::shared_ptr<const Font> boldFace = [] {
        std::string path = DefaultPath(true);
        std::shared_ptr<const Font> face = path.empty() ? nullptr : Load(path);
        return face ? face : Default(false);
    }();
    return boldFace;
}

std::string Font::SystemPath(const std::string& file) {
    // Absolute paths and names containing ".." are refused, which keeps the lookup below the
    // listed folders.
    if (file.empty() || file.front() == '/' || file.find("..") != std::string::npos) return {};
    return SystemFont(file);
}

std::shared_ptr<const Font> Font::System(const std::string& file) {
    // Faces never change, and texts of every world share them.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Font>> loaded;
    // Held during the load as well, so two threads asking for the same file read it once.
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(file); it != loaded.end()) return it->second;
    std::string path = SystemPath(file);
    std::shared_ptr<const Font> face = path.empty() ? nullptr : Load(path);
    // Only the missing path is reported here, as Load logs its own failures. The null is cached
    // next, so a repeated request stays quiet.
    if (path.empty()) Debug::LogError("Interface font '" + file + "' is not installed in the system's font folders");
    loaded.emplace(file, face);
    return face;
}

std::shared_ptr<const Font> Font::Display() {
    static const std::shared_ptr<const Font> display = [] {
        std::string wanted = FromEnvironment("ZEPHYRCRAFT_FONT_DISPLAY");
        if (Readable(wanted)) {
            // A file that exists but fails to parse has been logged by Load, and the search goes
            // on to the installed candidates.
            if (auto face = Load(wanted)) return face;
        } else if (!wanted.empty()) {
            Debug::LogError("ZEPHYRCRAFT_FONT_DISPLAY names '" + wanted + "', which is not a readable file");
        }
        for (const char* file : {"comfortaa/Comfortaa-Bold.ttf", "lato/Lato-Black.ttf"}) {
            std::string path = SystemFont(file);
            if (!path.empty()) {
                if (auto face = Load(path)) return face;
            }
        }
        Debug::LogWarning("No display font found (install fonts-comfortaa); titles use the bold interface font");
        return Default(true);
    }();
    return display;
}

Font::Glyph Font::Find(char32_t cp) const {
    if (cp < kTableSize) return face_->table[cp];
    int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    return {index, static_cast<float>(advance)};
}

// Both characters must be in the tabled range, which also keeps the subtractions from wrapping; a
// pair such as 'A' and 'é' goes to the face instead.
float Font::Kerning(char32_t left, char32_t right) const {
    if (left >= kKernFirst && left <= kKernLast && right >= kKernFirst && right <= kKernLast)
        return face_->kerning[(left - kKernFirst) * kKernSpan + (right - kKernFirst)];
    int a = Find(left).index, b = Find(right).index;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, a, b));
}

// With 2048 units per em, 32 pixels give a scale of 1/64, so an advance of 1024 units becomes 16
// pixels.
float Font::EmScale(float pixelsPerEm) const { return stbtt_ScaleForMappingEmToPixels(&face_->info, pixelsPerEm); }

Font::Bitmap Font::Rasterize(int glyph, float scale) const {
    Bitmap out;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    out.top = y0;
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    // The stride equals the width, so rows are packed without gaps.
    stbtt_MakeGlyphBitmap(&face_->info, out.coverage.data(), out.width, out.height, out.width, scale, scale, glyph);
    return out;
}

namespace {

// Squared distances along one line (Felzenszwalb and Huttenlocher): f holds 0 on the glyph and a
// large value elsewhere on entry, each point's squared distance to the nearest glyph point of the
// line (plus that point's own value) on return.
void DistanceLine(std::vector<float>& f, std::size_t first, std::size_t stride, std::size_t n, std::vector<float>& d,
                  std::vector<int>& v, std::vector<float>& z) {
    constexpr float kFar = 1e20f;
    d.resize(n);
    v.resize(n);
    z.resize(n + 1);
    // v lists the points whose parabolas form the lower envelope, and v[k] is lowest between z[k]
    // and z[k + 1], hence n + 1 bounds. n must be at least 1.
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    auto at = [&](std::size_t i) { return f[first + i * stride]; };
    for (std::size_t qi = 1; qi < n; ++qi) {
        const float q = static_cast<float>(qi);
        float s = 0.0f;
        for (;;) {
            const float p = static_cast<float>(v[static_cast<std::size_t>(k)]);
            // Where the two parabolas cross: zeros at 0 and 4 give (16 - 0) / 8 = 2. If that is
            // not past the start of the last parabola's stretch, that parabola is hidden and
            // dropped.
            s = ((at(qi) + q * q) - (at(static_cast<std::size_t>(p)) + p * p)) / (2.0f * q - 2.0f * p);
            if (s > z[static_cast<std::size_t>(k)] || k == 0) break;
            --k;
        }
        if (s <= z[static_cast<std::size_t>(k)]) s = z[static_cast<std::size_t>(k)];
        ++k;
        v[static_cast<std::size_t>(k)] = static_cast<int>(qi);
        z[static_cast<std::size_t>(k)] = s;
        z[static_cast<std::size_t>(k) + 1] = kFar;
    }
    // k only moves forward as q grows, so the sweep stays linear; the final kFar bound stops it.
    k = 0;
    for (std::size_t qi = 0; qi < n; ++qi) {
        const float q = static_cast<float>(qi);
        while (z[static_cast<std::size_t>(k) + 1] < q) ++k;
        const float p = static_cast<float>(v[static_cast<std::size_t>(k)]);
        d[qi] = (q - p) * (q - p) + at(static_cast<std::size_t>(p));
    }
    // Copied back only now, because the sweep above still reads the original values through at().
    for (std::size_t i = 0; i < n; ++i) f[first + i * stride] = d[i];
}

}  // namespace

Font::Bitmap Font::RasterizeOutline(int glyph, float scale, int outline) const {
    if (outline <= 0) return Rasterize(glyph, scale);
    Bitmap out;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return out;
    // The glyph drawn with room round it for the outline and one pixel more, so that the outline's
    // edge is smooth; then each pixel's distance to the glyph (an exact distance transform, far
    // cheaper than a distance field from the curves) gives its cover.
    const int padding = outline + 1;
    const int glyphWidth = x1 - x0, glyphHeight = y1 - y0;
    out.width = glyphWidth + 2 * padding;
    out.height = glyphHeight + 2 * padding;
    // Moved back by the padding so that the outline lines up with the plain glyph drawn at the
    // same pen position.
    out.left = x0 - padding;
    out.top = y0 - padding;
    const auto width = static_cast<std::size_t>(out.width), height = static_cast<std::size_t>(out.height);
    out.coverage.assign(width * height, 0);
    // Starts padding rows down and padding columns in, with the full width as stride. With outline
    // 2 and a glyph 10 wide, the padding is 3, the width 16 and the offset 3 * 16 + 3 = 51.
    stbtt_MakeGlyphBitmap(&face_->info, out.coverage.data() + static_cast<std::size_t>(padding) * width + static_cast<std::size_t>(padding),
                          glyphWidth, glyphHeight, out.width, scale, scale, glyph);

    constexpr float kFar = 1e20f;
    std::vector<float> field(width * height);
    // Pixels at least half covered count as glyph, the rest as infinitely far.
    for (std::size_t i = 0; i < field.size(); ++i) field[i] = out.coverage[i] >= 128 ? 0.0f : kFar;
    std::vector<float> d;
    std::vector<int> v;
    std::vector<float> z;
    for (std::size_t x = 0; x < width; ++x) DistanceLine(field, x, width, height, d, v, z);
    // Adds the squared distance across to the column result: 4 down and 3 across gives 16 + 9 =
    // 25, a distance of 5.
    for (std::size_t y = 0; y < height; ++y) DistanceLine(field, y * width, 1, width, d, v, z);

    for (std::size_t i = 0; i < out.coverage.size(); ++i) {
        // A pixel next to the glyph lies half a pixel past its edge; then a one-pixel ramp at the outline.
        const float beyond = field[i] > 0.0f ? std::sqrt(field[i]) - 0.5f : 0.0f;
        // For outline 2, a pixel at distance 2 gets full cover, one at the square root of 5 about
        // 0.76, and one at 3 none, so the outermost ring stays empty.
        const float cover = std::clamp(static_cast<float>(outline) + 0.5f - beyond, 0.0f, 1.0f);
        // The maximum keeps the glyph's own coverage, which is all that remains when no pixel
        // reached 128 and the whole field stayed far.
        out.coverage[i] = std::max(out.coverage[i], static_cast<std::uint8_t>(cover * 255.0f + 0.5f));
    }
    return out;
}

}  // namespace engine
