/*
 * Checks how finger input becomes button clicks: when handlers run and in what order, which
 * touches must not click, which widget wins where several overlap, and what handlers may do to
 * their own button. Touches are scripted on the backend or fed straight to Input, and take effect
 * as frames are stepped, so a test has to step before it looks at its counters. The last test puts
 * a full-screen advert over the widgets and expects it to keep their taps.
 */
#include <functional>
#include <vector>

#include "UITestSupport.h"
#include "platform/Log.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AdSettings.h"
#include "platform/services/Advertisement.h"

using namespace uitest;

TEST_F(UIFixture, UIInputTapFiresEveryHandlerOnceWhenTheFingerLifts) {
    Button* button = MakeButton("Run", canvas, {0, -600}, {400, 160}, nullptr);
    std::vector<std::string> calls;
    // Added before the content binding on purpose: the order checked below must not depend on the
    // order of adding.
    button->onClick.AddListener([&] { calls.push_back("runtime"); });
    button->onClick.AddPersistentListener("LoadoutState.StartGame", [&] { calls.push_back("content"); });
    // The caption catches taps too, and hands them to its button.
    RectTransform* caption = Node("Caption", button, {0.5f, 0.5f}, {0, 0}, {400, 160});
    caption->gameObject().AddComponent<Text>()->raycastTarget = true;

    // The scripted tap takes two frames: the first step puts the finger down, the second lifts it.
    backend.ScriptTap(CenterOf(*button));
    backend.Step(scene);
    EXPECT_TRUE(calls.empty());  // nothing on the way down
    EXPECT_TRUE(button->isPressed());
    backend.Step(scene);
    EXPECT_EQ(calls, (std::vector<std::string>{"content", "runtime"}));  // content-bound first
    EXPECT_FALSE(button->isPressed());
    // Idle frames after the release must not fire the handlers again.
    backend.Step(scene, 5);
    EXPECT_EQ(calls.size(), 2u);

    button->onClick.RemoveAllListeners();  // leaves what content bound
    Tap(CenterOf(*button));
    // Only the content binding ran this time, taking the count from 2 to 3.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(button->onClick.GetPersistentDescription(0), "LoadoutState.StartGame");
}

