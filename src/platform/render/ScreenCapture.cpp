/*
 * Finds the best available picture of the last frame: the whole screen first, then the backend's
 * own pixels, then a plain black image. Saving to a file goes through the same chain before
 * encoding and writing.
 */
#include "platform/render/ScreenCapture.h"

#include <algorithm>
#include <utility>

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/render/RenderBackend.h"

namespace platform {
namespace {
ScreenCapture::CaptureHook& Hook() {
    static ScreenCapture::CaptureHook hook;
    return hook;
}
}  // namespace

Texture2D ScreenCapture::CaptureScreenshotAsTexture() {
    Texture2D image;
    if (CaptureWholeScreen(image)) return image;
    if (RenderBackend::Active().ReadPixels(image) && !image.empty()) return image;
    Log::Warning("No frame has been drawn yet; the screenshot is blank.");
    // The clamp keeps the blank picture within the sizes a texture may have, so a screen width of
    // 0 still gives an image one pixel wide.
    return Texture2D(std::clamp(Input::screenWidth(), 1, Texture2D::kMaxSide), std::clamp(Input::screenHeight(), 1, Texture2D::kMaxSide),
                 Color32{0, 0, 0, 255});
}

bool ScreenCapture::CaptureScreenshot(const std::filesystem::path& path, std::string& error) {
    const std::vector<std::uint8_t> png = CaptureScreenshotAsTexture().EncodeToPNG(false);
    if (png.empty()) {
        error = "PNG encoding failed";
        return false;
    }
    return Files::WriteAtomic(path, png, &error);
}

bool ScreenCapture::CaptureWholeScreen(Texture2D& out) {
    // Filled separately and moved out only on success, because a hook or backend may have written
    // to it before reporting failure.
    Texture2D image;
    const bool read = Hook() ? Hook()(image) : RenderBackend::Active().ReadScreen(image);
    if (!read || image.empty()) return false;
    out = std::move(image);
    return true;
}

void ScreenCapture::SetCaptureHook(CaptureHook hook) { Hook() = std::move(hook); }

}  // namespace platform
