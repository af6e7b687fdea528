// Checks the picture of the settings popup: the card and its title, the three volume sliders
// (full, as a new profile takes the mixer's 0 dB), the two comfort switches, the erase button and
// "Done", each where the popup's layout puts it. Positions are the layout's own canvas units (a
// 1080 x 1920 portrait reference scaled to fit the window); colours are told apart by hue and
// brightness, since the panels are shaded.
//
//     check_settings_shot FILE.png
//
// Exit 0 when every check passes; otherwise 1, with one line per check on stdout either way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/Texture2D.h"

namespace {

using platform::Color32;
using platform::Texture2D;

struct Hsv {
    float h, s, v;
};

Hsv ToHsv(Color32 c) {
    const float r = c.r, g = c.g, b = c.b;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float d = mx - mn;
    float h = 0;
    if (d > 0) {
        if (mx == r) h = 60 * std::fmod((g - b) / d, 6.0f);
        else if (mx == g) h = 60 * ((b - r) / d + 2);
        else h = 60 * ((r - g) / d + 4);
    }
    if (h < 0) h += 360;
    return {h, mx > 0 ? d / mx : 0, mx};
}

bool HotPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 5) && x.s > 0.4f && x.v > 170; }
bool Light(Color32 c) { const Hsv x = ToHsv(c); return x.v > 222 && x.s < 0.14f; }  // white or cream
bool White(Color32 c) { return c.r > 228 && c.g > 228 && c.b > 228; }
bool Brown(Color32 c) { const Hsv x = ToHsv(c); return x.h > 8 && x.h < 38 && x.s > 0.35f && x.v < 160; }
bool Orange(Color32 c) { const Hsv x = ToHsv(c); return x.h > 18 && x.h < 46 && x.s > 0.4f && x.v > 185; }
bool Mint(Color32 c) { const Hsv x = ToHsv(c); return x.h > 130 && x.h < 165 && x.s > 0.25f && x.v > 180; }
bool Blue(Color32 c) { const Hsv x = ToHsv(c); return x.h > 185 && x.h < 218 && x.s > 0.28f && x.v > 190; }

// A rectangle of the panel in canvas units: x from its left edge, y down from its top.
struct Rect {
    float x0, y0, x1, y1;
};

struct Layout {
    float scale = 1, left = 0, top = 0;
    // The canvas fits the 1080 x 1920 reference inside the window; the card is 960 x 1560 at its centre.
    explicit Layout(const Texture2D& image) {
        scale = std::min(image.width() / 1080.0f, image.height() / 1920.0f);
        left = image.width() * 0.5f - 480 * scale;
        top = image.height() * 0.5f - 780 * scale;
    }
};

float Fraction(const Texture2D& image, const Layout& l, const Rect& r, const std::function<bool(Color32)>& matches) {
    const int x0 = static_cast<int>(l.left + r.x0 * l.scale), x1 = static_cast<int>(l.left + r.x1 * l.scale);
    const int y0 = static_cast<int>(l.top + r.y0 * l.scale), y1 = static_cast<int>(l.top + r.y1 * l.scale);
    long hit = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
            ++all;
            hit += matches(image.GetPixel(x, y)) ? 1 : 0;
        }
    return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.0f;
}

struct Check {
    const char* what;
    Rect rect;
    bool (*matches)(Color32);
    float atLeast;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_settings_shot FILE.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Texture2D image;
    std::string error;
    if (bytes.empty() || !Texture2D::DecodeFromPNG(bytes, image, error)) {
        std::printf("FAIL can't read %s %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("picture %s: %d x %d\n", argv[1], image.width(), image.height());
    const Layout layout(image);

    // Slider rows are 150 high from 270, 430 and 590 below the card's top, the bar 40 high near
    // each row's bottom; the switches sit at the right of the comfort rows from 850 and 990.
    const Check checks[] = {
        {"card's light fill", {24, 600, 60, 1000}, Light, 0.8f},
        {"title \"Settings\" drawn", {100, 44, 860, 184}, Brown, 0.05f},
        {"slider labels drawn", {80, 270, 500, 334}, Brown, 0.04f},
        {"master volume bar, full", {100, 362, 740, 390}, HotPink, 0.6f},
        {"music volume bar, full", {100, 522, 740, 550}, Blue, 0.6f},
        {"sound-effect volume bar, full", {100, 682, 740, 710}, Mint, 0.6f},
        {"\"Reduce motion\" switch", {700, 872, 860, 948}, Blue, 0.4f},
        {"\"Reduce motion\" label", {80, 856, 560, 920}, Brown, 0.04f},
        {"\"High contrast\" switch", {700, 1012, 860, 1088}, Blue, 0.4f},
        {"\"Erase data\" button", {220, 1215, 740, 1305}, Orange, 0.4f},
        {"\"Erase data\" label", {220, 1215, 740, 1305}, Brown, 0.02f},
        {"\"Done\" button", {160, 1365, 800, 1495}, HotPink, 0.5f},
        {"\"Done\" label", {160, 1365, 800, 1495}, White, 0.015f},
    };
    bool ok = true;
    for (const Check& c : checks) {
        const float f = Fraction(image, layout, c.rect, c.matches);
        const bool pass = f >= c.atLeast;
        ok = ok && pass;
        std::printf("%s %s: %.3f (at least %.3f)\n", pass ? "ok  " : "FAIL", c.what, f, c.atLeast);
    }
    return ok ? 0 : 1;
}
