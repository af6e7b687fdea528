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

bool HotPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 5) && x.s > 0.5f && x.v > 170; }
bool SoftPink(Color32 c) { const Hsv x = ToHsv(c); return (x.h > 320 || x.h < 10) && x.s > 0.15f && x.s < 0.45f && x.v > 200; }
bool Beige(Color32 c) { const Hsv x = ToHsv(c); return x.h > 10 && x.h < 45 && x.s > 0.08f && x.s < 0.3f && x.v > 200; }
bool Light(Color32 c) { const Hsv x = ToHsv(c); return x.v > 215 && x.s < 0.14f; }
bool White(Color32 c) { return c.r > 228 && c.g > 228 && c.b > 228; }
bool Brown(Color32 c) { const Hsv x = ToHsv(c); return x.h > 8 && x.h < 38 && x.s > 0.35f && x.v < 160; }
bool DarkGreen(Color32 c) { const Hsv x = ToHsv(c); return x.h > 120 && x.h < 170 && x.s > 0.35f && x.v < 140; }

struct Rect {
    float x0, y0, x1, y1;
};

struct Layout {
    float scale = 1, left = 0, top = 0;
    explicit Layout(const Texture2D& image) {
        scale = std::min(image.width() / 1080.0f, image.height() / 1920.0f);
        left = image.width() * 0.5f - 500 * scale;
        top = image.height() * 0.5f - 780 * scale;
    }
};

float Fraction(const Texture2D& image, const Layout& l, const Rect& r, bool (*matches)(Color32)) {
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
    std::string what;
    Rect rect;
    bool (*matches)(Color32);
    float atLeast;
};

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

    bool ok = true;
    for (const Check& c : checks) {
        const float f = Fraction(image, layout, c.rect, c.matches);
        const bool pass = f >= c.atLeast;
        ok = ok && pass;
        std::printf("%s %s: %.3f (at least %.3f)\n", pass ? "ok  " : "FAIL", c.what.c_str(), f, c.atLeast);
    }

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
