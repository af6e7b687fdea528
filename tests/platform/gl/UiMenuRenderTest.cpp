/*
 * Draws a complete menu, and the advert card on top of it, through the real renderer and judges
 * the result by sampling pixels. BuildMenu makes the widget tree once. A test then sets the screen
 * size, steps the scene, collects the draw list and renders it to an image. The step has to come
 * between the size and the list, as the rectangles depend on the new size. Both tests are skipped
 * when no GL context can be opened.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "UiGlContext.h"
#include "platform/backend/sdl/gl/UiAdOverlay.h"
#include "platform/backend/sdl/gl/UiRenderer.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/UITestSupport.h"

using namespace uitest;

namespace {

// CW_UI_TEST_PNG_PREFIX=/tmp/menu_ keeps each picture for a look by eye.
void Dump(const Texture2D& image, const std::string& name) {
    const char* prefix = std::getenv("CW_UI_TEST_PNG_PREFIX");
    // Without the variable nothing is encoded or written, so normal runs leave no files behind.
    if (!prefix) return;
    const auto png = image.EncodeToPNG();
    if (std::FILE* f = std::fopen((prefix + name + ".png").c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
}

constexpr Color kCream{1.00f, 0.93f, 0.82f, 1};
constexpr Color kInk{0.42f, 0.20f, 0.36f, 1};
// As bytes this is about (77, 204, 115). The pixel test for the play button uses limits around
// these values, so the two have to change together.
constexpr Color kPlayGreen{0.30f, 0.80f, 0.45f, 1};
constexpr Color kRowPink{1.00f, 0.55f, 0.70f, 1};

// A loadout-like screen with every kind of widget the renderer draws.
class GlUiMenu : public UIFixture {
protected:
    // Position and size are in canvas units, with the position measured from the anchor, which is
    // the parent's centre unless given. The returned image can itself serve as the parent of
    // further widgets.
    Image* Panel(const std::string& name, Component* parent, Vector2 pos, Vector2 size, Color color, float radius,
                 Vector2 anchor = {0.5f, 0.5f}) {
        RectTransform* rt = Node(name, parent, anchor, pos, size);
        auto* img = rt->gameObject().AddComponent<Image>();
        img->color = color;
        img->cornerRadius = radius;
        return img;
    }
    Text* Label(const std::string& name, Component* parent, const std::string& text, float size, Color color,
                TextAnchor alignment = TextAnchor::MiddleCenter) {
        RectTransform* rt = Node(name, parent, {0, 0}, {0, 0}, {0, 0});
        // Stretching replaces the zero size given to Node, so the text is aligned within the whole
        // of its parent.
        rt->Stretch();
        auto* t = rt->gameObject().AddComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->color = color;
        t->bold = true;
        t->alignment = alignment;
        return t;
    }

    void BuildMenu() {
        // Comes first so that everything added later is drawn over it, and is made far larger than
        // the layout so that no window shape shows an edge.
        Panel("Background", canvas, {0, 0}, {4000, 4000}, kCream, 0);
        Image* coin = Panel("Coin", canvas, {-380, 860}, {110, 110}, {1, 1, 1, 1}, 0);
        // The renderers in these tests are given no sprite provider, so icon keys such as this one
        // are drawn as labelled tiles and no picture files are needed.
        coin->sprite = "icons/coin";
        Image* counter = Panel("Counter", canvas, {-140, 860}, {300, 100}, {1, 1, 1, 0.9f}, 50);
        Label("Amount", counter, "1 250", 60, kInk);
        // The box has zero alpha: it is there only to give the title a rectangle to fill.
        Text* title = Label("Title", Panel("TitleBox", canvas, {0, 640}, {1000, 200}, {1, 1, 1, 0}, 0),
                            "Crumblewick", 130, {1.0f, 0.45f, 0.62f, 1});
        title->bold = true;

        Image* card = Panel("Card", canvas, {0, 40}, {940, 860}, {1, 1, 1, 1}, 56);
        RectTransform* heading = Node("HeadingBox", card, {0.5f, 1}, {0, -70}, {860, 100});
        Label("Heading", heading, "Today's missions", 58, kInk);

        RectTransform* scrollRt = Node("Scroll", card, {0.5f, 0.5f}, {0, 60}, {840, 360});
        scrollRt->gameObject().AddComponent<Image>()->color = {0.98f, 0.90f, 0.86f, 1};
        auto* scroll = scrollRt->gameObject().AddComponent<ScrollRect>();
        RectTransform* viewport = Node("Viewport", scrollRt, {0, 0}, {0, 0}, {0, 0});
        viewport->Stretch();
        RectTransform* content = Node("Content", viewport, {0.5f, 1}, {0, 0}, {0, 0});
        // Overrides the single anchor point from Node. The content now spans the viewport's width
        // and hangs from its top edge, so a longer list grows downward.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        auto* group = content->gameObject().AddComponent<VerticalLayoutGroup>();
        group->spacing = 18;
        group->padding = {18, 18, 18, 18};
        content->gameObject().AddComponent<ContentSizeFitter>();
        scroll->content = content;
        scroll->viewport = viewport;
        const char* missions[] = {"Run 500 m in one go", "Collect 300 sprinkles", "Slide under 10 barricades",
                                  "Use 2 magnets", "Jump 40 times"};
        // Five rows of 150 units come to 750 before spacing, against a view 360 high. Some of them
        // fall outside, which puts the scroll list's clip to work.
        for (const char* m : missions) {
            Image* row = Panel(m, content, {0, 0}, {800, 150}, kRowPink, 30);
            Label("Text", row, m, 46, {1, 1, 1, 1});
        }

        RectTransform* sliderRt = Node("Volume", card, {0.5f, 0}, {0, 250}, {760, 44});
        Image* track = sliderRt->gameObject().AddComponent<Image>();
        track->color = {0.90f, 0.86f, 0.88f, 1};
        track->cornerRadius = 22;
        auto* slider = sliderRt->gameObject().AddComponent<Slider>();
        RectTransform* fill = Node("Fill", sliderRt, {0, 0}, {0, 0}, {0, 0});
        Image* fillImage = fill->gameObject().AddComponent<Image>();
        fillImage->color = {1.0f, 0.62f, 0.26f, 1};
        fillImage->cornerRadius = 22;
        slider->fillRect = fill;
        RectTransform* handleArea = Node("HandleArea", sliderRt, {0, 0}, {0, 0}, {0, 0});
        handleArea->Stretch();
        // The handle is 80 high on a track of 44, so it stands out by 18 units above and below.
        RectTransform* handle = Node("Handle", handleArea, {0, 0.5f}, {0, 0}, {80, 80});
        Image* handleImage = handle->gameObject().AddComponent<Image>();
        handleImage->cornerRadius = 40;
        slider->handleRect = handle;
        slider->SetValueWithoutNotify(0.65f);

        RectTransform* fieldRt = Node("Name", card, {0.5f, 0}, {0, 120}, {760, 110});
        Image* fieldImage = fieldRt->gameObject().AddComponent<Image>();
        fieldImage->color = {0.95f, 0.95f, 0.98f, 1};
        fieldImage->cornerRadius = 30;
        field = fieldRt->gameObject().AddComponent<InputField>();
        Text* fieldText = Label("Text", fieldRt, "", 52, kInk, TextAnchor::MiddleLeft);
        fieldText->rectTransform()->anchoredPosition = {15, 0};  // inset the text from the rounded edge
        // On a stretched rectangle sizeDelta is the difference from the parent's size, so the text
        // is 760 - 30 = 730 units wide.
        fieldText->rectTransform()->sizeDelta = {-30, 0};
        field->textComponent = fieldText;
        field->SetTextWithoutNotify("Sprinkles");

        // A radius of 95 is half the height of 190, which makes the ends full half circles. The
        // pointer is kept because both tests need the button's place on screen.
        play = Panel("Play", canvas, {0, -560}, {620, 190}, kPlayGreen, 95);
        play->gameObject().AddComponent<Button>();
        Label("Caption", play, "PLAY", 96, {1, 1, 1, 1});
        const char* icons[] = {"icons/pause", "icons/settings", "icons/star", "icons/trophy"};
        for (int i = 0; i < 4; ++i) {
            // The centres fall at -330, -110, 110 and 330, symmetric about the middle. Icons 160
            // wide at a step of 220 leave gaps of 60.
            Image* b = Panel(icons[i], canvas, {-330.0f + 220.0f * static_cast<float>(i), -800}, {160, 160},
                             {1, 1, 1, 1}, 0);
            b->sprite = icons[i];
            b->gameObject().AddComponent<Button>();
        }
    }

    // Both pointers are null until BuildMenu has run and refer to widgets within the scene's tree.
    InputField* field = nullptr;
    Image* play = nullptr;
};

}  // namespace

TEST_F(GlUiMenu, DrawsAWholeScreenInLandscapeAndPortrait) {
    std::string error;
    // On success this also makes the shared context current, so it has to come before the
    // renderer's Init.
    if (!UiGlContext(error)) GTEST_SKIP() << error;
    platform::gl::UiRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    BuildMenu();
    field->ActivateInputField();

    // The same widgets and renderer serve both sizes, so the second pass also shows that the
    // layout follows a change of window shape.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{540, 960}}) {
        Input::SetScreenSize(w, h);
        backend.Step(scene);
        std::vector<UIDrawItem> items;
        ui().BuildDrawList(items);
        Texture2D image;
        ASSERT_TRUE(renderer.DrawToImage(items, w, h, image, error)) << error;
        Dump(image, std::to_string(w) + "x" + std::to_string(h));
        // The play button: green with white lettering, in both shapes of window.
        const UIRect r = play->rectTransform()->GetScreenRect();
        int green = 0, white = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                // UI y counts up from the bottom and image rows count down from the top, so y 0 is
                // read from row h - 1.
                const Color32 c = image.GetPixel(x, h - 1 - y);
                // The button's green of about (77, 204, 115) passes with room for blending at the
                // edges, while white and the cream background fail on red.
                if (c.g > 170 && c.r < 130 && c.b < 160) ++green;
                if (c.r > 235 && c.g > 235 && c.b > 235) ++white;
            }
        }
        const float area = r.width * r.height;
        // The half-round ends take about 7 percent of the rectangle and the caption takes more, so
        // 40 percent is a loose lower limit. The white limit of 3 percent fails if the caption is
        // not drawn.
        EXPECT_GT(static_cast<float>(green), area * 0.4f) << w << "x" << h;
        EXPECT_GT(static_cast<float>(white), area * 0.03f) << w << "x" << h;
        // Fonts in a handful of sizes, a scroll list's clip: a few dozen calls at most, not one per widget.
        EXPECT_LT(renderer.stats().drawCalls, static_cast<int>(items.size()) / 2) << w << "x" << h;
    }
    renderer.Shutdown();
}

TEST_F(GlUiMenu, TheAdvertCardCoversTheScreen) {
    std::string error;
    if (!UiGlContext(error)) GTEST_SKIP() << error;
    platform::gl::UiRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    BuildMenu();
    // The advert state is static and this fixture does not reset it in its own code, so the test
    // clears it here and again at the end.
    AdNetwork::Reset();
    ASSERT_TRUE(detail::OpenAdScreen(AdService::Placement, "rewardedVideo", AdScript(), false, nullptr));
    const int w = 720, h = 1280;
    Input::SetScreenSize(w, h);
    backend.Step(scene);
    std::vector<UIDrawItem> items, overlay;
    ui().BuildDrawList(items);
    platform::gl::UiAdOverlay ad;
    ad.Build(AdScreen::state(), {}, static_cast<float>(w), static_cast<float>(h), overlay);
    // Items are painted in list order, so the advert's must follow the menu's for its backdrop to
    // cover them.
    items.insert(items.end(), overlay.begin(), overlay.end());
    Texture2D image;
    ASSERT_TRUE(renderer.DrawToImage(items, w, h, image, error)) << error;
    Dump(image, "advert");
    // The menu's play button is dimmed behind the card's backdrop; the card itself is bright.
    const Vector2 play = this->play->rectTransform()->GetScreenRect().center();
    // Adding 200 to the flipped row moves the sample 200 pixels below the button's centre.
    // Undimmed, the cream background has a green of about 237 and the button about 204, both far
    // above the limit of 120.
    const Color32 behind = image.GetPixel(static_cast<int>(play.x), h - 1 - static_cast<int>(play.y) + 200);
    EXPECT_LT(behind.g, 120);
    // Asked for the same size as Build above, so this rectangle is where the header was drawn.
    const UIRect header = platform::gl::LayoutAdCard(w, h).header;
    // Eight pixels in from the left edge, at half the header's height, the sample is meant to hit
    // the band's own colour and not its lettering.
    const Color32 band = image.GetPixel(static_cast<int>(header.x + 8), h - 1 - static_cast<int>(header.center().y));
    EXPECT_GT(band.b, 180);
    AdNetwork::Reset();
    renderer.Shutdown();
}