// Each case prepares the button with arrange, then plays touch at the place where the button stood
// before.
TEST_F(UIFixture, UIInputTapsThatMustNotClick) {
    struct Case {
        const char* name;
        std::function<void(Button&)> arrange;
        std::function<void(UIFixture&, Button&, Vector2)> touch;
    };
    const auto tap = [](UIFixture& f, Button&, Vector2 at) { f.backend.ScriptTap(at); };
    const auto nothing = [](Button&) {};
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }, tap},
        {"inactive object", [](Button& b) { b.gameObject().SetActive(false); }, tap},
        {"inactive parent", [](Button& b) { b.transform().parent()->gameObject().SetActive(false); }, tap},
        {"disabled component", [](Button& b) { b.SetEnabled(false); }, tap},
        {"swipe across it", nothing,
         [](UIFixture& f, Button&, Vector2 at) { f.backend.ScriptSwipe(at, at + Vector2(300, 0), 2); }},
        {"swipe away and back", nothing,
         [](UIFixture& f, Button&, Vector2 at) {
             // A frame is stepped after each move, so the button sees the finger leave before it
             // returns to the starting point.
             Input::FingerDown(0, at);
             f.backend.Step(f.scene);
             Input::FingerMove(0, at + Vector2(0, 300));
             f.backend.Step(f.scene);
             Input::FingerMove(0, at);
             f.backend.Step(f.scene);
             Input::FingerUp(0, at);
         }},
        {"button moved from under the finger", nothing,
         [](UIFixture& f, Button& b, Vector2 at) {
             Input::FingerDown(0, at);
             f.backend.Step(f.scene);
             // The finger stays still, but the button's near edge is now 250 units away: 400 moved
             // less half the width of 300.
             b.GetComponent<RectTransform>()->anchoredPosition.x += 400;
             Input::FingerUp(0, at);
         }},
        {"canceled", nothing,
         [](UIFixture&, Button&, Vector2 at) {
             // Press and canceled release both arrive before the next frame is stepped.
             Input::FingerDown(0, at);
             Input::FingerUp(0, at, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own parent, so hiding the parent doesn't hide the shared canvas.
        RectTransform* popup = Node(std::string("Popup ") + c.name, canvas, {0.5f, 0.5f}, {0, 0}, {900, 900});
        int clicks = 0;
        Button* button = MakeButton("Button", popup, {0, 0}, {300, 120}, &clicks);
        // Taken before arrange runs, so the touch position doesn't depend on what the case does to
        // the button.
        const Vector2 at = CenterOf(*button);
        c.arrange(*button);
        c.touch(*this, *button, at);
        backend.Step(scene, 6);
        EXPECT_EQ(clicks, 0);
        // Removed at once, so that no popup is left over the next case and no button outlives the
        // counter it was given.
        scene.DestroyImmediate(&popup->gameObject());
    }
}

TEST_F(UIFixture, UIInputTopmostRaycastTargetTakesTheTap) {
    // The counter overlay belongs to the button on the Below canvas, the lowest of the three.
    int under = 0, onTop = 0, overlay = 0;
    Button* low = MakeButton("Under", canvas, {0, 0}, {400, 200}, &under);
    // A later sibling covering it: a panel that catches taps but has no handler.
    RectTransform* blocker = Node("Blocker", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    Image* blockerImage = blocker->gameObject().AddComponent<Image>();
    Tap(CenterOf(*low));
    // The blocker uses the tap up even though nothing on it responds.
    EXPECT_EQ(under, 0);

    blockerImage->raycastTarget = false;  // decoration only: the tap goes through
    Tap(CenterOf(*low));
    EXPECT_EQ(under, 1);

    // Canvases stack by sort order, not by the order they were made.
    Canvas* below = MakeCanvas("Below", -1);
    MakeButton("BelowButton", below, {0, 0}, {400, 200}, &overlay);
    Canvas* above = MakeCanvas("Above", 5);
    MakeButton("AboveButton", above, {0, 0}, {400, 200}, &onTop);
    // Three buttons now share this centre, and only the one on the canvas with order 5 may count
    // the tap.
    Tap(CenterOf(*low));
    EXPECT_EQ(onTop, 1);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(overlay, 0);

    above->gameObject().SetActive(false);  // a hidden screen takes nothing
    Tap(CenterOf(*low));
    EXPECT_EQ(under, 2);
    // Raycast answers with the graphic that was hit, here the button's Image, not the Button.
    EXPECT_EQ(ui().Raycast(CenterOf(*low)), low->GetComponent<Image>());
}

TEST_F(UIFixture, UIInputHandlersMayHideOrDestroyTheirOwnButton) {
    int closes = 0;
    RectTransform* popup = Node("Popup", canvas, {0.5f, 0.5f}, {0, 0}, {900, 900});
    Button* close = MakeButton("Close", popup, {0, 0}, {300, 120}, nullptr);
    // Hides the popup and empties the listener list while that same list is being called.
    close->onClick.AddListener([&] {
        ++closes;
        popup->gameObject().SetActive(false);
        close->onClick.RemoveAllListeners();
    });
    close->onClick.AddListener([&] { ++closes; });  // already queued: still runs once
    Tap(CenterOf(*close));
    EXPECT_EQ(closes, 2);

    // A content binding whose target is gone is skipped with a warning, not called.
    popup->gameObject().SetActive(true);
    GameObject* target = scene.CreateObject("Target");
    int bound = 0;
    // The handle ties the binding to the target's lifetime, so the binding can tell later that the
    // object is gone.
    close->onClick.AddPersistentListener("Target.Open", [&] { ++bound; }, target->handle());
    close->onClick.AddListener([&] { scene.Destroy(&close->gameObject()); });
    scene.DestroyImmediate(target);
    // Has to exist before the tap, since the warning is logged while the click is handled.
    LogCapture log;
    Tap(CenterOf(*close));
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The target of the handler Target.Open no longer exists."));
    // The handler used Destroy, not DestroyImmediate, so frames are stepped before the button is
    // expected to be gone.
    backend.Step(scene, 3);
    EXPECT_EQ(scene.Find("Close"), nullptr);
}

TEST_F(UIFixture, UIInputAFullScreenAdvertTakesTheTapsMeantForWidgetsBelow) {
    Button* button = MakeButton("Run", canvas, {0, -600}, {400, 160}, nullptr);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // The advert state is reached through static calls, so it is reset before and after to keep
    // tests apart.
    platform::AdNetwork::Reset();
    platform::AdNetwork::SetDefaultScript(platform::AdScript().ReadyAfter(0.0f));
    platform::Advertisement::Initialize(platform::kAdSettings.gameId, true);
    ASSERT_TRUE(backend.StepUntil(scene, [] { return platform::Advertisement::IsReady("coinVideo"); }, 120));
    platform::Advertisement::Show("coinVideo");
    // Show only asks for the advert; the tap must wait until it really covers the screen.
    ASSERT_TRUE(backend.StepUntil(scene, [] { return platform::AdScreen::showing(); }, 30));

    backend.ScriptTap(CenterOf(*button));
    backend.Step(scene, 4);
    EXPECT_EQ(clicks, 0);

    platform::AdScreen::Finish();
    ASSERT_TRUE(backend.StepUntil(scene, [] { return !platform::AdScreen::showing(); }, 30));
    // The same tap now clicks, which shows that the advert alone held back the first one.
    backend.ScriptTap(CenterOf(*button));
    backend.Step(scene, 4);
    EXPECT_EQ(clicks, 1);
    platform::AdNetwork::Reset();
}
