/*
 * Checks the slider and the text field through the values they hold and the notifications they
 * send. Listeners added by the Make helpers append to lists in the fixture, so a test compares the
 * whole ordered history and not just the final state. The slider is driven by code and by scripted
 * swipes. Text is typed through the UI system, which hands it to the focused field, so a test has
 * to tap the field first.
 */
#include <vector>

#include "UITestSupport.h"

using namespace uitest;

namespace {

class UIWidgets : public UIFixture {
protected:
    // A volume slider: an 800-wide track at the screen's centre with a fill.
    Slider* MakeSlider() {
        RectTransform* rt = Node("Volume", canvas, {0.5f, 0.5f}, {0, 0}, {800, 60});
        rt->gameObject().AddComponent<Image>();
        auto* slider = rt->gameObject().AddComponent<Slider>();
        // Zero anchors and size are only a start: the slider moves the fill's anchors to match its
        // value.
        RectTransform* fill = Node("Fill", rt, {0, 0}, {0, 0}, {0, 0});
        // The fill takes no touches, which leaves the press to the track.
        fill->gameObject().AddComponent<Image>()->raycastTarget = false;
        slider->fillRect = fill;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        return slider;
    }

    // A limit of 0 means no cap: with it, a later test holds the twelve characters of
    // "Crumblewick!".
    InputField* MakeField(int limit) {
        RectTransform* rt = Node("Name", canvas, {0.5f, 0.5f}, {0, 300}, {600, 100});
        rt->gameObject().AddComponent<Image>();
        auto* field = rt->gameObject().AddComponent<InputField>();
        field->characterLimit = limit;
        RectTransform* label = Node("Text", rt, {0, 0}, {0, 0}, {0, 0});
        // Stretching fits the label to the field, so the zero size given above does not matter.
        label->Stretch();
        field->textComponent = label->gameObject().AddComponent<Text>();
        RectTransform* hint = Node("Placeholder", rt, {0, 0}, {0, 0}, {0, 0});
        hint->Stretch();
        Text* hintText = hint->gameObject().AddComponent<Text>();
        hintText->text = "Your name";
        field->placeholder = hintText;
        field->onValueChanged.AddListener([this](const std::string& s) { edits.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        return field;
    }

    std::vector<float> changes;
    std::vector<std::string> edits, ends;
};

}  // namespace

TEST_F(UIWidgets, UISliderClampsAndNotifiesOnlyRealChanges) {
    Slider* slider = MakeSlider();
    slider->SetValue(2);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    slider->SetValue(1.5f);  // still 1: no news
    // Clamped to 0, which is a real change and the second and last entry in the list.
    slider->SetValue(-3);
    slider->SetValueWithoutNotify(0.5f);  // mirrors a stored setting silently
    // NaN is dropped, not stored: the value stays 0.5 and no listener hears of it.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(changes, (std::vector<float>{1, 0}));
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The fill follows even a silent change, and without a frame being stepped.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.5f);

    // A day gauge: whole numbers on a longer range.
    slider->maxValue = 20;
    slider->wholeNumbers = true;
    // 3.6 rounds to 4, and 4 / 20 gives the normalized 0.2.
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.2f);
    slider->maxValue = 2;  // a range that shrinks under the value reads clamped
    EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(UIWidgets, UISliderFollowsThePressAndDragOfAFinger) {
    Slider* slider = MakeSlider();
    const UIRect track = slider->GetComponent<RectTransform>()->GetScreenRect();
    const float y = track.center().y;
    // On the 800-wide track the press at 200 gives 200 / 800 = 0.25, the midpoint 400 gives 0.5
    // and the end at 600 gives 0.75, hence three notifications.
    backend.ScriptSwipe({track.x + 200, y}, {track.x + 600, y}, 2);
    backend.Step(scene);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);  // the press alone sets it
    backend.Step(scene, 3);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.5f, 0.75f}));

    // The drag keeps hold of the slider after the finger has left the track, and the value stops
    // at 1.
    backend.ScriptSwipe({track.x + 600, y}, {track.xMax() + 300, y + 200}, 2);  // off the end
    backend.Step(scene, 4);
    EXPECT_FLOAT_EQ(slider->value(), 1);

    slider->interactable = false;
    // Emptied so that only notifications sent after the slider was switched off would count.
    changes.clear();
    backend.ScriptSwipe({track.x + 100, y}, {track.x + 300, y}, 2);
    backend.Step(scene, 4);
    EXPECT_TRUE(changes.empty());
}

TEST_F(UIWidgets, UIInputFieldTakesTypedTextUpToItsLimitAndEndsOnSubmit) {
    InputField* field = MakeField(6);
    ui().TypeText("ignored");  // nothing focused yet
    EXPECT_EQ(field->text, "");

    Tap(CenterOf(*field));
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(ui().wantsTextInput());
    ui().TypeText("Zoé");
    ui().TypeText("\x01\xff\n");  // control characters and broken bytes are not text
    // "Zoé" used three of the six characters, so only "Cru" still fits.
    ui().TypeText("Crumblewick");
    EXPECT_EQ(field->text, "ZoéCru");  // six characters, seven bytes
    ui().TypeText("more");  // full: no change, no notification
    ui().Backspace();
    ui().Backspace();
    ui().Backspace();
    ui().Backspace();
    EXPECT_EQ(field->text, "Zo");  // the two-byte é went as one character
    // Each call that changes the text adds one entry, however many characters it brought; the
    // rejected bytes and the typing into a full field add none.
    EXPECT_EQ(edits, (std::vector<std::string>{"Zoé", "ZoéCru", "ZoéCr", "ZoéC", "Zoé", "Zo"}));

    // The label and the placeholder catch up with the text when a frame is stepped.
    backend.Step(scene);
    EXPECT_EQ(field->textComponent->text, "Zo");
    EXPECT_FALSE(field->placeholder->enabled());

    ui().Submit();
    EXPECT_EQ(ends, (std::vector<std::string>{"Zo"}));
    EXPECT_FALSE(field->isFocused());
    // Submit took the focus away, so neither this typing nor a second Submit reaches the field.
    ui().TypeText("x");
    ui().Submit();
    EXPECT_EQ(field->text, "Zo");
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(UIWidgets, UIInputFieldEndsEditOnATapElsewhereAndStopsWhenHidden) {
    InputField* field = MakeField(0);
    field->text = "Crumblewick";  // set by code: shown, not reported
    backend.Step(scene);
    EXPECT_EQ(field->textComponent->text, "Crumblewick");
    EXPECT_TRUE(edits.empty());

    Tap(CenterOf(*field));
    ui().TypeText("!");
    // The field is 600 wide and centred, so it spans x from 240 to 840 and this point lies outside
    // it.
    Tap({100, 100});
    EXPECT_EQ(ends, (std::vector<std::string>{"Crumblewick!"}));
    EXPECT_FALSE(field->isFocused());

    Tap(CenterOf(*field));
    // Hiding the field drops its focus without an end-of-edit notification, so the count below
    // stays at 1.
    field->gameObject().SetActive(false);
    EXPECT_FALSE(ui().wantsTextInput());
    ui().TypeText("?");
    EXPECT_EQ(field->text, "Crumblewick!");
    EXPECT_EQ(ends.size(), 1u);

    field->gameObject().SetActive(true);
    field->text.clear();
    backend.Step(scene);
    EXPECT_TRUE(field->placeholder->enabled());
}
