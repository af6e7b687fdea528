/*
 * Reads the bound framebuffer into an upright, opaque picture and writes pictures as PNG files.
 * Failure shows as an empty texture, which WritePng turns into an error message.
 */
#include "platform/backend/sdl/Screenshot.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace platform {

Texture2D CaptureFramebuffer(int w, int h) {
    Texture2D image(w, h);
    if (image.empty()) return image;
    std::vector<std::uint8_t> rows(image.pixels().size());
    // Rows come without padding, as the stride below expects; the setting stays in the context
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // An error still pending from an earlier GL call also lands here and discards the picture.
    if (glGetError() != GL_NO_ERROR) return Texture2D();

    // GL rows start at the bottom; the back buffer's alpha means nothing on screen.
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    std::uint8_t* out = image.pixels().data();
    // For h = 3, output row 0 comes from GL row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * stride, rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride);
    for (std::size_t i = 3; i < image.pixels().size(); i += 4) out[i] = 255;
    return image;
}

bool WritePng(const std::string& path, const Texture2D& image, std::string& error) {
    if (image.empty()) {
        error = "no picture could be read back from the window";
        return false;
    }
    const std::vector<std::uint8_t> png = image.EncodeToPNG(false);
    if (png.empty()) {
        error = "PNG encoding failed";
        return false;
    }
    return Files::WriteAtomic(path, png, &error);
}

}  // namespace platform
