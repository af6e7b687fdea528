// Checks the picture of the shop over the menu (the preview's purse: 250 sprinkles): the card and
// its title, the balances, the four tabs, the power-up rows with their buy buttons, the third
// row's price turned red with its button greyed (it costs 300), and "Close". Positions are the
// card's own canvas units (a 1080 x 1920 portrait reference scaled to fit the window).
//
//     check_shop_shot FILE.png
//
// Exit 0 when every check passes; otherwise 1, with one line per check on stdout either way.
#include <cstdio>

#include "ShotSupport.h"
#include "platform/render/Texture2D.h"

namespace {

using platform::Color32;
using platform::Texture2D;
using shot::Hsv;
using shot::ToHsv;

bool HotPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 5) && x.s > 0.4f && x.v > 170; }
bool FadedPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 10) && x.s > 0.15f && x.v > 120; }
bool Light(Color32 c) { const Hsv x = ToHsv(c); return x.v > 222 && x.s < 0.14f; }  // white or cream
bool White(Color32 c) { return c.r > 228 && c.g > 228 && c.b > 228; }
bool Brown(Color32 c) { const Hsv x = ToHsv(c); return x.h > 8 && x.h < 38 && x.s > 0.35f && x.v < 160; }
bool Orange(Color32 c) { const Hsv x = ToHsv(c); return x.h > 18 && x.h < 46 && x.s > 0.3f && x.v > 185; }
bool Mint(Color32 c) { const Hsv x = ToHsv(c); return x.h > 130 && x.h < 165 && x.s > 0.25f && x.v > 150; }
bool Grape(Color32 c) { const Hsv x = ToHsv(c); return x.h > 255 && x.h < 285 && x.s > 0.4f && x.v > 170; }
bool Red(Color32 c) { return c.r > 180 && c.g < 70 && c.b < 70; }
bool Black(Color32 c) { return c.r < 60 && c.g < 60 && c.b < 60; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_shop_shot FILE.png\n");
        return 2;
    }
    Texture2D image;
    if (!shot::Load(argv[1], image)) return 1;
    // The card is 1000 x 1780 at the canvas's centre; the list starts 470 below its top, rows are
    // 250 high with 18 between them, and each row's buy button sits at its bottom right.
    const shot::PanelLayout layout(image, 1000, 1780);
    const shot::PanelCheck checks[] = {
        {"card's light fill", {16, 480, 36, 1500}, Light, 0.8f},
        {"title \"Shop\" drawn", {300, 50, 700, 170}, Brown, 0.05f},
        {"sprinkle balance drawn", {180, 215, 320, 275}, Brown, 0.05f},
        {"power-ups tab", {170, 365, 300, 425}, Orange, 0.4f},
        {"donuts tab", {400, 365, 530, 425}, HotPink, 0.4f},
        {"icings tab", {630, 365, 760, 425}, Grape, 0.4f},
        {"kitchens tab", {860, 365, 960, 425}, Mint, 0.4f},
        {"first row's white card", {300, 660, 600, 700}, Light, 0.6f},
        {"first row's name drawn", {300, 490, 600, 550}, Brown, 0.04f},
        {"first row's price in black", {775, 490, 880, 535}, Black, 0.03f},
        {"first row's buy button", {690, 610, 920, 670}, HotPink, 0.5f},
        {"second row's buy button", {690, 878, 920, 938}, HotPink, 0.5f},
        {"third row's price in red", {775, 1026, 880, 1071}, Red, 0.03f},
        {"third row's button greyed", {690, 1146, 920, 1206}, FadedPink, 0.5f},
        {"\"Close\" button", {260, 1590, 740, 1690}, HotPink, 0.5f},
        {"\"Close\" label", {260, 1590, 740, 1690}, White, 0.015f},
    };
    const bool ok = shot::RunPanelChecks(image, layout, checks);
    // A disabled button is tinted, not the same hot pink as one that can be tapped.
    const float hot = shot::PanelFraction(image, layout, {690, 1146, 920, 1206}, HotPink);
    const bool greyed = hot < 0.3f;
    std::printf("%s third row's button not hot pink: %.3f (at most 0.300)\n", greyed ? "ok  " : "FAIL", hot);
    return ok && greyed ? 0 : 1;
}
