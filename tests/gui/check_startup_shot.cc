// Checks the picture of the start-up screen on a first start: the agreement popup's card over the
// dimmed screen, its heading, its text and its two buttons (Accept in mint, Refuse in grape), each
// where the layout puts them. Positions are the layout's canvas units (the 1080 x 1920 portrait
// reference scaled to fit the window) relative to the 900 x 1040 card at the centre.
//
//     check_startup_shot FILE.png
//
// Exit 0 when every check passes; otherwise 1, with one line per check on stdout either way.
#include <cstdio>

#include "ShotSupport.h"
#include "platform/render/Texture2D.h"

namespace {

using platform::Color32;
using shot::Hsv;
using shot::ToHsv;

bool HotPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 5) && x.s > 0.4f && x.v > 170; }
bool Light(Color32 c) { const Hsv x = ToHsv(c); return x.v > 222 && x.s < 0.14f; }
bool White(Color32 c) { return c.r > 228 && c.g > 228 && c.b > 228; }
bool Brown(Color32 c) { const Hsv x = ToHsv(c); return x.h > 8 && x.h < 38 && x.s > 0.35f && x.v < 160; }
bool Mint(Color32 c) { const Hsv x = ToHsv(c); return x.h > 130 && x.h < 165 && x.s > 0.25f && x.v > 160; }
bool Grape(Color32 c) { const Hsv x = ToHsv(c); return x.h > 255 && x.h < 290 && x.s > 0.4f && x.v > 170; }
bool Dimmed(Color32 c) { return ToHsv(c).v < 150; }

struct Layout : shot::PanelLayout {
    explicit Layout(const platform::Texture2D& image) : PanelLayout(image, 900, 1040) {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_startup_shot FILE.png\n");
        return 2;
    }
    platform::Texture2D image;
    if (!shot::Load(argv[1], image)) return 1;
    const Layout layout(image);
    const shot::PanelCheck checks[] = {
        {"the screen behind the popup is dimmed", {-120, 100, -40, 940}, Dimmed, 0.9f},
        {"card's light fill", {40, 220, 110, 640}, Light, 0.8f},
        {"heading drawn", {100, 80, 800, 190}, HotPink, 0.08f},
        {"agreement text drawn", {90, 210, 810, 640}, Brown, 0.03f},
        {"\"Accept\" button", {160, 670, 740, 790}, Mint, 0.5f},
        {"\"Accept\" label", {160, 670, 740, 790}, White, 0.02f},
        {"\"Refuse\" button", {270, 840, 630, 940}, Grape, 0.5f},
        {"\"Refuse\" label", {270, 840, 630, 940}, White, 0.02f},
    };
    return shot::RunPanelChecks(image, layout, checks) ? 0 : 1;
}
