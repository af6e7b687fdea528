/*
 * Turns UTF-8 text into positioned glyph boxes for a rectangle. Layout decodes the text, splits it
 * at newlines, lets BreakParagraph cut each paragraph into spans, drops lines that do not fit if
 * asked, and then places glyphs span by span. Spans are index ranges into the decoded text, so the
 * text must not change between breaking and placing. Advance and the placing loop add up the same
 * advances and kerning, which keeps measured and drawn widths equal.
 */
#include "platform/backend/sdl/gl/UiTextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::gl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Stands for "no space on this line yet"; 0 would not do, because a space can sit at index 0.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Matches Text::GetPreferredHeight, so the height layout reserves is the height drawn.
constexpr float kLineHeightEm = 1.2f;

// The no-break space 0xA0 counts as a normal space here, so lines may break at it and it is left
// out of a line's visible width.
bool IsSpace(char32_t cp) { return cp == U' ' || cp == 0xA0; }

}  // namespace

void DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // Smallest code point allowed for the sequence length. The bytes C0 AF decode to 0x2F,
        // below 0x80, and so are rejected as an overlong form.
        char32_t minimum = 0;
        if ((b0 & 0xE0) == 0xC0) {
            // For C3 A9 the lead byte leaves 3, and the loop below gives (3 << 6) | 0x29 = 0xE9.
            extra = 1, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, minimum = 0x10000;
        } else {
            // A stray continuation byte or an impossible lead byte costs one replacement and one
            // byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= s.size()) break;
            const auto b = static_cast<unsigned char>(s[i + j]);
            if ((b & 0xC0) != 0x80) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (j <= static_cast<std::size_t>(extra)) {  // cut short: resynchronise on the next lead byte
            out.push_back(kReplacement);
            // Skips the lead byte and the good continuation bytes but not the one that broke the
            // sequence. E2 82 41 gives one replacement and then 'A'. j is at least 1, so the loop
            // always moves on.
            i += j;
            continue;
        }
        const bool bad = cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(bad ? kReplacement : cp);
        i += j;
    }
}

// Null only if the font lacks '?' as well; callers then treat the character as having no advance
// and no box.
const UiGlyph* UiTextLayout::GlyphFor(const UiGlyphSource& font, char32_t cp) const {
    if (const UiGlyph* g = font.Find(cp)) return g;
    return font.Find(U'?');
}

float UiTextLayout::Advance(const UiGlyphSource& font, float scale, std::uint32_t i, std::uint32_t lineBegin) const {
    const UiGlyph* g = GlyphFor(font, m_Text[i]);
    float a = g ? g->advance : 0;
    // Kerning needs a left neighbour on the same line, so the first character gets none.
    if (i > lineBegin) a += font.Kerning(m_Text[i - 1], m_Text[i]);
    return a * scale;
}

// Greedy: fills each line as far as it can and never looks ahead. Works on [begin, end), which
// contains no newline.
void UiTextLayout::BreakParagraph(const UiGlyphSource& font, float scale, std::uint32_t begin, std::uint32_t end,
                                  float maxWidth) {
    auto pushSpan = [&](std::uint32_t b, std::uint32_t e) {
        Span span{b, e, 0, 0};
        float pen = 0;
        for (std::uint32_t i = b; i < e; ++i) {
            pen += Advance(font, scale, i, b);
            // Only visible characters move `width`. With 10-pixel advances, "ab" plus two spaces
            // gives width 20 and fullWidth 40.
            if (!IsSpace(m_Text[i])) span.width = pen;
        }
        span.fullWidth = pen;
        m_Spans.push_back(span);
    };

    std::uint32_t lineBegin = begin;
    for (;;) {
        float pen = 0;
        std::uint32_t lastSpace = kNone;
        std::uint32_t i = lineBegin;
        for (; i < end; ++i) {
            const float adv = Advance(font, scale, i, lineBegin);
            // Spaces never force a break; they may hang over the edge. With 10-pixel advances and
            // maxWidth 55, "aa bb cc" reaches 60 at the second space and breaks at the first c,
            // giving "aa bb" and "cc". The test i > lineBegin keeps at least one character on each
            // line, so a tiny width cannot loop forever.
            if (IsSpace(m_Text[i])) {
                lastSpace = i;
            } else if (pen + adv > maxWidth && i > lineBegin) {
                break;
            }
            pen += adv;
        }
        // Also true for an empty paragraph, whose empty span keeps a blank line's height.
        if (i == end) {
            pushSpan(lineBegin, end);
            return;
        }
        // Break at the last space when the line has one, else between letters of a long word.
        const bool atSpace = lastSpace != kNone;
        const std::uint32_t lineEnd = atSpace ? lastSpace : i;
        std::uint32_t next = atSpace ? lastSpace + 1 : i;
        pushSpan(lineBegin, lineEnd);
        while (next < end && IsSpace(m_Text[next])) ++next;
        if (next >= end) return;
        lineBegin = next;
    }
}

