// Checks the picture of the game-over screen: the panel, its title and score, the run's three
// currencies, the small high-score table with the run's row and its name field, and the buttons,
// each where the screen's layout puts it and each with its label drawn. Positions are the layout's
// own canvas units (a 1080 x 1920 portrait reference scaled to fit the window), so any window size
// works; colours are told apart by hue and brightness, since the panels are shaded.
//
//     check_gameover_shot FILE.png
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
bool Gold(Color32 c) { const Hsv x = ToHsv(c); return x.h > 36 && x.h < 58 && x.s > 0.45f && x.v > 140; }
bool Orange(Color32 c) { const Hsv x = ToHsv(c); return x.h > 18 && x.h < 46 && x.s > 0.4f && x.v > 185; }
bool Blue(Color32 c) { const Hsv x = ToHsv(c); return x.h > 185 && x.h < 218 && x.s > 0.28f && x.v > 190; }
bool Lilac(Color32 c) { const Hsv x = ToHsv(c); return x.h > 240 && x.h < 280 && x.s > 0.22f && x.v > 190; }

using Rect = shot::PanelRect;

// The panel is 1000 x 1800 at the canvas's centre.
struct Layout : shot::PanelLayout {
    explicit Layout(const Texture2D& image) : PanelLayout(image, 1000, 1800) {}
};

using Check = shot::PanelCheck;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_gameover_shot FILE.png\n");
        return 2;
    }
    Texture2D image;
    if (!shot::Load(argv[1], image)) return 1;
    const Layout layout(image);

    // The small table: rows 96 high, 12 apart, from 852 below the panel's top; the preview's run
    // ranks third among its four sample scores.
    const float row = 852, step = 108;
    const Check checks[] = {
        {"panel's light fill", {34, 620, 60, 1200}, Light, 0.8f},
        {"title \"Game over\" drawn", {100, 44, 900, 194}, Brown, 0.05f},
        {"score bubble", {170, 210, 830, 400}, HotPink, 0.4f},
        {"score digits in the bubble", {170, 260, 830, 400}, White, 0.04f},
        {"sprinkles pill", {60, 440, 330, 610}, Light, 0.5f},
        {"sprinkles count drawn", {60, 440, 330, 560}, Brown, 0.015f},
        {"candies pill", {365, 440, 635, 610}, Light, 0.5f},
        {"candies count drawn", {365, 440, 635, 560}, Brown, 0.006f},
        {"stars pill", {670, 440, 940, 610}, Light, 0.5f},
        {"stars count drawn", {670, 440, 940, 560}, Brown, 0.006f},
        {"first list row", {70, row + 8, 930, row + 88}, Brown, 0.5f},
        {"first row's gold text", {70, row + 8, 930, row + 88}, Gold, 0.02f},
        {"the run's row in the third place", {70, row + 2 * step + 8, 930, row + 2 * step + 88}, HotPink, 0.2f},
        {"the run's name field", {200, row + 2 * step + 20, 600, row + 2 * step + 76}, Light, 0.5f},
        {"the run's score in its row", {690, row + 2 * step + 20, 920, row + 2 * step + 76}, White, 0.06f},
        {"\"Roll again!\" button", {150, 1340, 850, 1474}, HotPink, 0.5f},
        {"\"Roll again!\" label", {150, 1340, 850, 1474}, White, 0.05f},
        {"\"Menu\" button", {60, 1518, 330, 1606}, Orange, 0.4f},
        {"\"Menu\" label", {60, 1518, 330, 1606}, White, 0.03f},
        {"\"Top 10\" button", {365, 1518, 635, 1606}, Blue, 0.4f},
        {"\"Top 10\" label", {365, 1518, 635, 1606}, White, 0.03f},
        {"\"Missions\" button", {670, 1518, 940, 1606}, Lilac, 0.4f},
        {"\"Missions\" label", {670, 1518, 940, 1606}, White, 0.03f},
        {"\"Shop\" button", {213, 1646, 483, 1730}, Orange, 0.4f},
        {"\"Shop\" label", {213, 1646, 483, 1730}, White, 0.03f},
        {"\"Fryer\" button", {517, 1646, 787, 1730}, Orange, 0.4f},
        {"\"Fryer\" label", {517, 1646, 787, 1730}, White, 0.03f},
    };
    bool ok = shot::RunPanelChecks(image, layout, checks);
    return ok ? 0 : 1;
}
