// Checks the screenshots of the run's screens, each taken by a screen tour of the game scene:
//   --hud     mid-run: the world under the HUD, hearts and currencies top left, the score panel
//             and the pause button top right, with their numbers drawn in them, a running
//             power-up's icon with its time bar, and the equipped power-up's button;
//   --pause   the pause menu: the world dimmed, the HUD hidden, the panel with its title and the
//             Resume and Quit buttons, each with its label;
//   --hud-portrait  the same on a phone-shaped window held upright;
//   --revive  the revive popup: the panel with its title, the candies owned, the candy, video and
//             give-up buttons, each with its label.
// The canvas keeps the portrait layout's height on a landscape window, so on any 16:9 picture the
// panels sit at the same fractions. Colours are told apart by hue and brightness.
//
//     check_run_screens --hud|--hud-portrait|--pause|--revive FILE.png
//
// Exit 0 when every check passes; otherwise 1, with one line per check on stdout either way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ShotSupport.h"
#include "platform/render/Texture2D.h"

namespace {

using namespace shot;

// The run screen's palette.
bool SkyBlue(Color32 c) {
    const Hsv x = ToHsv(c);
    return x.h > 185 && x.h < 235 && x.s > 0.08f && c.b > c.r + 10 && x.v > 150;
}
bool HotPink(Color32 c) {  // score panel, pause and resume buttons, live hearts
    const Hsv x = ToHsv(c);
    return (x.h > 320 || x.h < 5) && x.s > 0.45f && x.v > 190;
}
bool Purple(Color32 c) {  // the candy revive
    const Hsv x = ToHsv(c);
    return x.h > 255 && x.h < 290 && x.s > 0.45f && x.v > 150;
}
bool Mint(Color32 c) {  // the video revive
    const Hsv x = ToHsv(c);
    return x.h > 140 && x.h < 175 && x.s > 0.4f && x.v > 120;
}
bool Beige(Color32 c) {  // quiet buttons: quit, no thanks, the candies owned
    const Hsv x = ToHsv(c);
    return x.h > 15 && x.h < 40 && x.s > 0.1f && x.s < 0.32f && x.v > 215;
}
bool Cream(Color32 c) {  // panel faces
    const Hsv x = ToHsv(c);
    return x.v > 225 && x.s < 0.12f;
}
bool White(Color32 c) {  // labels on coloured buttons
    const Hsv x = ToHsv(c);
    return x.v > 235 && x.s < 0.05f;
}
bool Chocolate(Color32 c) {  // labels on cream and beige
    const Hsv x = ToHsv(c);
    return x.h > 5 && x.h < 45 && x.s > 0.35f && x.v < 150;
}
bool Dark(Color32 c) { return ToHsv(c).v < 140; }

const Check kHud[] = {
    {"sky above the track", {0.30f, 0.01f, 0.55f, 0.08f}, SkyBlue, 0.5f},
    {"live hearts at the top left", {0.012f, 0.025f, 0.09f, 0.065f}, HotPink, 0.15f},
    {"currency panel below the hearts", {0.02f, 0.09f, 0.10f, 0.20f}, Cream, 0.35f},
    {"currency numbers in the panel", {0.035f, 0.09f, 0.10f, 0.20f}, Chocolate, 0.02f},
    {"score panel at the top right", {0.83f, 0.025f, 0.95f, 0.075f}, HotPink, 0.5f},
    {"score digits in the panel", {0.83f, 0.025f, 0.95f, 0.075f}, White, 0.03f},
    {"distance pill below the score", {0.87f, 0.09f, 0.95f, 0.13f}, Cream, 0.4f},
    {"distance digits in the pill", {0.87f, 0.09f, 0.95f, 0.13f}, Chocolate, 0.03f},
    {"pause button at the top right", {0.96f, 0.025f, 0.988f, 0.075f}, HotPink, 0.35f},
    {"pause bars on the button", {0.96f, 0.025f, 0.988f, 0.075f}, White, 0.04f},
    // The tour starts a magnet: its icon and time bar join the column under the currencies.
    {"running power-up's pill", {0.015f, 0.24f, 0.09f, 0.28f}, Cream, 0.3f},
    {"running power-up's time bar", {0.045f, 0.245f, 0.09f, 0.275f}, HotPink, 0.15f},
    // ... and carries one in reserve: the equipped power-up's button.
    {"equipped power-up's button rim", {0.93f, 0.86f, 0.99f, 0.965f}, HotPink, 0.04f},
    {"equipped power-up's button face", {0.95f, 0.864f, 0.968f, 0.88f}, Cream, 0.5f},
    {"equipped power-up's icon on it", {0.948f, 0.883f, 0.97f, 0.939f}, Purple, 0.3f},
};

// The same screen on a phone held upright (720 x 1280): the panels keep to the top corners,
// side by side without overlapping.
const Check kHudPortrait[] = {
    {"live hearts at the top left", {0.04f, 0.025f, 0.20f, 0.06f}, HotPink, 0.15f},
    {"currency panel below the hearts", {0.05f, 0.09f, 0.30f, 0.20f}, Cream, 0.35f},
    {"currency numbers in the panel", {0.10f, 0.09f, 0.30f, 0.20f}, Chocolate, 0.02f},
    {"score panel at the top right", {0.55f, 0.025f, 0.83f, 0.075f}, HotPink, 0.5f},
    {"score digits in the panel", {0.55f, 0.025f, 0.83f, 0.075f}, White, 0.03f},
    {"pause button in the corner", {0.875f, 0.025f, 0.965f, 0.075f}, HotPink, 0.35f},
    {"pause bars on the button", {0.875f, 0.025f, 0.965f, 0.075f}, White, 0.04f},
    {"the gap between the hearts and the score", {0.47f, 0.025f, 0.50f, 0.06f}, HotPink, 0, 0.05f},
};

// The pause menu over a dimmed world, the run screen hidden.
const Check kPause[] = {
    {"the world dimmed behind the menu", {0.02f, 0.20f, 0.30f, 0.80f}, Dark, 0.7f},
    {"no sky left undimmed", {0.30f, 0.01f, 0.55f, 0.08f}, SkyBlue, 0, 0.05f},
    {"the run screen hidden", {0.83f, 0.025f, 0.95f, 0.075f}, HotPink, 0, 0.05f},
    {"panel face", {0.40f, 0.33f, 0.60f, 0.42f}, Cream, 0.4f},
    {"title on the panel", {0.42f, 0.33f, 0.58f, 0.42f}, Chocolate, 0.05f},
    {"Resume button", {0.44f, 0.465f, 0.56f, 0.52f}, HotPink, 0.5f},
    {"Resume label", {0.44f, 0.465f, 0.56f, 0.52f}, White, 0.04f},
    {"Quit button", {0.44f, 0.57f, 0.56f, 0.625f}, Beige, 0.4f},
    {"Quit label", {0.44f, 0.57f, 0.56f, 0.625f}, Chocolate, 0.04f},
};

// The revive popup: three candies owned or more, so the candy revive is usable.
const Check kRevive[] = {
    {"the world dimmed behind the popup", {0.02f, 0.30f, 0.30f, 0.80f}, Dark, 0.6f},
    {"panel face", {0.40f, 0.25f, 0.60f, 0.33f}, Cream, 0.4f},
    {"title on the panel", {0.40f, 0.25f, 0.60f, 0.33f}, Chocolate, 0.08f},
    {"candies owned", {0.43f, 0.38f, 0.57f, 0.425f}, Beige, 0.3f},
    {"candies owned: label", {0.43f, 0.38f, 0.50f, 0.425f}, Chocolate, 0.04f},
    {"candies owned: count", {0.53f, 0.38f, 0.58f, 0.425f}, Purple, 0.04f},
    {"candy revive button", {0.42f, 0.485f, 0.58f, 0.54f}, Purple, 0.45f},
    {"candy revive label", {0.42f, 0.485f, 0.55f, 0.54f}, White, 0.04f},
    {"video revive button", {0.42f, 0.585f, 0.58f, 0.64f}, Mint, 0.45f},
    {"video revive label", {0.42f, 0.585f, 0.58f, 0.64f}, White, 0.04f},
    {"give-up button", {0.44f, 0.68f, 0.56f, 0.725f}, Beige, 0.4f},
    {"give-up label", {0.44f, 0.68f, 0.56f, 0.725f}, Chocolate, 0.04f},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check_run_screens --hud|--hud-portrait|--pause|--revive FILE.png\n");
        return 2;
    }
    const std::string mode = argv[1];
    std::span<const Check> checks;
    if (mode == "--hud") checks = kHud;
    else if (mode == "--hud-portrait") checks = kHudPortrait;
    else if (mode == "--pause") checks = kPause;
    else if (mode == "--revive") checks = kRevive;
    else {
        std::fprintf(stderr, "unknown screen %s\n", argv[1]);
        return 2;
    }
    Texture2D image;
    if (!Load(argv[2], image)) return 1;
    const std::size_t colours = DistinctColours(image);
    bool ok = colours >= 60;
    std::printf("%s: not blank (%zu distinct colours, want >= 60)\n", ok ? "ok" : "FAIL", colours);
    ok = RunChecks(image, checks) && ok;
    return ok ? 0 : 1;
}
