#pragma once
// Text layout for the UI pass, kept free of GL and of font files so line breaking and alignment
// can be checked against a font with made-up metrics. A glyph source answers in its own baked
// pixel units; the layout scales them to the size asked for.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/UITypes.h"

namespace platform::gl {

// One glyph as a baked font knows it: pen advance, the box around the pen (y up from the
// baseline) and where it sits in the atlas.
struct UiGlyph {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool visible = false;  // false for spaces and empty glyphs
};

class UiGlyphSource {
public:
    virtual ~UiGlyphSource() = default;
    // Null when the font has no glyph for `cp` (the layout then tries '?').
    virtual const UiGlyph* Find(char32_t cp) const = 0;
    virtual float Kerning(char32_t /*left*/, char32_t /*right*/) const { return 0; }
    virtual float ascent() const = 0;   // above the baseline, positive
    virtual float descent() const = 0;  // below the baseline, negative
};

struct UiTextStyle {
    float size = 40;  // pixels
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool verticalOverflow = true;
};

struct UiLaidGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct UiTextLine {
    std::uint32_t firstGlyph = 0;  // into glyphs()
    std::uint32_t glyphCount = 0;
    float width = 0;  // without trailing spaces
    float x = 0;      // left end of the line
    float baseline = 0;
};

// Turns UTF-8 into code points; malformed bytes become U+FFFD so nothing is silently dropped.
void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);

class UiTextLayout {
public:
    // Lays `utf8` out inside `rect`. Explicit newlines always break; with `wrap` a line breaks at
    // the last space that keeps it inside the rectangle's width, and a word wider than the
    // rectangle breaks between letters. Reuses its buffers: no allocation once warm.
    void Layout(const UiGlyphSource& font, float scale, std::string_view utf8, const UIRect& rect,
                const UiTextStyle& style);

    const std::vector<UiLaidGlyph>& glyphs() const { return m_Glyphs; }
    const std::vector<UiTextLine>& lines() const { return m_Lines; }
    float lineHeight() const { return m_LineHeight; }
    // Where an editing caret goes: after the last character (trailing spaces included).
    Vector2 caret() const { return m_Caret; }
    // The widest line.
    float width() const;

    // Width of one line of text, as Layout would measure it (no wrapping).
    static float Measure(const UiGlyphSource& font, float scale, std::string_view utf8);

private:
    struct Span {
        std::uint32_t begin = 0, end = 0;  // code points [begin, end) drawn on the line
        float width = 0;                   // without trailing spaces
        float fullWidth = 0;               // with them (for the caret)
    };
    const UiGlyph* GlyphFor(const UiGlyphSource& font, char32_t cp) const;
    float Advance(const UiGlyphSource& font, float scale, std::uint32_t i, std::uint32_t lineBegin) const;
    void BreakParagraph(const UiGlyphSource& font, float scale, std::uint32_t begin, std::uint32_t end,
                        float maxWidth);

    std::vector<char32_t> m_Text;
    std::vector<Span> m_Spans;
    std::vector<UiLaidGlyph> m_Glyphs;
    std::vector<UiTextLine> m_Lines;
    float m_LineHeight = 0;
    Vector2 m_Caret{0, 0};
};

}  // namespace platform::gl
