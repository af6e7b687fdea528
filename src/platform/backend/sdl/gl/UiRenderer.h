#pragma once
// The windowed client's UI pass: after the world, the scene's UI draw list and the advert
// overlay are painted in one batched 2D pass (one vertex buffer, a draw call per texture or
// clip change). Text comes from stb_truetype atlases of a fontconfig face. No GL header here.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/sdl/FrameRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/UISystem.h"

namespace platform::gl {

// Supplies pictures for sprite keys. Null for a key without one: the renderer then draws a
// tile for it. The renderer uploads each picture once and keeps it for the run, so a provider
// must keep returning the same picture for a key.
class UiSpriteProvider {
public:
    virtual ~UiSpriteProvider() = default;
    virtual const Texture2D* FindSprite(std::string_view key) = 0;
};

// Pictures from PNG files in one folder: key "icons/donut.png" (as content names its icons) is
// <folder>/icons/donut.png, and key "icons/star" is <folder>/icons/star.png. Keys that could leave
// the folder (absolute, "..", backslashes) are refused; every key is read once.
class UiFolderSpriteProvider final : public UiSpriteProvider {
public:
    explicit UiFolderSpriteProvider(std::string folder);
    const Texture2D* FindSprite(std::string_view key) override;
    static bool IsSafeKey(std::string_view key);

private:
    struct Entry {
        std::string key;
        bool found = false;
        Texture2D image;
    };
    std::string m_Folder;
    std::vector<std::unique_ptr<Entry>> m_Entries;
};

class UiRenderer final : public FrameRenderer {
public:
    UiRenderer();
    ~UiRenderer() override;

    bool Init(std::string& error) override;
    void Render(Scene& scene, int drawableWidth, int drawableHeight) override;
    const RenderStats& stats() const override;
    // Paints the scene's UI and the advert card as Render does, for a capture of the whole screen:
    // no touch reaches the advert card and this frame's stats stay those of the real frame.
    void DrawScreen(Scene& scene, int drawableWidth, int drawableHeight);
    const char* name() const override { return "ui"; }
    void Shutdown() override;

    void SetSpriteProvider(std::shared_ptr<UiSpriteProvider> provider);
    UiSpriteProvider* spriteProvider() const;

    // Paints `items` (UI pixels × pixelScale = target pixels) into the bound framebuffer.
    void Draw(const std::vector<UIDrawItem>& items, float pixelScale, int targetWidth, int targetHeight);
    // Paints `items` into an offscreen framebuffer and reads it back (tools and tests). Needs
    // Init and a current context.
    bool DrawToImage(const std::vector<UIDrawItem>& items, int width, int height, Texture2D& out, std::string& error);

private:
    void DrawScene(Scene& scene, int drawableWidth, int drawableHeight);

    struct Impl;
    std::unique_ptr<Impl> m;
};

std::unique_ptr<UiRenderer> CreateUiRenderer();

}  // namespace platform::gl
