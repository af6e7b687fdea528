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

#include "ShotSupport.h"
#include "platform/render/Texture2D.h"

namespace {

using platform::Color32;
using platform::Texture2D;
using shot::Hsv;
using shot::ToHsv;


bool HotPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 5) && x.s > 0.4f && x.v > 170; }
bool Light(Color32 c) { const Hsv x = ToHsv(c); return x.v > 222 && x.s < 0.14f; }  // white or cream
bool White(Color32 c) { return c.r > 228 && c.g > 228 && c.b > 228; }
bool Brown(Color32 c) { const Hsv x = ToHsv(c); return x.h > 8 && x.h < 38 && x.s > 0.35f && x.v < 160; }
bool Orange(Color32 c) { const Hsv x = ToHsv(c); return x.h > 18 && x.h < 46 && x.s > 0.4f && x.v > 185; }
bool Mint(Color32 c) { const Hsv x = ToHsv(c); return x.h > 130 && x.h < 165 && x.s > 0.25f && x.v > 180; }
bool Blue(Color32 c) { const Hsv x = ToHsv(c); return x.h > 185 && x.h < 218 && x.s > 0.28f && x.v > 190; }

using Rect = shot::PanelRect;

// The panel is 960 x 1560 at the canvas's centre.
struct Layout : shot::PanelLayout {
    explicit Layout(const Texture2D& image) : PanelLayout(image, 960, 1560) {}
};

using Check = shot::PanelCheck;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_settings_shot FILE.png\n");
        return 2;
    }
    Texture2D image;
    if (!shot::Load(argv[1], image)) return 1;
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
    bool ok = shot::RunPanelChecks(image, layout, checks);
    return ok ? 0 : 1;
}
