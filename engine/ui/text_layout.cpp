/*
 * Builds a text's quads in three passes over shared buffers: spans are decoded into chars_ with
 * kerned advances, chars_ is cut into lines_ of half-open index ranges, and each line is then
 * aligned and its glyphs looked up in the cache. The order matters, because line widths need the
 * final advances and vertical alignment needs the final line count. The y axis points up, so each
 * further line has a lower baseline. The buffers are members that a new build clears and refills.
 */
#include "engine/ui/text_layout.hpp"

#include <algorithm>

#include "engine/core/utf8.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/glyph_cache.hpp"

namespace engine {

namespace {

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x00A0 || cp == 0x3000; }
// The no-break space U+00A0 is missing here but present in IsSpace: it is trimmed and not drawn,
// yet a line may not break at it.
bool Breaks(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// 0 left, 1 centre, 2 right; 0 top, 1 middle, 2 bottom.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
// Relies on the enum counting row by row from the top left: 5 gives column 2 and row 1, the middle
// right.
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

float TextLayout::WidthOf(std::size_t begin, std::size_t end) const {
    // Trailing spaces do not count towards a line's width, so right and centred lines line up.
    while (end > begin && IsSpace(chars_[end - 1].codePoint)) --end;
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) width += chars_[i].advance;
    return width;
}

const Font* TextLayout::FaceFor(const Settings& s, bool bold, GlyphCache& cache) const {
    if (bold && s.boldFont) return s.boldFont;
    if (s.font) return s.font;
    return cache.face(bold);
}

void TextLayout::Build(std::string_view text, const Settings& s, GlyphCache& cache) {
    glyphs_.clear();
    outlineGlyphs_.clear();
    chars_.clear();
    lines_.clear();
    lineCount_ = 0;
    extent_ = Vector2(0.0f);
    caret_ = Vector2(0.0f);
    caretHeight_ = 0.0f;

    const Font* regular = FaceFor(s, false, cache);
    // Returning here leaves zero lines, whereas an empty text with a usable face still gets one
    // empty line.
    if (!regular || s.fontSize <= 0.0f) return;

    if (s.richText) {
        RichText::Parse(text, s.bold, spans_);
    } else {
        spans_.assign(1, RichText::Span{0, text.size(), false, Color{}, s.bold});
    }

    // Code points with their advances in units, kerning folded into the left one of a pair.
    for (std::size_t si = 0; si < spans_.size(); ++si) {
        const Font* chosen = FaceFor(s, spans_[si].bold, cache);
        const Font& face = chosen ? *chosen : *regular;
        const float scale = face.EmScale(s.fontSize);
        for (std::size_t pos = spans_[si].begin; pos < spans_[si].end;) {
            char32_t cp = Utf8::Next(text, pos);
            // Dropping the carriage return makes a CR LF pair count as one line break.
            if (cp == U'\r') continue;
            if (cp < 0x20 && cp != U'\n' && cp != U'\t') continue;
            if (cp == U'\t') cp = U' ';
            Font::Glyph glyph = cp == U'\n' ? Font::Glyph{} : face.Find(cp);
            // Kerning joins only neighbours of equal boldness, as they share a face; a change of
            // colour alone does not interrupt it.
            if (!chars_.empty() && cp != U'\n') {
                Char& previous = chars_.back();
                if (previous.codePoint != U'\n' && previous.span >= 0 &&
                    spans_[static_cast<std::size_t>(previous.span)].bold == spans_[si].bold)
                    previous.advance += face.Kerning(previous.codePoint, cp) * scale;
            }
            chars_.push_back({cp, glyph.index, glyph.advance * scale, static_cast<int>(si)});
        }
    }

    // Greedy lines: break at the last space before the width runs out.
    const bool wrap = s.wrap == HorizontalWrapMode::Wrap && s.size.x > 0.0f;
    std::size_t start = 0;
    std::size_t lastBreak = static_cast<std::size_t>(-1);
    float x = 0.0f;
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        const char32_t cp = chars_[i].codePoint;
        if (cp == U'\n') {
            lines_.push_back({start, i, WidthOf(start, i)});
            start = i + 1;
            lastBreak = static_cast<std::size_t>(-1);
            x = 0.0f;
            continue;
        }
        // With a width of 50 and advances of 10, "aaa bbb" overflows at its second b (50 + 10 >
        // 50), so the line ends before the space and the first b moves down. A space never
        // triggers a break itself, and without an earlier space in the line the word runs on past
        // the edge.
        if (wrap && !Breaks(cp) && x + chars_[i].advance > s.size.x && lastBreak != static_cast<std::size_t>(-1) &&
            lastBreak >= start) {
            lines_.push_back({start, lastBreak, WidthOf(start, lastBreak)});
            start = lastBreak + 1;
            lastBreak = static_cast<std::size_t>(-1);
            x = 0.0f;
            // The characters carried over hold no break, since lastBreak was the latest one.
            // Character i is left out because its advance is added below.
            for (std::size_t j = start; j < i; ++j) x += chars_[j].advance;
        }
        if (Breaks(cp)) lastBreak = i;
        x += chars_[i].advance;
    }
    // Runs even when nothing is left, so a text ending in a newline gets an empty last line for
    // the caret.
    lines_.push_back({start, chars_.size(), WidthOf(start, chars_.size())});

