/*
 * Checks how UiBatch gathers quads into draw commands and how UiPainter turns UI items into those
 * quads. Everything runs on the CPU: fake fonts stand in for real faces, and the tests read back
 * commands, vertices and counts instead of pixels. A test calls Begin with the surface size, adds
 * quads or paints items, then inspects the batch. Calling Begin again starts a new frame in the
 * same batch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/gl/UiBatch.h"
#include "platform/backend/sdl/gl/UiPainter.h"

using namespace platform;
using namespace platform::gl;

namespace {

// Answers each character with the same visible glyph, so a label's quad count is simply its number
// of characters and nothing depends on a font file.
class OneGlyphFont final : public UiGlyphSource {
public:
    OneGlyphFont() {
        m_Glyph.advance = 10;
        m_Glyph.x1 = m_Glyph.y1 = 8;
        m_Glyph.visible = true;
    }
    const UiGlyph* Find(char32_t) const override { return &m_Glyph; }
    float ascent() const override { return 8; }
    float descent() const override { return -2; }

private:
    UiGlyph m_Glyph;
};

// Regular and bold text live in different atlases, as with a real pair of faces.
class FakeFonts final : public UiFontSet {
public:
    // The texture key differs only by weight, so mixing regular and bold text forces a texture
    // change while the glyph itself stays the same. A scale of 1 keeps glyph sizes as given.
    const UiGlyphSource* Glyphs(std::string_view, bool bold, float, float& scale, UiTextureKey& texture) override {
        scale = 1;
        texture = kUiAtlasKeyBase + (bold ? 1 : 0);
        return &font;
    }
    bool HasGlyph(std::string_view, bool, char32_t) override { return true; }
    OneGlyphFont font;
};

// A radius above zero also brings a shadow quad when painted, so tests that count quads pass 0
// unless they want it. The default clip is the whole 1000 by 1000 surface those tests use.
UIDrawItem Panel(UIRect rect, float radius, UIRect clip = {0, 0, 1000, 1000}) {
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Image;
    item.rect = rect;
    item.clip = clip;
    item.cornerRadius = radius;
    item.color = {0.9f, 0.4f, 0.6f, 1};
    return item;
}

UIDrawItem Label(UIRect rect, std::string text, bool bold = false, UIRect clip = {0, 0, 1000, 1000}) {
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Text;
    item.rect = rect;
    item.clip = clip;
    item.text = std::move(text);
    item.fontSize = 10;
    item.bold = bold;
    return item;
}

UiQuad Quad(UIRect rect, UiTextureKey texture = kUiNoTexture) {
    UiQuad q;
    q.rect = rect;
    q.texture = texture;
    return q;
}

}  // namespace

TEST(GlUiBatch, SharesACommandUntilTheTextureOrClipMustChange) {
    UiBatch batch;
    batch.Begin(800, 600);
    batch.Add(Quad({0, 0, 10, 10}));
    batch.Add(Quad({20, 0, 10, 10}, 7));  // the solid command adopts the first texture
    batch.Add(Quad({40, 0, 10, 10}));     // solids draw with any texture bound
    batch.Add(Quad({60, 0, 10, 10}, 7));
    ASSERT_EQ(batch.commands().size(), 1u);
    EXPECT_EQ(batch.commands()[0].texture, 7u);
    // Four quads at six indices each make 24.
    EXPECT_EQ(batch.commands()[0].indexCount, 24u);

    batch.Add(Quad({80, 0, 10, 10}, 8));  // another texture
    batch.SetClip({0, 0, 100, 100});
    batch.Add(Quad({0, 0, 10, 10}, 8));  // same texture, new clip
    batch.SetClip({0, 0, 800, 600});
    batch.Add(Quad({0, 0, 10, 10}, 8));  // back to the first clip: order is kept, so a new command
    // One shared command, one for texture 8, one for the smaller clip and one for the return to
    // the full clip. The last starts at index 36: 24 from the first command, then 6 and 6.
    ASSERT_EQ(batch.commands().size(), 4u);
    EXPECT_EQ(batch.commands()[1].texture, 8u);
    EXPECT_EQ(batch.commands()[2].scissor, (UiScissor{0, 0, 100, 100}));
    EXPECT_EQ(batch.commands()[3].firstIndex, 36u);
    EXPECT_EQ(batch.quadCount(), 7u);
}

TEST(GlUiBatch, DropsWhatTheClipHidesAndRoundsScissorsOutward) {
    UiBatch batch;
    batch.Begin(800, 600);
    // The clip spans x 100.4 to 199.6 and y 50.6 to 70.6. Rounding the low edges down and the high
    // edges up gives 100 to 200 and 50 to 71, hence a scissor 100 wide and 21 high.
    batch.SetClip({100.4f, 50.6f, 99.2f, 20});
    // Setting a clip opens no command by itself; one appears with the first quad that is kept.
    EXPECT_EQ(batch.commands().size(), 0u);
    batch.Add(Quad({300, 50, 10, 10}));  // right of the clip
    batch.Add(Quad({0, 0, 0, 10}));      // no area
    EXPECT_EQ(batch.quadCount(), 0u);
    batch.Add(Quad({150, 60, 10, 10}));
    ASSERT_EQ(batch.commands().size(), 1u);
    EXPECT_EQ(batch.commands()[0].scissor, (UiScissor{100, 50, 100, 21}));
    // A clip larger than the surface is cut to it, so the scissor has no negative origin.
    EXPECT_EQ(ScissorFor({-50, -50, 2000, 2000}, 800, 600), (UiScissor{0, 0, 800, 600}));
}

TEST(GlUiBatch, AFrameOfPanelsAndOneFontIsOneDrawCall) {
    std::vector<UIDrawItem> items;
    for (int i = 0; i < 40; ++i) {
        // Odd panels are rounded and even ones square, which gives the 20 shadows counted below.
        items.push_back(Panel({static_cast<float>(i * 20), 100, 18, 40}, i % 2 ? 8.0f : 0.0f));
        items.push_back(Label({static_cast<float>(i * 20), 100, 18, 40}, "Go"));
    }
    UiPainter painter;
    FakeFonts fonts;
    UiBatch batch;
    batch.Begin(1000, 1000);
    painter.Paint(items, 1, fonts, nullptr, batch);
    ASSERT_EQ(batch.commands().size(), 1u);
    EXPECT_EQ(batch.commands()[0].texture, kUiAtlasKeyBase);
    // Rounded panels carry a shadow quad; every label two glyphs.
    EXPECT_EQ(batch.quadCount(), 40u + 20u + 80u);

    // A second face means a second texture: a switch per change, never per quad.
    items.push_back(Label({0, 0, 100, 20}, "Bold", true));
    // This panel is solid, so it joins the bold text's command and the total stays at two.
    items.push_back(Panel({0, 0, 10, 10}, 0));
    batch.Begin(1000, 1000);
    painter.Paint(items, 1, fonts, nullptr, batch);
    EXPECT_EQ(batch.commands().size(), 2u);
}

TEST(GlUiBatch, AScrollListsClipSplitsTheBatchAndCullsHiddenRows) {
    const UIRect list{0, 0, 200, 100};
    std::vector<UIDrawItem> items = {Panel({0, 0, 1000, 1000}, 0)};
    // The list ends at y 100. The row at 90 spans 90 to 118 and still shows in part, while the row
    // at 120 and those after it are dropped before they cost any quads.
    for (int row = 0; row < 10; ++row) items.push_back(Panel({0, row * 30.0f, 200, 28}, 0, list));
    items.push_back(Label({0, 900, 200, 50}, "Title"));
    UiPainter painter;
    FakeFonts fonts;
    UiBatch batch;
    batch.Begin(1000, 1000);
    painter.Paint(items, 1, fonts, nullptr, batch);
    // The background, the list's clip, and the title back under the full clip: three commands,
    // because painting order has to be kept.
    ASSERT_EQ(batch.commands().size(), 3u);
    EXPECT_EQ(batch.commands()[1].scissor, (UiScissor{0, 0, 200, 100}));
    EXPECT_EQ(batch.commands()[1].indexCount, 4u * 6u);  // rows at 0, 30, 60, 90 reach into view
}

TEST(GlUiBatch, PaintingScalesUiPixelsToTheDrawable) {
    std::vector<UIDrawItem> items = {Panel({10, 20, 30, 40}, 0, {0, 0, 100, 100})};
    UiPainter painter;
    FakeFonts fonts;
    UiBatch batch;
    batch.Begin(400, 400);
    // At a scale of 2 the panel from (10, 20) to (40, 60) becomes (20, 40) to (80, 120), and its
    // clip grows from 100 to 200 in the same way.
    painter.Paint(items, 2, fonts, nullptr, batch);
    ASSERT_EQ(batch.vertices().size(), 4u);
    EXPECT_FLOAT_EQ(batch.vertices()[0].x, 20);
    EXPECT_FLOAT_EQ(batch.vertices()[2].y, 120);
    EXPECT_EQ(batch.commands()[0].scissor, (UiScissor{0, 0, 200, 200}));
}

TEST(GlUiBatch, SpritesWithoutPicturesBecomeTilesAndIconsGetALabel) {
    std::string label;
    const auto all = [](char32_t) { return true; };
    const auto none = [](char32_t) { return false; };
    const struct {
        const char* key;
        bool symbols;
        const char* expected;
    } cases[] = {
        {"icons/star", true, "\xE2\x98\x85"}, {"Icon_Pause", false, "II"}, {"icon:magnet", true, "M"},
        {"UI/IconHeart", false, "<3"},        {"icons/42", true, "4"},     {"icons/__", true, "?"},
    };
    // A known name gives a symbol if the font has it, or plain characters such as "II" and "<3" if
    // not. Other names fall back to their first letter or digit, in upper case, and a name with
    // neither gives "?".
    for (const auto& c : cases) {
        if (c.symbols)
            IconLabel(c.key, all, label);
        else
            IconLabel(c.key, none, label);
        EXPECT_EQ(label, c.expected) << c.key;
        EXPECT_TRUE(IsIconKey(c.key)) << c.key;
    }
    EXPECT_FALSE(IsIconKey("panel_rounded"));
    EXPECT_EQ(IconTileColor("icons/star"), IconTileColor("ICONS/STAR"));

    UIDrawItem tile = Panel({0, 0, 100, 50}, 0);
    tile.sprite = "icons/star";
    UiPainter painter;
    FakeFonts fonts;
    UiBatch batch;
    batch.Begin(200, 200);
    painter.Paint({tile}, 1, fonts, nullptr, batch);
    // Shadow, square tile (centred in the wide rect) and the star glyph.
    ASSERT_EQ(batch.quadCount(), 3u);
    // The 50 pixel square is centred in a width of 100, so it runs from 25 to 75. Vertices 0 to 3
    // belong to the shadow, which is why the tile starts at 4.
    EXPECT_FLOAT_EQ(batch.vertices()[4].x, 25);
    EXPECT_FLOAT_EQ(batch.vertices()[5].x, 75);
}
