#pragma once
// Screenshots of the last frame the active backend drew.
#include <filesystem>
#include <string>

#include "platform/render/Texture2D.h"

namespace platform {

class ScreenCapture {
public:
    // The whole screen as RGBA (alpha 255). Before any frame has been drawn the picture is black
    // at the screen's size, with a warning, so a caller never has to handle "no picture".
    static Texture2D CaptureScreenshotAsTexture();
    // Captures and writes a PNG (RGB) atomically; false with `error` on failure.
    static bool CaptureScreenshot(const std::filesystem::path& path, std::string& error);
};

}  // namespace platform
