#include "UITestSupport.h"

using namespace uitest;

namespace {

class UIScrollList : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // An 800×600 list in the middle of the phone, like the mission popup's slots.
        RectTransform* scrollRt = Node("Scroll", canvas, {0.5f, 0.5f}, {0, 0}, {800, 600});
        scrollRt->gameObject().AddComponent<Image>();
        scroll = scrollRt->gameObject().AddComponent<ScrollRect>();
        viewport = Node("Viewport", scrollRt, {0, 0}, {0, 0}, {0, 0});
        viewport->Stretch();
        content = Node("Content", viewport, {0.5f, 1}, {0, 0}, {0, 0});
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        group = content->gameObject().AddComponent<VerticalLayoutGroup>();
        group->spacing = 20;
        group->padding = {16, 16, 10, 10};
        content->gameObject().AddComponent<ContentSizeFitter>();
        scroll->content = content;
        scroll->viewport = viewport;
    }

    RectTransform* Row(const std::string& name, float height, float minHeight = -1, float preferredHeight = -1) {
        RectTransform* rt = Node(name, content, {0.5f, 0.5f}, {0, 0}, {300, height});
        rt->gameObject().AddComponent<Image>();
        if (minHeight >= 0 || preferredHeight >= 0) {
            auto* e = rt->gameObject().AddComponent<LayoutElement>();
            e->minHeight = minHeight;
            e->preferredHeight = preferredHeight;
        }
        return rt;
    }

    ScrollRect* scroll = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    VerticalLayoutGroup* group = nullptr;
};

}  // namespace

TEST_F(UIScrollList, UIScrollListRowsHonourMinimumHeightAndSpacing) {
    RectTransform* completed = Row("Completed", 200, 300);    // min height above its own height
    RectTransform* plain = Row("Plain", 200);                 // its own height
    RectTransform* shortRow = Row("Short", 100, 150, 120);    // min wins over a smaller preference
    RectTransform* hidden = Row("Hidden", 500);
    hidden->gameObject().SetActive(false);
    RectTransform* badge = Row("Badge", 50);
    badge->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
    backend.Step(scene);

    // List top edge: 960 + 300 = 1260 on the 1080×1920 screen; content starts there.
    const float top = 1260;
    ExpectRect(completed->GetScreenRect(), {140 + 16, top - 10 - 300, 800 - 32, 300}, "completed");
    ExpectRect(plain->GetScreenRect(), {156, top - 10 - 300 - 20 - 200, 768, 200}, "plain");
    ExpectRect(shortRow->GetScreenRect(), {156, top - 10 - 300 - 20 - 200 - 20 - 150, 768, 150}, "short");
    EXPECT_NEAR(content->GetWorldRect().height, 10 + 300 + 20 + 200 + 20 + 150 + 10, 1e-3f);
    // Left to its own anchors at the content's centre.
    ExpectRect(badge->GetWorldRect(), {540 - 150, top - 710 / 2.0f - 25, 300, 50}, "ignored by the layout");

    // A row that becomes complete later is laid out again at its new minimum.
    plain->gameObject().AddComponent<LayoutElement>()->minHeight = 300;
    EXPECT_NEAR(plain->GetScreenRect().height, 300, 1e-3f);
    EXPECT_NEAR(content->GetWorldRect().height, 810, 1e-3f);
}

TEST_F(UIScrollList, UIScrollListDragScrollsWithinTheEndsAndDoesNotPressRows) {
    int clicks = 0;
    for (int i = 0; i < 4; ++i) MakeButton("Row" + std::to_string(i), content, {0, 0}, {300, 200}, &clicks);
    backend.Step(scene);
    // Content: 10 + 4×200 + 3×20 + 10 = 880 in a 600 viewport: 280 to scroll.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

    backend.ScriptSwipe({540, 900}, {540, 1100}, 4);  // finger up by 200 px shows lower rows
    backend.Step(scene, 6);
    EXPECT_EQ(clicks, 0);
    scroll->StopMovement();
    EXPECT_NEAR(content->GetWorldRect().yMax(), 1260 + 200, 1e-3f);

    backend.ScriptSwipe({540, 700}, {540, 1300}, 3);  // far past the end
    backend.Step(scene, 10);
    EXPECT_NEAR(content->GetWorldRect().yMax(), 1260 + 280, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);

    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->GetWorldRect().yMax(), 1260, 1e-3f);

    // A short list cannot be dragged away from the top.
    for (int i = 3; i >= 1; --i) scene.DestroyImmediate(&content->transform().GetChild(static_cast<std::size_t>(i))->gameObject());
    backend.ScriptSwipe({540, 1000}, {540, 700}, 3);
    backend.Step(scene, 10);
    EXPECT_NEAR(content->GetWorldRect().yMax(), 1260, 1e-3f);
}

TEST_F(UIScrollList, UIScrollListGlidesAfterReleaseAndStopsAtTheEnd) {
    for (int i = 0; i < 10; ++i) Row("Row" + std::to_string(i), 200);
    backend.Step(scene);
    backend.ScriptSwipe({540, 800}, {540, 1000}, 2);  // a quick flick
    backend.Step(scene, 4);
    const float released = content->GetWorldRect().yMax();
    backend.Step(scene, 3);
    EXPECT_GT(content->GetWorldRect().yMax(), released);  // keeps moving
    backend.Step(scene, 300);
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
}
