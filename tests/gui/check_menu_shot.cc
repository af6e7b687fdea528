// Checks the picture of the menu at the desktop window's 1280 x 720 (the screenshot tests' size):
// with --menu the returning player's front screen - the donut on its cake stand in front of the
// kitchen, the big "Roll!" at the bottom, the balances at the top left and the run energy at the
// top right; with --difficulty the difficulty panel over it, one coloured row per preset, the
// suggested one framed, and its button; with --fryer the fryer's upgrade panel for the magnet over
// it: the header with the level badge, the property rows with their Upgrade buttons, and "Done". Regions are fractions of the picture (y from the top);
// colours are told apart by hue and brightness, since the world is lit and the panels shaded.
//
//     check_menu_shot --menu|--difficulty|--fryer FILE.png
//
// Exit 0 when every check passes; otherwise 1, with one line per check on stdout either way.
#include <cstdio>
#include <span>
#include <string_view>

#include "ShotSupport.h"
#include "platform/render/Texture2D.h"

namespace {

using platform::Color32;
using shot::Check;
using shot::Hsv;
using shot::ToHsv;

bool HotPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 5) && x.s > 0.4f && x.v > 170; }
bool Light(Color32 c) { const Hsv x = ToHsv(c); return x.v > 215 && x.s < 0.16f; }
bool White(Color32 c) { return c.r > 228 && c.g > 228 && c.b > 228; }
bool Brown(Color32 c) { const Hsv x = ToHsv(c); return x.h > 8 && x.h < 40 && x.s > 0.35f && x.v < 170; }
// The donut's baked crust and its icing: saturated warm colours, unlike the pale kitchen wall.
bool Bake(Color32 c) { const Hsv x = ToHsv(c); return (x.h < 45 || x.h > 320) && x.s > 0.4f && x.v > 90; }
bool Mint(Color32 c) { const Hsv x = ToHsv(c); return x.h > 130 && x.h < 170 && x.s > 0.35f && x.v > 140; }
bool Grape(Color32 c) { const Hsv x = ToHsv(c); return x.h > 255 && x.h < 285 && x.s > 0.4f && x.v > 170; }
bool Blue(Color32 c) { const Hsv x = ToHsv(c); return x.h > 185 && x.h < 215 && x.s > 0.3f && x.v > 190; }

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "--menu" && mode != "--difficulty" && mode != "--fryer") {
        std::fprintf(stderr, "usage: check_menu_shot --menu|--difficulty|--fryer FILE.png\n");
        return 2;
    }
    platform::Texture2D image;
    if (!shot::Load(argv[2], image)) return 1;

    const Check menuChecks[] = {
        {"\"Roll!\" button", {0.41f, 0.87f, 0.59f, 0.95f}, HotPink, 0.5f},
        {"\"Roll!\" label", {0.45f, 0.88f, 0.55f, 0.94f}, White, 0.03f},
        {"the donut on its stand", {0.46f, 0.24f, 0.54f, 0.5f}, Bake, 0.25f},
        {"balances at the top left", {0.01f, 0.02f, 0.24f, 0.075f}, Light, 0.3f},
        {"balance figures drawn", {0.03f, 0.025f, 0.24f, 0.07f}, Brown, 0.02f},
        {"run energy at the top right", {0.88f, 0.095f, 0.985f, 0.155f}, Light, 0.3f},
    };
    const Check difficultyChecks[] = {
        {"card's light fill", {0.37f, 0.16f, 0.63f, 0.22f}, Light, 0.6f},
        {"title drawn", {0.38f, 0.16f, 0.62f, 0.21f}, Brown, 0.04f},
        {"Easy row's badge", {0.39f, 0.29f, 0.445f, 0.38f}, Mint, 0.5f},
        {"Normal row's badge", {0.39f, 0.45f, 0.445f, 0.54f}, Blue, 0.5f},
        {"Hard row's badge", {0.39f, 0.60f, 0.445f, 0.70f}, HotPink, 0.5f},
        {"the suggested row framed", {0.374f, 0.42f, 0.38f, 0.56f}, HotPink, 0.5f},
        {"the Easy row unframed", {0.374f, 0.28f, 0.38f, 0.40f}, HotPink, 0, 0.2f},
        {"\"Let's roll!\" button", {0.43f, 0.765f, 0.57f, 0.825f}, HotPink, 0.5f},
    };
    const Check fryerChecks[] = {
        {"panel's light fill", {0.38f, 0.30f, 0.52f, 0.80f}, Light, 0.5f},
        {"header title drawn", {0.43f, 0.11f, 0.52f, 0.16f}, Brown, 0.08f},
        {"level badge", {0.58f, 0.115f, 0.625f, 0.15f}, Grape, 0.4f},
        {"first row's Upgrade button", {0.55f, 0.295f, 0.615f, 0.33f}, HotPink, 0.5f},
        {"second row's Upgrade button", {0.55f, 0.455f, 0.615f, 0.49f}, HotPink, 0.5f},
        {"\"Done\" button", {0.44f, 0.865f, 0.56f, 0.91f}, Mint, 0.5f},
    };
    const std::span<const Check> checks = mode == "--menu"         ? std::span<const Check>(menuChecks)
                                          : mode == "--difficulty" ? std::span<const Check>(difficultyChecks)
                                                                   : std::span<const Check>(fryerChecks);
    const bool ok = shot::RunChecks(image, checks);
    return ok ? 0 : 1;
}
