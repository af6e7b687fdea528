#include "UITestSupport.h"

using namespace uitest;

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    Canvas::MatchMode mode;
    float match;
    float scale;  // pixels per canvas unit
};

}  // namespace

TEST_F(UIFixture, UILayoutAnchoredRectsFollowPortraitAndLandscapeScreens) {
    // The reference layout is a 1080×1920 phone; every screen must show all of it, anchored.
    RectTransform* corner = Node("Corner", canvas, {1, 0}, {-40, 40}, {200, 100});
    RectTransform* topBar = Node("TopBar", canvas, {0.5f, 1}, {0, 0}, {0, 150});
    topBar->anchorMin = {0, 1};
    topBar->anchorMax = {1, 1};
    RectTransform* panel = Node("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {600, 400});
    RectTransform* inset = Node("Inset", panel, {0.5f, 0.5f}, {0, 0}, {0, 0});
    inset->Stretch();
    inset->sizeDelta = {-40, -40};
    RectTransform* loose = scene.CreateObject("Loose", &panel->transform())->AddComponent<RectTransform>();
    loose->Stretch();  // under a plain object without a RectTransform it still fills the panel
    loose->transform().SetParent(&scene.CreateObject("Group", &panel->transform())->transform(), false);

    const ScreenCase cases[] = {
        {"portrait 9:16", 1080, 1920, Canvas::MatchMode::Expand, 0.5f, 1.0f},
        {"landscape 16:9", 1920, 1080, Canvas::MatchMode::Expand, 0.5f, 0.5625f},
        {"tall phone", 1080, 2400, Canvas::MatchMode::Expand, 0.5f, 1.0f},
        {"landscape matching width", 1920, 1080, Canvas::MatchMode::MatchWidthOrHeight, 0.0f, 1920.0f / 1080.0f},
        {"landscape matching both", 1920, 1080, Canvas::MatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input::SetScreenSize(c.width, c.height);
        canvas->screenMatchMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-4f);
        const float s = c.scale;
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        ExpectRect(corner->GetScreenRect(), {w - 240 * s, 40 * s, 200 * s, 100 * s}, "corner");
        ExpectRect(topBar->GetScreenRect(), {0, h - 150 * s, w, 150 * s}, "top bar");
        ExpectRect(panel->GetScreenRect(), {w / 2 - 300 * s, h / 2 - 200 * s, 600 * s, 400 * s}, "panel");
        ExpectRect(inset->GetScreenRect(), {w / 2 - 280 * s, h / 2 - 180 * s, 560 * s, 360 * s}, "inset");
        ExpectRect(loose->GetWorldRect(), panel->GetWorldRect(), "through a plain object");
        ExpectRect(corner->GetWorldRect(), corner->GetScreenRect().Scaled(1 / s), "canvas units");
    }
}

TEST_F(UIFixture, UILayoutScaleShrinksAboutThePivotAndCarriesToChildren) {
    // The run countdown grows from nothing to full size each second through its scale.
    RectTransform* digit = Node("Countdown", canvas, {0.5f, 0.5f}, {0, 100}, {400, 200});
    RectTransform* shadow = Node("Shadow", digit, {0, 0}, {0, 0}, {0, 0});
    shadow->Stretch();
    digit->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(digit->GetScreenRect(), {440, 1010, 200, 100}, "half size about the centre");
    ExpectRect(shadow->GetScreenRect(), {440, 1010, 200, 100}, "child follows");
    EXPECT_NEAR(digit->rectSize().x, 400, 1e-4f);  // the layout size itself is unscaled

    // The pivot is also the point anchoredPosition places, so the rectangle moves with it.
    digit->pivot = {0, 0};
    ExpectRect(digit->GetScreenRect(), {540, 1060, 200, 100}, "about the lower-left pivot");
}
