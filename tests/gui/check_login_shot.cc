// Checks the picture of the daily login popup: the panel and its title, the streak's day bubble
// and gauge, the day dots (the days taken, today's, the days to come), the today and tomorrow
// cards with their figures, the weekly calendar with exactly one slot marked as today's (which slot
// depends on the weekday the test runs), the doubling offer's caption and the take button.
// Positions are the layout's canvas units (a 1080 x 1920 portrait reference scaled to fit the
// window; the panel is 1000 x 1560 at its centre).
//
//     check_login_shot FILE.png
//
// Exit 0 when every check passes; otherwise 1, with one line per check on stdout either way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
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


bool HotPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 5) && x.s > 0.5f && x.v > 170; }
bool SoftPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 10) && x.s > 0.15f && x.s < 0.45f && x.v > 200; }
bool Beige(Color32 c) { const Hsv x = ToHsv(c); return x.h > 10 && x.h < 45 && x.s > 0.08f && x.s < 0.3f && x.v > 200; }
bool Light(Color32 c) { const Hsv x = ToHsv(c); return x.v > 215 && x.s < 0.14f; }
bool White(Color32 c) { return c.r > 228 && c.g > 228 && c.b > 228; }
bool Brown(Color32 c) { const Hsv x = ToHsv(c); return x.h > 8 && x.h < 38 && x.s > 0.35f && x.v < 160; }
bool DarkGreen(Color32 c) { const Hsv x = ToHsv(c); return x.h > 120 && x.h < 170 && x.s > 0.35f && x.v < 140; }

using Rect = shot::PanelRect;

// The panel is 1000 x 1560 at the canvas's centre.
struct Layout : shot::PanelLayout {
    explicit Layout(const Texture2D& image) : PanelLayout(image, 1000, 1560) {}
};

float Fraction(const Texture2D& image, const Layout& l, const Rect& r, const std::function<bool(Color32)>& matches) {
    return shot::PanelFraction(image, l, r, matches);
}

using Check = shot::PanelCheck;

// The top band of a streak dot (above its number): dots are 74 wide, 86 apart, in two rows of ten.
Rect DotTop(int day) {
    const int row = (day - 1) / 10, col = (day - 1) % 10;
    const float cx = 500 - 387 + col * 86.0f, top = 170 + 190 + row * 88.0f;
    return {cx - 16, top + 5, cx + 16, top + 17};
}

// A band at the left of a calendar slot (beside its icon): slots are 116 wide, 126 apart.
Rect SlotBand(int slot) {
    const float cx = 500 - 378 + (slot - 1) * 126.0f;
    return {cx - 52, 952 + 40, cx - 34, 952 + 108};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_login_shot FILE.png\n");
        return 2;
    }
    Texture2D image;
    if (!shot::Load(argv[1], image)) return 1;
    const Layout layout(image);

    // The preview is a streak of 13 days before today: today is day 14.
    std::vector<Check> checks = {
        {"panel's light fill", {26, 600, 50, 1100}, Light, 0.8f},
        {"title \"Daily treats\" drawn", {100, 40, 900, 166}, Brown, 0.05f},
        {"day bubble", {300, 176, 700, 274}, HotPink, 0.45f},
        {"day bubble's label", {300, 176, 700, 274}, White, 0.05f},
        {"gauge filled to day 14", {80, 305, 600, 330}, HotPink, 0.6f},
        {"gauge's empty rest", {700, 305, 920, 330}, Beige, 0.6f},
        {"day 1 taken", DotTop(1), SoftPink, 0.5f},
        {"day 13 taken", DotTop(13), SoftPink, 0.5f},
        {"day 14 is today", DotTop(14), HotPink, 0.5f},
        {"day 15 to come", DotTop(15), Beige, 0.5f},
        {"day 20 to come", DotTop(20), Beige, 0.5f},
        {"today card", {66, 620, 108, 830}, Light, 0.8f},
        {"tomorrow card", {516, 620, 558, 830}, Light, 0.8f},
        {"today's figures", {215, 612, 455, 834}, Brown, 0.02f},
        {"tomorrow's figures", {665, 612, 905, 834}, Brown, 0.02f},
        {"calendar title", {300, 880, 700, 944}, Brown, 0.04f},
        {"doubling offer's caption", {180, 1170, 820, 1280}, DarkGreen, 0.02f},
        {"take button", {200, 1330, 800, 1480}, HotPink, 0.5f},
        {"take button's label", {200, 1330, 800, 1480}, White, 0.025f},
    };

    bool ok = shot::RunPanelChecks(image, layout, checks);

    // The calendar: exactly one slot is today's; the slots before it are taken, the ones after it
    // keep their plain look.
    int today = 0, hot = 0;
    for (int slot = 1; slot <= 7; ++slot)
        if (Fraction(image, layout, SlotBand(slot), HotPink) >= 0.5f) {
            ++hot;
            today = slot;
        }
    const bool oneToday = hot == 1;
    ok = ok && oneToday;
    std::printf("%s exactly one calendar slot marked today: %d (slot %d)\n", oneToday ? "ok  " : "FAIL", hot, today);
    for (int slot = 1; oneToday && slot <= 7; ++slot) {
        if (slot == today) continue;
        const bool taken = slot < today;
        const float f = Fraction(image, layout, SlotBand(slot), taken ? SoftPink : Light);
        const bool pass = f >= 0.5f;
        ok = ok && pass;
        std::printf("%s calendar slot %d %s: %.3f (at least 0.500)\n", pass ? "ok  " : "FAIL", slot,
                    taken ? "taken" : "to come", f);
    }
    return ok ? 0 : 1;
}
