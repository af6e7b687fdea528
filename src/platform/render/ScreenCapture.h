#pragma once
// Screenshots of the last frame the active backend drew.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/render/Texture2D.h"

namespace platform {

class ScreenCapture {
public:
    // Stands in for a window's picture (tests): fills `out` and says whether there was one.
    using CaptureHook = std::function<bool(Texture2D& out)>;

    // The whole screen as RGBA (alpha 255). Before any frame has been drawn the picture is black
    // at the screen's size, with a warning, so a caller never has to handle "no picture".
    static Texture2D CaptureScreenshotAsTexture();
    // Captures and writes a PNG (RGB) atomically; false with `error` on failure.
    static bool CaptureScreenshot(const std::filesystem::path& path, std::string& error);

    // The screen exactly as the player sees it, world and UI, for a picture that leaves the game.
    // False, with `out` untouched, where no backend shows the screen: headless, the software
    // preview knows only the sky, and a share of that would be a lie about what was on screen.
    static bool CaptureWholeScreen(Texture2D& out);
    // While set, CaptureWholeScreen asks the hook instead of the backend; an empty hook clears it.
    static void SetCaptureHook(CaptureHook hook);
};

}  // namespace platform
