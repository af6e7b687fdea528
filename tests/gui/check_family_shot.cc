// Checks the screenshot of an obstacle family's scene: a camera behind the donut on a stretch of
// track with the family's pieces placed on it. The checks hold for any family, so every family scene
// shares this checker: the frame is a real picture (not blank), it is not all sky (the sky stays in
// the top band, the track's tiles fill the bottom), and the lanes in the middle of the picture, from
// a little under the horizon down to the bottom, hold a fair share of colours that are none of the
// backdrop's: not the sky, not the pale or pink tiles, not the fog, not the orange worktop. Those
// colours are the obstacles'. The donut's own box is left out, so its sprinkles and icing never
// stand in for a missing obstacle, and so is the crowd of fogged props at the vanishing point: an
// empty stretch of track scores under 1%, so place the pieces within some twenty metres of the
// camera.
//
//     check_family_shot FILE.png
//
// Exit 0 when every check passes; otherwise 1, with one line per check on stdout either way.
#include <cstdio>
#include <string>

#include "ShotSupport.h"
#include "platform/render/Texture2D.h"

namespace {

using namespace shot;

bool SkyBlue(Color32 c) {
    const Hsv x = ToHsv(c);
    return x.h > 185 && x.h < 235 && x.s > 0.08f && c.b > c.r + 10 && x.v > 150;
}
bool PaleBackdrop(Color32 c) {  // cream tiles, the lanes, the fog, white clouds
    const Hsv x = ToHsv(c);
    return x.s < 0.3f && x.v > 185;
}
bool PinkTrack(Color32 c) {  // the pink tiles and the track's hot pink rim
    const Hsv x = ToHsv(c);
    return (x.h > 320 || x.h < 8) && x.v > 185;
}
bool Worktop(Color32 c) {  // the orange worktop and the floor beyond it, lit or in the fog
    const Hsv x = ToHsv(c);
    return x.h >= 12 && x.h < 40 && x.s > 0.15f && x.v > 170;
}
bool TrackTile(Color32 c) { return PaleBackdrop(c) || PinkTrack(c); }
bool ObstacleColour(Color32 c) { return !SkyBlue(c) && !PaleBackdrop(c) && !PinkTrack(c) && !Worktop(c); }

bool NotBlank(const Texture2D& image) {
    const std::size_t colours = DistinctColours(image);
    const bool varied = colours >= 60;
    std::printf("%s: not blank (%zu distinct colours, want >= 60)\n", varied ? "ok" : "FAIL", colours);
    return varied;
}

// The lanes in the middle of the picture, under the horizon's props, without the donut's box.
float ObstacleShare(const Texture2D& image) {
    const Region middle{0.40f, 0.45f, 0.60f, 0.92f};
    const Region donut{0.43f, 0.54f, 0.57f, 0.90f};
    const auto pixels = [&](const Region& r) {
        return (r.x1 - r.x0) * image.width() * (r.y1 - r.y0) * image.height();
    };
    const float inMiddle = FractionMatching(image, middle, ObstacleColour) * pixels(middle);
    const float inDonut = FractionMatching(image, donut, ObstacleColour) * pixels(donut);
    const float area = pixels(middle) - pixels(donut);
    return area > 0 ? (inMiddle - inDonut) / area : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_family_shot FILE.png\n");
        return 2;
    }
    Texture2D image;
    if (!Load(argv[1], image)) return 1;
    bool ok = NotBlank(image);
    const Check checks[] = {
        {"sky only in the top band (the whole picture)", {0.0f, 0.0f, 1.0f, 1.0f}, SkyBlue, 0.0f, 0.45f},
        {"no sky in the lower half", {0.0f, 0.55f, 1.0f, 1.0f}, SkyBlue, 0.0f, 0.02f},
        {"track tiles at the bottom centre", {0.30f, 0.88f, 0.70f, 0.99f}, TrackTile, 0.3f},
    };
    ok = RunChecks(image, checks) && ok;
    const float share = ObstacleShare(image);
    const bool obstacles = share >= 0.03f;
    std::printf("%s: obstacle colours on the lanes in the middle, the donut left out (%.1f%%, want >= 3%%)\n",
                obstacles ? "ok" : "FAIL", share * 100);
    return ok && obstacles ? 0 : 1;
}
