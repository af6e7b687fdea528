/*
 * Checks that an icon key leads to its picture file and that the picture reaches the screen
 * upright and in its own colours. The first test looks only at the sprite provider that the
 * default renderers carry. The other two draw into an image through a real GL context and are
 * skipped when none can be opened. They follow one path: initialise a renderer, give it a folder
 * provider, draw the items to an image, then sample its pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "UiGlContext.h"
#include "platform/backend/sdl/FrameRenderer.h"
#include "platform/backend/sdl/gl/UiRenderer.h"
#include "platform/content/Content.h"
#include "support/EngineTest.h"

using namespace platform;
using namespace platform::gl;

namespace {

const char* const kPowerupIcons[] = {"icons/powerup_magnet.png", "icons/powerup_multiplier.png",
                                     "icons/powerup_invincibility.png", "icons/powerup_extralife.png"};

// The white colour leaves the picture's own colours unchanged, so the tests can compare pixels
// with the file's values.
UIDrawItem Icon(const char* key, UIRect rect, UIRect clip) {
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Image;
    item.sprite = key;
    item.rect = rect;
    item.clip = clip;
    item.color = {1, 1, 1, 1};
    return item;
}

// Compares red, green and blue one by one and ignores alpha. The tolerance leaves room for small
// shifts from filtering and blending.
bool Near(Color32 c, Color32 want, int tolerance = 20) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

// A picture whose four quarters differ, so a flip or a mirror shows.
void WriteQuarters(const std::filesystem::path& file) {
    Texture2D picture(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Row 0 is the top of the picture, so y from 8 up is the lower half.
            const bool right = x >= 8, bottom = y >= 8;
            picture.SetPixel(x, y,
                             !bottom ? (right ? Color32{0, 200, 0, 255} : Color32{220, 0, 0, 255})
                                     : (right ? Color32{240, 220, 0, 255} : Color32{0, 0, 220, 255}));
        }
    // An output stream does not create missing folders, so the icons folder has to exist first.
    std::filesystem::create_directories(file.parent_path());
    const auto png = picture.EncodeToPNG();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the function returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
}

void KeepForALook(const Texture2D& image) {
    // CW_UI_ICON_PNG=/tmp/icons.png keeps the picture for a look by eye.
    const char* dump = std::getenv("CW_UI_ICON_PNG");
    if (!dump) return;
    const auto png = image.EncodeToPNG();
    // A path that cannot be opened is passed over, since the dump is only an aid and must not
    // decide the test.
    if (std::FILE* f = std::fopen(dump, "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
}

class UiIconFixture : public cwtest::EngineTest {};

}  // namespace

TEST_F(UiIconFixture, TheWindowedClientFindsContentIconsByTheirContentKeys) {
    const FrameRendererList renderers = CreateDefaultRenderers();
    // Points into the list above, which owns the renderers and must outlive it. It stays null if
    // no renderer is named "ui" or if that one has another type.
    UiRenderer* ui = nullptr;
    for (const auto& r : renderers)
        if (std::string(r->name()) == "ui") ui = dynamic_cast<UiRenderer*>(r.get());
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->spriteProvider(), nullptr) << "the window's UI draws every sprite as a tile";
    for (const char* key : kPowerupIcons) {
        const Texture2D* picture = ui->spriteProvider()->FindSprite(key);
        ASSERT_NE(picture, nullptr) << key;
        EXPECT_EQ(picture->width(), 96) << key;
        EXPECT_EQ(picture->GetPixel(0, 0).a, 0) << key << ": icons sit on a clear background";
    }
    // Keys include the folder and the extension. An unknown key gives null instead of a substitute
    // picture.
    EXPECT_NE(ui->spriteProvider()->FindSprite("icons/donut.png"), nullptr);
    EXPECT_EQ(ui->spriteProvider()->FindSprite("icons/no_such_icon.png"), nullptr);
}

TEST_F(UiIconFixture, AnIconDrawsAsItsPictureUprightNotAsATile) {
    std::string error;
    if (!uitest::UiGlContext(error)) GTEST_SKIP() << error;
    const std::filesystem::path folder = m_Folders.path() / "sprites";
    WriteQuarters(folder / "icons" / "quarters.png");

    UiRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    // The icon covers 16 to 80 of a 96 pixel square, the same span from either end. A flip would
    // therefore leave the rectangle in place and show only in the colours of the quarters.
    const std::vector<UIDrawItem> items = {Icon("icons/quarters.png", {16, 16, 64, 64}, {0, 0, 96, 96})};
    Texture2D tile;
    // Drawn before a provider is set, to have the plain tile for comparison with the same items
    // and renderer.
    ASSERT_TRUE(renderer.DrawToImage(items, 96, 96, tile, error)) << error;

    renderer.SetSpriteProvider(std::make_shared<UiFolderSpriteProvider>(folder.string()));
    Texture2D picture;
    ASSERT_TRUE(renderer.DrawToImage(items, 96, 96, picture, error)) << error;

    // The picture's top row comes out on top: image rows run top first, UI y runs up.
    EXPECT_TRUE(Near(picture.GetPixel(30, 30), {220, 0, 0, 255}));
    EXPECT_TRUE(Near(picture.GetPixel(66, 30), {0, 200, 0, 255}));
    EXPECT_TRUE(Near(picture.GetPixel(30, 66), {0, 0, 220, 255}));
    EXPECT_TRUE(Near(picture.GetPixel(66, 66), {240, 220, 0, 255}));
    EXPECT_EQ(picture.GetPixel(4, 4).a, 0) << "nothing outside the icon's rectangle";
    // Without the provider the same key was a one-colour tile.
    EXPECT_FALSE(Near(tile.GetPixel(30, 30), {220, 0, 0, 255}) && Near(tile.GetPixel(66, 66), {240, 220, 0, 255}));
    renderer.Shutdown();
}

TEST_F(UiIconFixture, ThePowerupIconsDrawWithTheirOwnColours) {
    std::string error;
    if (!uitest::UiGlContext(error)) GTEST_SKIP() << error;
    UiRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    // The provider looks in the content root, so the keys are the same ones the first test asks
    // for.
    renderer.SetSpriteProvider(std::make_shared<UiFolderSpriteProvider>(Content::Root().string()));

    std::vector<UIDrawItem> items;
    // The icons stand side by side without gaps: icon 2, for example, fills columns 192 to 287,
    // and the counting loop below relies on that.
    for (int i = 0; i < 4; ++i)
        items.push_back(Icon(kPowerupIcons[i], {static_cast<float>(i * 96), 0, 96, 96}, {0, 0, 384, 96}));
    Texture2D image;
    ASSERT_TRUE(renderer.DrawToImage(items, 384, 96, image, error)) << error;
    KeepForALook(image);

    // Magnet cherry, "x2" butter, shield grape, heart strawberry; each on the cream badge.
    const Color32 symbol[] = {{255, 59, 59, 255}, {255, 182, 39, 255}, {142, 92, 255, 255}, {255, 92, 138, 255}};
    for (int i = 0; i < 4; ++i) {
        int own = 0, cream = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = i * 96; x < (i + 1) * 96; ++x) {
                const Color32 c = image.GetPixel(x, y);
                own += Near(c, symbol[i]) ? 1 : 0;
                cream += Near(c, {255, 243, 220, 255}, 8) ? 1 : 0;
            }
        // Each icon has 96 by 96, or 9216, pixels. The limits ask for over 5 percent in the
        // symbol's colour and over 10 percent in cream, which a tile of one colour cannot meet for
        // both.
        EXPECT_GT(own, 500) << kPowerupIcons[i];
        EXPECT_GT(cream, 1000) << kPowerupIcons[i];
    }
    renderer.Shutdown();
}