// `scale` sizes the glyphs and style.size the line height, so the caller must pass a matching
// pair.
void UiTextLayout::Layout(const UiGlyphSource& font, float scale, std::string_view utf8, const UIRect& rect,
                          const UiTextStyle& style) {
    DecodeUtf8(utf8, m_Text);
    std::erase(m_Text, U'\r');
    std::replace(m_Text.begin(), m_Text.end(), U'\t', U' ');
    m_Spans.clear();
    m_Glyphs.clear();
    m_Lines.clear();
    m_LineHeight = std::max(0.0f, style.size * kLineHeightEm * style.lineSpacing);

    // Infinity turns wrapping off without a separate path, as no line can exceed it.
    const float maxWidth = style.wrap && rect.width > 0 ? rect.width : std::numeric_limits<float>::infinity();
    const auto count = static_cast<std::uint32_t>(m_Text.size());
    std::uint32_t paragraph = 0;
    // The extra step at i == count closes the last paragraph. Empty text thus still yields one
    // line, which gives the caret a place.
    for (std::uint32_t i = 0; i <= count; ++i) {
        if (i < count && m_Text[i] != U'\n') continue;
        BreakParagraph(font, scale, paragraph, i, maxWidth);
        paragraph = i + 1;
    }
    if (!style.verticalOverflow && m_LineHeight > 0) {
        // Only the lines that fit, but never none: a label too short for its font still says something.
        const auto fit = static_cast<std::size_t>(std::floor((rect.height + 0.01f) / m_LineHeight));
        if (m_Spans.size() > std::max<std::size_t>(1, fit)) m_Spans.resize(std::max<std::size_t>(1, fit));
    }

    const float ascent = font.ascent() * scale;
    const float descent = font.descent() * scale;
    const float blockHeight = static_cast<float>(m_Spans.size()) * m_LineHeight;
    const float ay = AnchorY(style.alignment);
    const float ax = AnchorX(style.alignment);
    // y runs up. With ay 0.5, height 100 and a 48-pixel block the top is at rect.y + 50 + 24 = 74,
    // leaving 26 above and below.
    const float blockTop = rect.y + ay * rect.height + (1 - ay) * blockHeight;
    // Descent is negative, so ascent 30 and descent -10 make 40; a 48-pixel line leaves 4 above
    // and below.
    const float inset = (m_LineHeight - (ascent - descent)) * 0.5f;

    for (std::size_t k = 0; k < m_Spans.size(); ++k) {
        const Span& span = m_Spans[k];
        UiTextLine line;
        line.width = span.width;
        // Aligned by the width without trailing spaces, so typing a space does not shift centred
        // text.
        line.x = rect.x + ax * (rect.width - span.width);
        line.baseline = blockTop - static_cast<float>(k) * m_LineHeight - inset - ascent;
        line.firstGlyph = static_cast<std::uint32_t>(m_Glyphs.size());
        float pen = line.x;
        for (std::uint32_t i = span.begin; i < span.end; ++i) {
            if (i > span.begin) pen += font.Kerning(m_Text[i - 1], m_Text[i]) * scale;
            const UiGlyph* g = GlyphFor(font, m_Text[i]);
            if (!g) continue;
            if (g->visible) {
                m_Glyphs.push_back({pen + g->x0 * scale, line.baseline + g->y0 * scale, pen + g->x1 * scale,
                                    line.baseline + g->y1 * scale, g->u0, g->v0, g->u1, g->v1});
            }
            pen += g->advance * scale;
        }
        line.glyphCount = static_cast<std::uint32_t>(m_Glyphs.size()) - line.firstGlyph;
        m_Lines.push_back(line);
        // Overwritten for each line, so the caret ends up on the last line kept.
        m_Caret = {line.x + span.fullWidth, line.baseline};
    }
}

float UiTextLayout::width() const {
    float w = 0;
    for (const auto& l : m_Lines) w = std::max(w, l.width);
    return w;
}

// The empty rectangle does not matter, because wrapping is off and vertical overflow is on by
// default. Text with newlines gives the widest line.
float UiTextLayout::Measure(const UiGlyphSource& font, float scale, std::string_view utf8) {
    UiTextLayout layout;
    UiTextStyle style;
    style.wrap = false;
    layout.Layout(font, scale, utf8, UIRect{0, 0, 0, 0}, style);
    return layout.width();
}

}  // namespace platform::gl
