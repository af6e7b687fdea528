#pragma once
// A picture in memory: RGBA, 8 bits a channel, the top row first. Screenshots come as one, and
// PNG files go in and out through it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
};

class Texture2D {
public:
    // Beyond this a side is refused: no screen or sprite of ours comes near it, and a hostile
    // PNG header could otherwise ask for gigabytes.
    static constexpr int kMaxSide = 8192;

    Texture2D() = default;
    // A picture filled with one colour; sides outside 1..kMaxSide give an empty image.
    Texture2D(int width, int height, Color32 fill = {});

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    bool empty() const { return m_Width == 0 || m_Height == 0; }
    const std::vector<std::uint8_t>& pixels() const { return m_Pixels; }
    std::vector<std::uint8_t>& pixels() { return m_Pixels; }

    // Out-of-range reads give transparent black; out-of-range writes do nothing.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    void Fill(Color32 c);
    void FillRow(int y, Color32 c);

    // PNG bytes (RGB when `withAlpha` is false, as screenshots are shared); empty on failure.
    std::vector<std::uint8_t> EncodeToPNG(bool withAlpha = true) const;
    // Decodes a PNG into RGBA. On failure `out` is untouched and `error` says why.
    static bool DecodeFromPNG(std::span<const std::uint8_t> bytes, Texture2D& out, std::string& error);

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::uint8_t> m_Pixels;
};

}  // namespace platform
