/*
 * Keeps a picture as one flat byte array, reads and writes it pixel by pixel, and passes it to and
 * from PNG through the stb coders. The array holds width * height * 4 bytes, or none for an empty
 * image; the constructor and the decoder set the sides and the bytes together to keep it so. The
 * encoder checks that size again before it hands raw pointers to stb, because pixels() lets a
 * caller resize the array.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Private (static) copies of the stb coders, so another part of the engine may keep its own.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// Equal to kMaxSide, so stb turns down an oversized header before it allocates the pixels; the
// size check in DecodeFromPNG runs only after decoding. Change the two together.
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/Log.h"

namespace platform {
namespace {
std::uint8_t ToByte(float v) {
    // Comes before the clamp because std::clamp lets NaN through, and NaN has no meaningful byte
    // value. It also sends positive infinity to 0, not 255.
    if (!std::isfinite(v)) return 0;
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128, where a plain cast would give 127.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Copied at once, because stb frees its own buffer after the callback returns.
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Texture2D::Texture2D(int width, int height, Color32 fill) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return;
    m_Width = width;
    m_Height = height;
    m_Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    Fill(fill);
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return {0, 0, 0, 0};
    // In a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. An x of 4 would land on the
    // next row, which is why x is checked by itself above.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(x)) * 4;
    return {m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2], m_Pixels[i + 3]};
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(x)) * 4;
    m_Pixels[i] = c.r;
    m_Pixels[i + 1] = c.g;
    m_Pixels[i + 2] = c.b;
    m_Pixels[i + 3] = c.a;
}

void Texture2D::Fill(Color32 c) {
    // The bound i + 3 keeps to whole pixels and skips the loop for an empty array.
    for (std::size_t i = 0; i + 3 < m_Pixels.size(); i += 4) {
        m_Pixels[i] = c.r;
        m_Pixels[i + 1] = c.g;
        m_Pixels[i + 2] = c.b;
        m_Pixels[i + 3] = c.a;
    }
}

void Texture2D::FillRow(int y, Color32 c) {
    for (int x = 0; x < m_Width; ++x) SetPixel(x, y, c);
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG(bool withAlpha) const {
    std::vector<std::uint8_t> out;
    if (empty() || m_Pixels.size() != static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 4) {
        Log::Error("Cannot encode an empty or malformed image as PNG.");
        return out;
    }
    int ok = 0;
    if (withAlpha) {
        ok = stbi_write_png_to_func(AppendBytes, &out, m_Width, m_Height, 4, m_Pixels.data(), m_Width * 4);
    } else {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 3);
        // The two indices move at different steps: pixel 2 is read from byte 8 and written to byte
        // 6. Alpha is dropped, not blended, so a fully transparent red comes out as solid red.
        for (std::size_t p = 0, q = 0; p < m_Pixels.size(); p += 4, q += 3) {
            rgb[q] = m_Pixels[p];
            rgb[q + 1] = m_Pixels[p + 1];
            rgb[q + 2] = m_Pixels[p + 2];
        }
        ok = stbi_write_png_to_func(AppendBytes, &out, m_Width, m_Height, 3, rgb.data(), m_Width * 3);
    }
    if (!ok) {
        Log::Error("PNG encoding failed.");
        out.clear();
    }
    return out;
}

bool Texture2D::DecodeFromPNG(std::span<const std::uint8_t> bytes, Texture2D& out, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "no PNG data";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so a PNG without alpha
    // gets 255 there; `channels` receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = reason ? std::string("not a readable PNG: ") + reason : "not a readable PNG";
        return false;
    }
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        stbi_image_free(data);
        error = "PNG size out of range";
        return false;
    }
    // Built aside and moved into `out` at the end, after every check has passed.
    Texture2D image;
    image.m_Width = w;
    image.m_Height = h;
    image.m_Pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    out = std::move(image);
    return true;
}

}  // namespace platform
