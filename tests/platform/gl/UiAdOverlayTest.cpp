/*
 * Checks the advert card drawn over the game: where its parts land on screens of different shapes,
 * what text it shows, and when a tap on its skip button closes the advert. Input and the advert
 * network are reached through static calls, so the fixture resets both before and after a test.
 * Frame() moves the clock and the network on before it polls touches, and the overlay is then
 * built or given touches from that state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/backend/sdl/gl/UiAdOverlay.h"
#include "platform/services/AdNetwork.h"
#include "support/EngineTest.h"

using namespace platform;
using namespace platform::gl;

namespace {

// The 0.01 pixel slack absorbs float rounding where an inner edge lies exactly on the outer one.
bool Inside(const UIRect& inner, const UIRect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f && inner.xMax() <= outer.xMax() + 0.01f &&
           inner.yMax() <= outer.yMax() + 0.01f;
}

bool HasText(const std::vector<UIDrawItem>& items, const std::string& text) {
    for (const auto& i : items)
        if (i.kind == UIDrawItem::Kind::Text && i.text == text) return true;
    return false;
}

class GlUiAdOverlay : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        AdNetwork::Reset();
    }
    void TearDown() override {
        AdNetwork::Reset();
        Input::Reset();
        EngineTest::TearDown();
    }
    // One frame of the network, then this frame's touches.
    void Frame() {
        Time::BeginFrame(1.0f / 30);
        AdNetwork::Tick(1.0f / 30);
        Input::Poll();
    }
};

}  // namespace

TEST_F(GlUiAdOverlay, CardFitsLandscapeAndPortraitScreens) {
    for (const auto& [w, h] : {std::pair{1280.0f, 720.0f}, std::pair{720.0f, 1280.0f}, std::pair{2400.0f, 1080.0f}}) {
        const UiAdCardLayout l = LayoutAdCard(w, h);
        EXPECT_TRUE(Inside(l.card, l.screen)) << w << "x" << h;
        for (const UIRect& part : {l.header, l.body, l.countdown, l.progress, l.skipButton})
            EXPECT_TRUE(Inside(part, l.card)) << w << "x" << h;
        EXPECT_FALSE(l.skipButton.Overlaps(l.body));
        EXPECT_GT(l.skipButton.height, 0.04f * std::min(w, h));  // big enough for a thumb
    }
    // A banner 640 by 100 pixels at 2 pixels per point is 320 by 50 points. UI y runs up, so
    // touching the top means yMax equals the screen height of 1280.
    BannerInfo banner;
    banner.position = BannerPosition::TopRight;
    const UIRect r = BannerRect(banner, 720, 1280);  // 2 pixels per point
    EXPECT_FLOAT_EQ(r.width, 640);
    EXPECT_FLOAT_EQ(r.height, 100);
    EXPECT_FLOAT_EQ(r.xMax(), 720);
    EXPECT_FLOAT_EQ(r.yMax(), 1280);
}

TEST_F(GlUiAdOverlay, ShowsTheCountdownAndSkipsOnlyWhenAllowed) {
    std::vector<UIDrawItem> items;
    UiAdOverlay overlay;
    overlay.Build(AdScreen::state(), {}, 1280, 720, items);
    EXPECT_TRUE(items.empty());

    ASSERT_TRUE(detail::OpenAdScreen(AdService::Placement, "rewardedVideo", AdScript().Lasting(6, 1), true, nullptr));
    Frame();
    overlay.Build(AdScreen::state(), {}, 1280, 720, items);
    EXPECT_TRUE(HasText(items, "Test advert"));
    EXPECT_TRUE(HasText(items, "6"));  // 5.97 seconds left reads as 6
    EXPECT_TRUE(HasText(items, "Skip"));

    const Vector2 skip = LayoutAdCard(1280, 720).skipButton.center();
    // Press and release go into separate frames, each followed by HandleTouches, so the overlay
    // sees the finger land before it sees it lift.
    auto tapSkip = [&] {
        Input::FingerDown(1, skip);
        Frame();
        overlay.HandleTouches(1280, 720);
        Input::FingerUp(1, skip);
        Frame();
        overlay.HandleTouches(1280, 720);
    };
    tapSkip();  // too early: the advert keeps playing
    EXPECT_TRUE(AdScreen::showing());

    // The refused tap ended three frames in, at 0.1 seconds. Thirty more bring the advert to about
    // 1.1 seconds, when skipping is allowed.
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_TRUE(AdScreen::state().canSkip);
    overlay.Build(AdScreen::state(), {}, 1280, 720, items);
    EXPECT_TRUE(HasText(items, "Skip \xC2\xBB"));

    // A finger that lands elsewhere and slides onto the button does not skip.
    Input::FingerDown(2, {10, 10});
    Frame();
    overlay.HandleTouches(1280, 720);
    Input::FingerUp(2, skip);
    Frame();
    overlay.HandleTouches(1280, 720);
    EXPECT_TRUE(AdScreen::showing());

    tapSkip();
    EXPECT_FALSE(AdScreen::showing());
}