    // Block metrics from the regular face, so that bold runs don't shift lines.
    const float scale = regular->EmScale(s.fontSize);
    const float ascender = regular->ascent() * scale;
    const float descender = regular->descent() * scale;
    const float lineHeight = (regular->ascent() - regular->descent() + regular->lineGap()) * scale * s.lineSpacing;
    lineCount_ = static_cast<int>(lines_.size());
    // The descender is negative, and line spacing affects only the steps between baselines. With
    // ascender 30, descender -10 and a line height of 50, three lines take 40 + 100 = 140.
    const float blockHeight = ascender - descender + static_cast<float>(lineCount_ - 1) * lineHeight;
    // Measured from the bottom: in a height of 200, a block of 140 has its top at 200, 170 or 140
    // for the top, middle and bottom rows.
    float top = s.size.y;
    if (Row(s.alignment) == 1) top = (s.size.y + blockHeight) * 0.5f;
    if (Row(s.alignment) == 2) top = blockHeight;
    const float firstBaseline = top - ascender;

    // Settings come from callers too; an index past the table must not read past it.
    const int bakeIndex = std::clamp(s.bakeIndex, 0, static_cast<int>(GlyphCache::kBakeSizes.size()) - 1);
    const float bake = GlyphCache::kBakeSizes[static_cast<std::size_t>(bakeIndex)];
    const float toUnits = s.fontSize / bake;
    // Rounds to whole bake pixels but keeps at least one, so a thin outline does not vanish: 1.5
    // units at 0.5 units a pixel give 3, and 0.1 gives 1.
    const int outline = s.outline > 0.0f ? std::max(1, static_cast<int>(s.outline / toUnits + 0.5f)) : 0;
    float widest = 0.0f;
    float penX = 0.0f;
    float baseline = firstBaseline;
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        widest = std::max(widest, line.width);
        baseline = firstBaseline - static_cast<float>(li) * lineHeight;
        penX = 0.0f;
        // A line wider than the rectangle makes penX negative, so it spills over both sides when
        // centred and over the left when right-aligned.
        if (Column(s.alignment) == 1) penX = (s.size.x - line.width) * 0.5f;
        if (Column(s.alignment) == 2) penX = s.size.x - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars_[i];
            if (!IsSpace(c.codePoint)) {
                const RichText::Span& span = spans_[static_cast<std::size_t>(c.span)];
                const Font* chosen = FaceFor(s, span.bold, cache);
                const Font& face = chosen ? *chosen : *regular;
                auto place = [&](const GlyphCache::Entry& entry) {
                    return Rect{penX + entry.box.x * toUnits, baseline + entry.box.y * toUnits, entry.box.width * toUnits,
                                entry.box.height * toUnits};
                };
                if (const GlyphCache::Entry* entry = cache.Find(face, bakeIndex, c.glyph); entry && !entry->blank) {
                    glyphs_.push_back({place(*entry), entry->atlas, span.color, span.hasColor, entry->page});
                    if (outline > 0) {
                        // A missing or blank grown glyph is skipped, so the two lists agree in
                        // order but need not match index by index.
                        if (const GlyphCache::Entry* grown = cache.Find(face, bakeIndex, c.glyph, outline);
                            grown && !grown->blank)
                            outlineGlyphs_.push_back({place(*grown), grown->atlas, {}, false, grown->page});
                    }
                }
            }
            // Advances for spaces and blank glyphs too, which keeps the gaps they stand for.
            penX += c.advance;
        }
    }
    extent_ = Vector2(widest, blockHeight);
    // penX and baseline still hold the last line's end. Trailing spaces move the caret, though
    // they are not counted in the extent.
    caret_ = Vector2(penX, baseline + descender);
    caretHeight_ = ascender - descender;
}

}  // namespace engine
