// Checks the screenshots the gui tests take. The showcase: a real picture (not blank), the sky at
// the top, the track in the lower half, the donut's dough and icing near the lower centre, and
// the title drawn inside its panel. A run: not blank, the sky at the top, the light track under
// the donut, the donut's dough near the lower centre, and a world that moved since an earlier
// picture of the same run. Regions are fractions of the picture, so any 16:9 window size works;
// colours are told apart by hue and brightness, since lighting and fog shift them.
//
//     check_screenshot FILE.png
//     check_screenshot --run FILE.png EARLIER.png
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
#include <cstdlib>
#include <string>
#include <vector>

#include "ShotSupport.h"
#include "platform/render/Texture2D.h"

namespace {

using namespace shot;

// The colour families the scene is painted in.
bool SkyBlue(Color32 c) {  // the dome is pale near the horizon, so any clear blue counts
    const Hsv x = ToHsv(c);
    return x.h > 185 && x.h < 235 && x.s > 0.08f && c.b > c.r + 10 && x.v > 150;
}
bool GoldenBrown(Color32 c) {  // the donut's dough
    const Hsv x = ToHsv(c);
    return x.h > 18 && x.h < 42 && x.s > 0.45f && x.v > 110;
}
bool IcingPink(Color32 c) {  // strawberry icing: a strong pink, far more saturated than the tiles
    const Hsv x = ToHsv(c);
    return (x.h > 315 || x.h < 5) && x.s > 0.42f && x.v > 150;
}
bool PinkTile(Color32 c) {
    const Hsv x = ToHsv(c);
    return (x.h > 325 || x.h < 5) && x.s > 0.18f && x.s < 0.42f && x.v > 180;
}
bool CreamTile(Color32 c) {
    const Hsv x = ToHsv(c);
    return x.h > 25 && x.h < 65 && x.s > 0.04f && x.s < 0.3f && x.v > 200;
}
bool TitleText(Color32 c) {  // chocolate lettering
    const Hsv x = ToHsv(c);
    return x.h > 5 && x.h < 45 && x.s > 0.35f && x.v < 150;
}
bool LightTrack(Color32 c) {  // the worktop's pale tiles and lanes
    const Hsv x = ToHsv(c);
    return x.v > 215 && x.s < 0.3f;
}
bool PanelCream(Color32 c) {
    const Hsv x = ToHsv(c);
    return x.v > 225 && x.s < 0.12f;
}

bool NotBlank(const Texture2D& image) {
    const std::size_t colours = DistinctColours(image);
    const bool varied = colours >= 60;
    std::printf("%s: not blank (%zu distinct colours, want >= 60)\n", varied ? "ok" : "FAIL", colours);
    return varied;
}

// Pixels that changed by more than a little in some channel, as a fraction of the picture.
float FractionChanged(const Texture2D& a, const Texture2D& b) {
    long long changed = 0, total = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            ++total;
            changed += (std::abs(p.r - q.r) > 24 || std::abs(p.g - q.g) > 24 || std::abs(p.b - q.b) > 24) ? 1 : 0;
        }
    return total ? static_cast<float>(changed) / static_cast<float>(total) : 0;
}

int CheckRun(const char* file, const char* earlierFile) {
    Texture2D image, earlier;
    if (!Load(file, image) || !Load(earlierFile, earlier)) return 1;
    bool ok = NotBlank(image);
    const Check checks[] = {
        {"sky at the top left", {0.02f, 0.01f, 0.25f, 0.08f}, SkyBlue, 0.6f},
        {"sky at the top right", {0.75f, 0.01f, 0.98f, 0.08f}, SkyBlue, 0.6f},
        // Beside the donut rather than below it: at a segment's end the ground below the donut can
        // be the kitchen floor past the last tile.
        {"light track beside the donut", {0.36f, 0.70f, 0.46f, 0.80f}, LightTrack, 0.3f},
    };
    ok = RunChecks(image, checks) && ok;
    // The donut: its dough, or, while it blinks after a hit (whitened, as pale as the tiles), the
    // blob shadow it always casts under itself. A windowed run keeps real time, so whether frame
    // 300 falls in a blink depends on the machine.
    const float dough = FractionMatching(image, {0.44f, 0.58f, 0.56f, 0.86f}, GoldenBrown);
    const float shadow = FractionMatching(image, {0.46f, 0.80f, 0.54f, 0.86f}, TitleText);
    const bool donut = dough >= 0.12f || shadow >= 0.25f;
    std::printf("%s: the donut near the lower centre (dough %.1f%%, want >= 12%%; or its blob shadow %.1f%%, "
                "want >= 25%%)\n",
                donut ? "ok" : "FAIL", dough * 100, shadow * 100);
    ok = donut && ok;
    const bool sameSize = image.width() == earlier.width() && image.height() == earlier.height();
    const float changed = sameSize ? FractionChanged(image, earlier) : 0;
    // The track is mostly even tiles, so a moving world changes only a few percent of the pixels;
    // a stopped one changes none.
    const bool moved = sameSize && changed >= 0.02f;
    std::printf("%s: the world moved since the earlier picture (%.1f%% of the pixels changed, want >= 2%%)\n",
                moved ? "ok" : "FAIL", changed * 100);
    return ok && moved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--run") return CheckRun(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_screenshot FILE.png | check_screenshot --run FILE.png EARLIER.png\n");
        return 2;
    }
    Texture2D image;
    if (!Load(argv[1], image)) return 1;
    bool ok = NotBlank(image);

    const Check checks[] = {
        // The corners of the top band: the title panel sits in its middle.
        {"sky at the top left", {0.02f, 0.01f, 0.25f, 0.10f}, SkyBlue, 0.6f},
        {"sky at the top right", {0.75f, 0.01f, 0.98f, 0.10f}, SkyBlue, 0.6f},
        // Both colours of the checkered lanes, so a flat cream (the fog, an empty frame) fails.
        {"track's pink tiles in the lower half", {0.30f, 0.80f, 0.70f, 0.99f}, PinkTile, 0.15f},
        {"track's cream tiles in the lower half", {0.30f, 0.80f, 0.70f, 0.99f}, CreamTile, 0.15f},
        {"donut dough near the lower centre", {0.43f, 0.54f, 0.57f, 0.80f}, GoldenBrown, 0.04f},
        {"donut icing near the lower centre", {0.43f, 0.54f, 0.57f, 0.80f}, IcingPink, 0.02f},
        {"title panel drawn", {0.40f, 0.04f, 0.60f, 0.14f}, PanelCream, 0.2f},
        {"title text drawn in the panel", {0.38f, 0.04f, 0.62f, 0.14f}, TitleText, 0.03f},
    };
    ok = RunChecks(image, checks) && ok;
    return ok ? 0 : 1;
}
