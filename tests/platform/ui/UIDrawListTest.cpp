/*
 * Checks the list of drawable items the UI system builds from a scene: which widgets get in, in
 * what order, and with what size, tint and clip rectangle. Each test builds a small widget tree,
 * has BuildDrawList fill a vector and compares a readable summary of it. The second test also asks
 * Raycast to agree with the clipping.
 */
#include <vector>

#include "UITestSupport.h"

using namespace uitest;

namespace {

// One comparison of these strings checks content and order together; an item that isn't text is
// labelled as an image.
std::vector<std::string> Names(const std::vector<UIDrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.kind == UIDrawItem::Kind::Text ? "text:" + i.text : "image:" + i.sprite);
    return out;
}

}  // namespace

TEST_F(UIFixture, UIDrawListShowsOnlyWhatIsVisibleBackToFront) {
    RectTransform* panel = Node("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {800, 800});
    Image* panelImage = panel->gameObject().AddComponent<Image>();
    panelImage->sprite = "panel";
    panelImage->cornerRadius = 24;
    Text* title = Node("Title", panel, {0.5f, 1}, {0, -20}, {600, 100})->gameObject().AddComponent<Text>();
    title->text = "Missions";
    title->fontSize = 60;
    Button* claim = MakeButton("Claim", panel, {0, -200}, {300, 120}, nullptr);
    claim->image()->sprite = "button";
    claim->interactable = false;  // drawn with the disabled tint

    RectTransform* popup = Node("Popup", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    popup->gameObject().AddComponent<Image>()->sprite = "popup";
    Node("PopupText", popup, {0.5f, 0.5f}, {0, 0}, {100, 100})->gameObject().AddComponent<Text>()->text = "hidden";
    // Hiding the parent must drop PopupText too, although that child is still active itself.
    popup->gameObject().SetActive(false);
    Node("Off", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10})->gameObject().AddComponent<Image>()->SetEnabled(false);
    Node("Clear", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10})->gameObject().AddComponent<Image>()->color.a = 0;
    RectTransform* digit = Node("Countdown", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    digit->gameObject().AddComponent<Text>()->text = "3";
    digit->transform().SetLocalScale({0, 0, 0});  // active but invisible
    Canvas* top = MakeCanvas("Notice", 10);
    Node("Banner", top, {0.5f, 1}, {0, 0}, {1080, 100})->gameObject().AddComponent<Image>()->sprite = "banner";
    // Made last, but its order of -5 must put Sky first in the list.
    Canvas* back = MakeCanvas("Backdrop", -5);
    Node("Sky", back, {0.5f, 0.5f}, {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>()->sprite = "sky";

    Input::SetScreenSize(1920, 1080);  // landscape: everything scales by 0.5625
    std::vector<UIDrawItem> items;
    ui().BuildDrawList(items);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"image:sky", "image:panel", "text:Missions", "image:button", "image:banner"}));
    ASSERT_EQ(items.size(), 5u);
    const UIDrawItem& text = items[2];
    // Sizes come out in screen pixels: 60 becomes 33.75, and the corner radius of 24 becomes 13.5.
    EXPECT_NEAR(text.fontSize, 60 * 0.5625f, 1e-4f);
    ExpectRect(text.rect, title->rectTransform()->GetScreenRect(), "text where its node is");
    EXPECT_NEAR(items[1].cornerRadius, 24 * 0.5625f, 1e-4f);
    EXPECT_EQ(items[3].color, claim->disabledColor);
    ExpectRect(items[0].clip, {0, 0, 1920, 1080}, "unclipped: the screen");

    // Buffers are reused; hiding a widget shrinks the list.
    const char* textBuffer = items[2].text.data();
    ui().BuildDrawList(items);
    EXPECT_EQ(items[2].text.data(), textBuffer);
    // The title and the button are children of the panel, so three items go at once and five
    // become two.
    panel->gameObject().SetActive(false);
    ui().BuildDrawList(items);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"image:sky", "image:banner"}));
}

TEST_F(UIFixture, UIDrawListClipsScrollContentToItsViewport) {
    RectTransform* scrollRt = Node("Scroll", canvas, {0.5f, 0.5f}, {0, 0}, {800, 500});
    auto* scroll = scrollRt->gameObject().AddComponent<ScrollRect>();
    RectTransform* viewport = Node("Viewport", scrollRt, {0, 0}, {0, 0}, {0, 0});
    viewport->Stretch();
    RectTransform* content = Node("Content", viewport, {0.5f, 1}, {0, 0}, {0, 0});
    // Anchored to both top corners, the content follows the viewport's width and hangs from its
    // top edge.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->gameObject().AddComponent<VerticalLayoutGroup>()->spacing = 0;
    content->gameObject().AddComponent<ContentSizeFitter>();
    scroll->content = content;
    scroll->viewport = viewport;
    for (int i = 0; i < 5; ++i) {
        RectTransform* row = Node("Row" + std::to_string(i), content, {0.5f, 0.5f}, {0, 0}, {800, 200});
        row->gameObject().AddComponent<Image>()->sprite = "row" + std::to_string(i);
    }
    // Rows of 200 in a 500-tall viewport: rows 0 and 1 whole, row 2 cut, rows 3 and 4 out.
    std::vector<UIDrawItem> items;
    // No frame is stepped after the rows are made, so the layout must be current without one.
    ui().BuildDrawList(items);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"image:row0", "image:row1", "image:row2"}));
    const UIRect view = viewport->GetScreenRect();
    // Even the cut row 2 carries the whole viewport as its clip, not just its own visible part.
    for (const auto& item : items) ExpectRect(item.clip, view, "clipped to the viewport");

    // Nor can a tap reach a row where the viewport hides it.
    const UIRect hiddenRow = content->transform().GetChild(3)->gameObject().GetComponent<RectTransform>()->GetScreenRect();
    // Row 3 spans 600 to 800 below the top, so its centre at 700 lies past the viewport's end at
    // 500.
    EXPECT_EQ(ui().Raycast(hiddenRow.center()), nullptr);

    // The content is 1000 tall, so the view now covers 500 to 1000: row 2 (400 to 600) is cut
    // again, rows 3 and 4 are whole.
    scroll->SetVerticalNormalizedPosition(0);  // to the bottom
    ui().BuildDrawList(items);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"image:row2", "image:row3", "image:row4"}));
}
