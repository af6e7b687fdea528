/*
 * Tests text layout and UTF-8 decoding with plain numbers, without a real font or GL. FakeFont
 * gives its glyphs one fixed advance, so expected widths and positions can be worked out by hand.
 * Each layout test sets a UiTextStyle, calls Layout and reads the lines, glyph boxes or caret back
 * from the UiTextLayout. Those objects are reused between calls, so the tests also rely on Layout
 * replacing its earlier result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/gl/UiTextLayout.h"

using namespace platform;
using namespace platform::gl;

namespace {

// Every glyph 10 wide with a 6x8 ink box; "AV" kerns by -2, as real faces tighten that pair.
class FakeFont final : public UiGlyphSource {
public:
    // The space is copied from the ink glyph before its visible flag is cleared, so it advances
    // the pen by the same 10.
    FakeFont() {
        m_Ink.advance = 10;
        m_Ink.x0 = 2, m_Ink.x1 = 8, m_Ink.y0 = 0, m_Ink.y1 = 8;
        m_Ink.visible = true;
        m_Space = m_Ink;
        m_Space.visible = false;
    }
    // Returns pointers into this object, so the font must outlive any use of them. The null for
    // one symbol drives the fallback case; '?' itself resolves to the ink glyph.
    const UiGlyph* Find(char32_t cp) const override {
        if (cp == U' ') return &m_Space;
        if (cp == 0x2605) return nullptr;  // a symbol this face lacks
        return &m_Ink;
    }
    // The order matters: "VA" is not kerned.
    float Kerning(char32_t a, char32_t b) const override { return a == U'A' && b == U'V' ? -2.0f : 0.0f; }
    float ascent() const override { return 8; }
    float descent() const override { return -2; }

private:
    UiGlyph m_Ink, m_Space;
};

std::vector<float> Widths(const UiTextLayout& l) {
    std::vector<float> w;
    for (const auto& line : l.lines()) w.push_back(line.width);
    return w;
}
// Spaces add to a line's width but not to its glyph count: "hello world" is 110 wide with 10
// glyphs.
std::vector<unsigned> Counts(const UiTextLayout& l) {
    std::vector<unsigned> c;
    for (const auto& line : l.lines()) c.push_back(line.glyphCount);
    return c;
}

// The two vectors hold one entry per expected line, so comparing them also checks the number of
// lines.
struct BreakCase {
    const char* name;
    const char* text;
    float width;
    bool wrap;
    std::vector<float> widths;
    std::vector<unsigned> glyphs;
};

}  // namespace

TEST(GlUiTextLayout, BreaksLinesAtSpacesThenBetweenLetters) {
    // Widths follow from 10 per character. At 85, "aa bb cc" takes 80 and "dd" would not fit,
    // giving 80 and 20; at 35, a long word is cut after three letters, as a fourth would need 40.
    // The last literal is split because a hex escape would otherwise swallow the "b" after it.
    const std::vector<BreakCase> cases = {
        {"fits on one line", "hello world", 200, true, {110}, {10}},
        {"breaks at the space", "hello world", 60, true, {50, 50}, {5, 5}},
        {"exact fit stays", "hello", 50, true, {50}, {5}},
        {"spaces at a break are dropped", "ab    cd", 45, true, {20, 20}, {2, 2}},
        {"long word breaks between letters", "abcdefghij", 35, true, {30, 30, 30, 10}, {3, 3, 3, 1}},
        {"newline always breaks", "a\nbc", 500, true, {10, 20}, {1, 2}},
        {"empty line between newlines", "a\n\nb", 500, true, {10, 0, 10}, {1, 0, 1}},
        {"no wrap runs past the width", "hello world", 30, false, {110}, {10}},
        {"trailing spaces do not count", "hi   ", 500, true, {20}, {2}},
        {"several words per line", "aa bb cc dd", 85, true, {80, 20}, {6, 2}},
        {"tab is a space", "a\tb", 500, true, {30}, {2}},
        {"missing glyph draws as ?", "a\xE2\x98\x85" "b", 500, true, {30}, {3}},
    };
    const FakeFont font;
    UiTextLayout layout;
    for (const auto& c : cases) {
        UiTextStyle style;
        style.size = 10;
        style.wrap = c.wrap;
        style.alignment = TextAnchor::UpperLeft;
        layout.Layout(font, 1, c.text, {0, 0, c.width, 500}, style);
        EXPECT_EQ(Widths(layout), c.widths) << c.name;
        EXPECT_EQ(Counts(layout), c.glyphs) << c.name;
    }
}

TEST(GlUiTextLayout, AlignsEachLineAndTheBlockInItsRect) {
    const FakeFont font;
    UiTextLayout layout;
    // Spans x 100 to 400 and y 200 to 320, with y pointing up. The block is 2 x 12 = 24 high, so
    // its top is 320 for upper, 260 + 12 = 272 for middle and 200 + 24 = 224 for lower anchors.
    // The 20-wide first line starts at 100, 250 - 10 = 240 or 400 - 20 = 380.
    const UIRect rect{100, 200, 300, 120};
    struct Case {
        TextAnchor anchor;
        float firstLineX;   // "ab" is 20 wide, "abcd" 40
        float blockTop;     // top of the two-line block (line height 12)
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 100, 320},   {TextAnchor::UpperCenter, 240, 320},  {TextAnchor::UpperRight, 380, 320},
        {TextAnchor::MiddleLeft, 100, 272},  {TextAnchor::MiddleCenter, 240, 272}, {TextAnchor::MiddleRight, 380, 272},
        {TextAnchor::LowerLeft, 100, 224},   {TextAnchor::LowerCenter, 240, 224},  {TextAnchor::LowerRight, 380, 224},
    };
    for (const auto& c : cases) {
        UiTextStyle style;
        style.size = 10;
        style.alignment = c.anchor;
        layout.Layout(font, 1, "ab\nabcd", rect, style);
        ASSERT_EQ(layout.lines().size(), 2u);
        EXPECT_FLOAT_EQ(layout.lineHeight(), 12);
        EXPECT_FLOAT_EQ(layout.lines()[0].x, c.firstLineX) << static_cast<int>(c.anchor);
        // The second line sits by its own width: left edge stays, centre and right move by 10 and 20.
        const float shift = AnchorX(c.anchor) * 20;
        EXPECT_FLOAT_EQ(layout.lines()[1].x, c.firstLineX - shift) << static_cast<int>(c.anchor);
        // Ascent 8 + descent 2 centred in a 12-pixel line: baseline 9 below the line's top.
        EXPECT_FLOAT_EQ(layout.lines()[0].baseline, c.blockTop - 9) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.lines()[1].baseline, c.blockTop - 21) << static_cast<int>(c.anchor);
    }
}

TEST(GlUiTextLayout, PlacesGlyphBoxesScaledFromTheBakedSize) {
    const FakeFont font;
    UiTextLayout layout;
    UiTextStyle style;
    style.size = 20;
    style.alignment = TextAnchor::LowerLeft;
    // The second argument is the scale from baked to drawn units, here 20 / 10 = 2. It applies to
    // advances, kerning and ink boxes alike.
    layout.Layout(font, 2, "AVa", {0, 0, 1000, 100}, style);
    ASSERT_EQ(layout.glyphs().size(), 3u);
    // Pen 0, then 20 - 4 (kerned AV), then 36; ink box x 2..8 scaled by 2.
    EXPECT_FLOAT_EQ(layout.glyphs()[0].x0, 4);
    EXPECT_FLOAT_EQ(layout.glyphs()[1].x0, 20);
    EXPECT_FLOAT_EQ(layout.glyphs()[2].x0, 40);
    EXPECT_FLOAT_EQ(layout.glyphs()[2].x1 - layout.glyphs()[2].x0, 12);
    // The last pen position 36 plus a scaled advance of 20; the width counts advances, not ink.
    EXPECT_FLOAT_EQ(layout.width(), 56);
    EXPECT_FLOAT_EQ(UiTextLayout::Measure(font, 1, "AV"), 18);
    // Across several lines Measure gives the widest: 18 for "AV" against 30 for "abc".
    EXPECT_FLOAT_EQ(UiTextLayout::Measure(font, 1, "AV\nabc"), 30);
}

TEST(GlUiTextLayout, CuttingToTheRectKeepsAtLeastOneLine) {
    const FakeFont font;
    UiTextLayout layout;
    UiTextStyle style;
    style.size = 10;  // 12-pixel lines
    style.verticalOverflow = false;
    // Two lines take 24 of the 30 pixels; a third would need 36 and is dropped whole.
    layout.Layout(font, 1, "a\nb\nc\nd", {0, 0, 100, 30}, style);
    EXPECT_EQ(layout.lines().size(), 2u);
    layout.Layout(font, 1, "a\nb", {0, 0, 100, 5}, style);
    EXPECT_EQ(layout.lines().size(), 1u);
    style.verticalOverflow = true;
    layout.Layout(font, 1, "a\nb\nc\nd", {0, 0, 100, 30}, style);
    EXPECT_EQ(layout.lines().size(), 4u);
}

TEST(GlUiTextLayout, CaretFollowsTypedSpacesAndSitsAlignedWhenEmpty) {
    const FakeFont font;
    UiTextLayout layout;
    UiTextStyle style;
    style.size = 10;
    style.alignment = TextAnchor::MiddleLeft;
    layout.Layout(font, 1, "ab ", {50, 0, 200, 40}, style);
    // The caret counts the trailing space, 50 + 3 x 10 = 80, although such spaces are left out of
    // the line's width. Otherwise it would stand still while a space is typed.
    EXPECT_FLOAT_EQ(layout.caret().x, 80);
    style.alignment = TextAnchor::MiddleCenter;
    layout.Layout(font, 1, "", {50, 0, 200, 40}, style);
    // Empty text still yields one line, which gives the caret a place: the middle of the rect, 50
    // + 200 / 2 = 150.
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_FLOAT_EQ(layout.caret().x, 150);
}

TEST(GlUiTextLayout, DecodesUtf8AndReplacesMalformedBytes) {
    // Reused for all three calls, so DecodeUtf8 has to replace the contents and not append.
    std::vector<char32_t> cps;
    DecodeUtf8("a\xC3\xA9\xE2\x82\xAC", cps);
    EXPECT_EQ(cps, (std::vector<char32_t>{U'a', 0xE9, 0x20AC}));
    DecodeUtf8("\xFF" "b\xC3", cps);  // a stray byte and a cut-off sequence
    EXPECT_EQ(cps, (std::vector<char32_t>{0xFFFD, U'b', 0xFFFD}));
    DecodeUtf8("\xC0\xAF", cps);  // overlong '/'
    // Both bytes collapse into one replacement character, and the '/' they would spell never comes
    // out.
    EXPECT_EQ(cps, (std::vector<char32_t>{0xFFFD}));
}
