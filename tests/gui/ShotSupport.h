#pragma once
// What every screenshot checker needs: the picture read from its PNG, colours told apart by hue
// and brightness (lighting, fog and shading shift them), and regions checked for the share of
// their pixels in a colour family, one line printed per check.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Texture2D.h"

namespace shot {

using platform::Color32;
using platform::Texture2D;

struct Hsv {
    float h;  // degrees
    float s;  // 0..1
    float v;  // 0..255
};

inline Hsv ToHsv(Color32 c) {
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

struct Region {
    float x0, y0, x1, y1;  // fractions, y from the top
};

struct Check {
    const char* what;
    Region region;
    std::function<bool(Color32)> matches;
    float minFraction;  // of the region's pixels
    float maxFraction = 1.01f;
};

inline float FractionMatching(const Texture2D& image, const Region& r, const std::function<bool(Color32)>& matches) {
    const int x0 = static_cast<int>(r.x0 * image.width()), x1 = static_cast<int>(r.x1 * image.width());
    const int y0 = static_cast<int>(r.y0 * image.height()), y1 = static_cast<int>(r.y1 * image.height());
    long long hit = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++total;
            hit += matches(image.GetPixel(x, y)) ? 1 : 0;
        }
    return total ? static_cast<float>(hit) / static_cast<float>(total) : 0;
}

// Colours quantised to 4 bits a channel: a blank or one-colour frame has only a handful.
inline std::size_t DistinctColours(const Texture2D& image) {
    std::set<int> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const Color32 c = image.GetPixel(x, y);
            seen.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    return seen.size();
}

inline bool Load(const char* file, Texture2D& image) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::printf("FAIL: the screenshot %s cannot be read\n", file);
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!Texture2D::DecodeFromPNG(bytes, image, error)) {
        std::printf("FAIL: %s is not a PNG we can decode: %s\n", file, error.c_str());
        return false;
    }
    std::printf("picture %s: %d x %d\n", file, image.width(), image.height());
    return true;
}

inline bool RunChecks(const Texture2D& image, std::span<const Check> checks) {
    bool ok = true;
    for (const Check& c : checks) {
        const float f = FractionMatching(image, c.region, c.matches);
        const bool pass = f >= c.minFraction && f <= c.maxFraction;
        if (c.maxFraction <= 1)
            std::printf("%s: %s (%.1f%% of the region, want <= %.1f%%)\n", pass ? "ok" : "FAIL", c.what, f * 100,
                        c.maxFraction * 100);
        else
            std::printf("%s: %s (%.1f%% of the region, want >= %.1f%%)\n", pass ? "ok" : "FAIL", c.what, f * 100,
                        c.minFraction * 100);
        ok = ok && pass;
    }
    return ok;
}

}  // namespace shot

namespace shot {

// A rectangle of a panel in canvas units: x from the panel's left edge, y down from its top.
struct PanelRect {
    float x0, y0, x1, y1;
};

// The screens are laid out on a 1080 x 1920 portrait canvas scaled to fit the window; a panel of
// the given size sits at its centre.
struct PanelLayout {
    float scale = 1, left = 0, top = 0;
    PanelLayout(const Texture2D& image, float panelWidth, float panelHeight) {
        scale = std::min(image.width() / 1080.0f, image.height() / 1920.0f);
        left = image.width() * 0.5f - panelWidth * 0.5f * scale;
        top = image.height() * 0.5f - panelHeight * 0.5f * scale;
    }
};

inline float PanelFraction(const Texture2D& image, const PanelLayout& l, const PanelRect& r,
                           const std::function<bool(Color32)>& matches) {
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

struct PanelCheck {
    std::string what;
    PanelRect rect;
    bool (*matches)(Color32);
    float atLeast;  // share of the rectangle's pixels
};

inline bool RunPanelChecks(const Texture2D& image, const PanelLayout& layout, std::span<const PanelCheck> checks) {
    bool ok = true;
    for (const PanelCheck& c : checks) {
        const float f = PanelFraction(image, layout, c.rect, c.matches);
        const bool pass = f >= c.atLeast;
        ok = ok && pass;
        std::printf("%s %s: %.3f (at least %.3f)\n", pass ? "ok  " : "FAIL", c.what.c_str(), f, c.atLeast);
    }
    return ok;
}

}  // namespace shot
