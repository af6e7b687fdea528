#pragma once
// Private to the SDL backend. Reading back the frame that was just drawn and keeping it as PNG.
#include <string>

#include "platform/render/Texture2D.h"

namespace platform {

// The current GL read framebuffer (the back buffer before the swap) as an opaque picture, top
// row first; empty when the read failed.
Texture2D CaptureFramebuffer(int drawableWidth, int drawableHeight);

// As RGB PNG, written beside the target and renamed over it, so a failed write leaves no broken file.
bool WritePng(const std::string& path, const Texture2D& image, std::string& error);

}  // namespace platform
