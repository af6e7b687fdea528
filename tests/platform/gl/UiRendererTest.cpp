/*
 * Tests the OpenGL UI code at two depths. Font lookup, glyph baking and sprite key rules run
 * without asking for a GL context, while the last test draws into an offscreen image and counts
 * pixels. That test builds its draw list with Item, back to front, hands it to an initialised
 * UiRenderer and reads the resulting Texture2D. Where no context can be made it is skipped, not
 * failed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "UiGlContext.h"
#include "platform/backend/sdl/gl/UiFont.h"
#include "platform/backend/sdl/gl/UiRenderer.h"

using namespace platform;
using namespace platform::gl;

TEST(GlUiFont, FindsAFaceAndBakesLatin1) {
    UiFontFile file;
    ASSERT_TRUE(FindUiFont(true, file)) << "no font: install fonts-dejavu-core";
    EXPECT_TRUE(std::filesystem::exists(file.path)) << file.path;
    UiFontFile none;
    EXPECT_FALSE(FindFontFamily("No Such Family Crumblewick", false, none));

    UiFontLibrary fonts;
    std::string error;
    ASSERT_TRUE(fonts.LoadDefault(error)) << error;
    float scale = 0;
    // Atlases are baked at stepped sizes and scaled when drawn: a request for 30 yields a 32-pixel
    // bake and a scale of 30/32 = 0.9375. Callers have to apply that scale, because the atlas
    // itself does not tell which size was asked for.
    UiGlyphAtlas* atlas = fonts.Atlas({}, false, 30, scale);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pixelSize(), 32);
    EXPECT_FLOAT_EQ(scale, 30.0f / 32.0f);
    for (char32_t cp : {U'A', U'g', char32_t{0xE9}, char32_t{0xDF}}) {
        const UiGlyph* g = atlas->Find(cp);
        ASSERT_NE(g, nullptr) << static_cast<unsigned>(cp);
        EXPECT_TRUE(g->visible);
        EXPECT_GT(g->advance, 0);
    }
    // A space has an entry like a letter but nothing to draw, so drawing code must look at visible
    // and not just at null.
    EXPECT_FALSE(atlas->Find(U' ')->visible);
    EXPECT_GT(atlas->ascent(), 0);
    EXPECT_LT(atlas->descent(), 0);
    EXPECT_GT(UiTextLayout::Measure(*atlas, 1, "WWW"), UiTextLayout::Measure(*atlas, 1, "iii"));
    // Nearby sizes share an atlas; a bigger size gets its own.
    EXPECT_EQ(fonts.Atlas({}, false, 31, scale), atlas);
    EXPECT_NE(fonts.Atlas({}, false, 60, scale), atlas);
    // Three requests made two bakes: 30 and 31 share one, 60 has the other.
    EXPECT_EQ(fonts.atlasCount(), 2u);
    // An unknown family falls back to the default face instead of failing.
    EXPECT_EQ(fonts.Atlas("No Such Family Crumblewick", false, 30, scale), atlas);
}

TEST(GlUiFont, FolderSpritesRefuseKeysThatLeaveTheFolder) {
    // One key for each way out or odd form: empty, absolute, leading or inner "..", backslash,
    // empty segment, "." segment. Dots and spaces inside a name stay allowed, as the good keys
    // show.
    for (const char* bad : {"", "/etc/passwd", "../secret", "icons/../../x", "a\\b", "icons//star", "./x"})
        EXPECT_FALSE(UiFolderSpriteProvider::IsSafeKey(bad)) << bad;
    for (const char* good : {"donut", "icons/star", "Icon Star-2.big"})
        EXPECT_TRUE(UiFolderSpriteProvider::IsSafeKey(good)) << good;
}

namespace {

UIDrawItem Item(UIDrawItem::Kind kind, UIRect rect, Color color) {
    UIDrawItem item;
    item.kind = kind;
    item.rect = rect;
    item.clip = {0, 0, 320, 160};
    item.color = color;
    return item;
}

// Leaves alpha out, so a caller that cares about coverage must test it separately.
bool Near(Color32 c, int r, int g, int b) {
    return std::abs(c.r - r) < 24 && std::abs(c.g - g) < 24 && std::abs(c.b - b) < 24;
}

}  // namespace

TEST(GlUiRender, DrawsARoundedPanelWithTextOffscreen) {
    std::string error;
    if (!uitest::UiGlContext(error)) GTEST_SKIP() << error;

    UiRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    std::vector<UIDrawItem> items;
    UIDrawItem panel = Item(UIDrawItem::Kind::Image, {20, 20, 280, 120}, {0.2f, 0.4f, 0.9f, 1});
    // The corner arc is centred 30 pixels in, at (50, 50). The centre of pixel (21, 21) lies about
    // 40 away from it, outside the radius, so it must stay nearly transparent.
    panel.cornerRadius = 30;
    items.push_back(panel);
    UIDrawItem text = Item(UIDrawItem::Kind::Text, {20, 20, 280, 120}, {1, 1, 1, 1});
    text.text = "Play!";
    text.fontSize = 56;
    text.bold = true;
    items.push_back(text);
    // A label clipped away entirely: none of its pixels may show.
    UIDrawItem hidden = Item(UIDrawItem::Kind::Text, {0, 0, 320, 18}, {1, 1, 1, 1});
    hidden.text = "hidden hidden hidden";
    hidden.fontSize = 16;
    hidden.clip = {0, 0, 0, 0};
    items.push_back(hidden);

    Texture2D image;
    ASSERT_TRUE(renderer.DrawToImage(items, 320, 160, image, error)) << error;
    ASSERT_EQ(image.width(), 320);
    // CW_UI_TEST_PNG=/tmp/ui.png keeps the picture for a look by eye.
    if (const char* dump = std::getenv("CW_UI_TEST_PNG")) {
        const auto png = image.EncodeToPNG();
        if (std::FILE* f = std::fopen(dump, "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }
    // Three items may cost two draws at most, so the clipped label must not add one of its own.
    EXPECT_GE(renderer.stats().drawCalls, 1);
    EXPECT_LE(renderer.stats().drawCalls, 2);

    int white = 0, blue = 0, outside = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 320; ++x) {
            const Color32 c = image.GetPixel(x, y);  // top row first
            // The panel leaves 20 rows free above and below, so this range holds whichever way up
            // the item coordinates run.
            const bool inPanel = x >= 20 && x < 300 && y >= 20 && y < 140;
            if (!inPanel && c.a > 100 && Near(c, 255, 255, 255)) ++outside;
            if (inPanel && Near(c, 255, 255, 255)) ++white;
            // The panel colour is about (51, 102, 230) in bytes; the red limit keeps white glyph
            // pixels out of this count.
            if (inPanel && c.b > 150 && c.r < 120) ++blue;
        }
    }
    EXPECT_GT(white, 400) << "the label's glyphs were not drawn";
    EXPECT_GT(blue, 20000) << "the panel was not drawn";
    // The rounded corner leaves the rectangle's corner clear, while its edge midpoint is solid.
    EXPECT_LT(image.GetPixel(21, 21).a, 40);
    EXPECT_GT(image.GetPixel(160, 22).b, 150);
    EXPECT_EQ(image.GetPixel(160, 22).a, 255);
    EXPECT_EQ(outside, 0) << "text showed outside its clip rectangle";

    renderer.Shutdown();
}
