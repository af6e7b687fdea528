#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/input/SwipeSynthesizer.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

struct Seen {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};

// Reads swipes the way the character controller does: only with exactly one touch on screen,
// displacement over the screen width (both axes), a move past 1%, a tie counts as sideways, and
// one move per touch.
class SwipeReader : public Component {
public:
    std::vector<std::string> moves;
    std::vector<Seen> seen;  // every touch of every frame, in order
    Vector2 lastDisplacement{0, 0};

protected:
    void Update() override {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch& t = Input::GetTouch(i);
            seen.push_back({t.fingerId, t.phase, t.position});
        }
        if (Input::touchCount() != 1) return;
        const Touch& t = Input::GetTouch(0);
        if (m_Swiping) {
            const Vector2 d = (t.position - m_Start) / static_cast<float>(Input::screenWidth());
            if (glm::length(d) > 0.01f) {
                lastDisplacement = d;
                if (std::abs(d.y) <= std::abs(d.x)) moves.push_back(d.x >= 0 ? "right" : "left");
                else moves.push_back(d.y < 0 ? "slide" : "jump");
                m_Swiping = false;
            }
        }
        if (t.phase == TouchPhase::Began) {
            m_Start = t.position;
            m_Swiping = true;
        } else if (t.phase == TouchPhase::Ended) {
            m_Swiping = false;
        }
    }

private:
    Vector2 m_Start{0, 0};
    bool m_Swiping = false;
};

class SdlInput : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        // A landscape window on a 2x high-DPI screen: points and pixels differ.
        synth.SetScreen(640, 360, 1280, 720);
        reader = scene.CreateObject("Reader")->AddComponent<SwipeReader>();
    }
    void TearDown() override {
        Input::Reset();
        Input::SetScreenSize(1080, 1920);
        EngineTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            synth.EmitFrame();
            backend.Step(scene);
        }
    }
    std::vector<TouchPhase> PhasesOf(int fingerId) const {
        std::vector<TouchPhase> phases;
        for (const Seen& s : reader->seen)
            if (s.fingerId == fingerId) phases.push_back(s.phase);
        return phases;
    }
    int CountPhase(int fingerId, TouchPhase phase) const {
        int n = 0;
        for (const Seen& s : reader->seen) n += s.fingerId == fingerId && s.phase == phase;
        return n;
    }

    Scene scene;
    HeadlessBackend backend;
    SwipeSynthesizer synth;
    SwipeReader* reader = nullptr;
};

TEST_F(SdlInput, AKeyPressIsOneSwipeFromTheCentreInItsDirection) {
    struct Case {
        SwipeDirection direction;
        const char* move;
        Vector2 unit;
    };
    const Case cases[] = {
        {SwipeDirection::Left, "left", {-1, 0}},
        {SwipeDirection::Right, "right", {1, 0}},
        {SwipeDirection::Up, "jump", {0, 1}},
        {SwipeDirection::Down, "slide", {0, -1}},
    };
    int keyId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        reader->moves.clear();
        reader->seen.clear();
        synth.KeyDown(keyId, c.direction, false);
        synth.KeyUp(keyId);
        ++keyId;
        Frames(8);

        EXPECT_EQ(reader->moves, std::vector<std::string>{c.move});
        EXPECT_EQ(PhasesOf(SwipeSynthesizer::kKeyFingerId),
                  (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}));
        ASSERT_FALSE(reader->seen.empty());
        EXPECT_EQ(reader->seen.front().position, Vector2(640, 360));
        // The whole swipe is well past the reading threshold, along the key's axis only.
        const Vector2 total = (reader->seen.back().position - reader->seen.front().position) / 1280.0f;
        EXPECT_GT(glm::dot(total, c.unit), 0.05f);
        EXPECT_FLOAT_EQ(glm::dot(total, Vector2(c.unit.y, c.unit.x)), 0.0f);
        EXPECT_GT(glm::length(reader->lastDisplacement), 0.01f);
        EXPECT_FALSE(synth.swipeInProgress());
    }
}

TEST_F(SdlInput, HeldKeysAndKeyRepeatAddNoSwipe) {
    synth.KeyDown(7, SwipeDirection::Left, false);
    Frames(2);
    for (int i = 0; i < 10; ++i) {
        synth.KeyDown(7, SwipeDirection::Left, true);   // the system's auto-repeat
        synth.KeyDown(7, SwipeDirection::Left, false);  // a repeat that lost its flag
        Frames(1);
    }
    EXPECT_EQ(reader->moves, std::vector<std::string>{"left"});
    EXPECT_EQ(CountPhase(SwipeSynthesizer::kKeyFingerId, TouchPhase::Began), 1);
    EXPECT_EQ(CountPhase(SwipeSynthesizer::kKeyFingerId, TouchPhase::Ended), 1);

    // Released and pressed again: a new swipe. Two quick presses of other keys wait their turn,
    // so every press is read, in order.
    synth.KeyUp(7);
    synth.KeyDown(7, SwipeDirection::Left, false);
    synth.KeyDown(8, SwipeDirection::Up, false);
    synth.KeyDown(9, SwipeDirection::Right, false);
    Frames(16);
    EXPECT_EQ(reader->moves, (std::vector<std::string>{"left", "left", "jump", "right"}));
    EXPECT_EQ(CountPhase(SwipeSynthesizer::kKeyFingerId, TouchPhase::Began), 4);
    EXPECT_EQ(CountPhase(SwipeSynthesizer::kKeyFingerId, TouchPhase::Ended), 4);
}

TEST_F(SdlInput, AMouseDragHasAFingersPhasesAndPixels) {
    // The same path in window points, by mouse and by a touch screen (normalised coordinates).
    const Vector2 points[] = {{100, 50}, {104, 50}, {120, 52}, {160, 55}};
    auto drag = [&](bool mouse) {
        reader->seen.clear();
        reader->moves.clear();
        if (mouse) synth.MouseDown(points[0].x, points[0].y);
        else synth.TouchDown(42, points[0].x / 640, points[0].y / 360);
        Frames(1);
        // Several device moves within one frame come out as one move to the latest position.
        for (int i = 1; i < 3; ++i) {
            if (mouse) synth.MouseMove(points[i].x, points[i].y);
            else synth.TouchMove(42, points[i].x / 640, points[i].y / 360);
        }
        Frames(1);
        if (mouse) synth.MouseUp(points[3].x, points[3].y);
        else synth.TouchUp(42, points[3].x / 640, points[3].y / 360);
        Frames(2);
        std::vector<Seen> seen = reader->seen;
        return seen;
    };
    const std::vector<Seen> mouse = drag(true);
    const std::vector<std::string> mouseMoves = reader->moves;
    const std::vector<Seen> touch = drag(false);

    ASSERT_EQ(mouse.size(), 3u);
    ASSERT_EQ(touch.size(), 3u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    // Pixels: twice the points, origin at the bottom.
    const Vector2 pixels[] = {{200, 620}, {240, 616}, {320, 610}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mouse[i].fingerId, SwipeSynthesizer::kMouseFingerId);
        EXPECT_EQ(mouse[i].phase, phases[i]);
        EXPECT_EQ(touch[i].phase, phases[i]);
        EXPECT_NEAR(mouse[i].position.x, pixels[i].x, 1e-3);
        EXPECT_NEAR(mouse[i].position.y, pixels[i].y, 1e-3);
        EXPECT_NEAR(touch[i].position.x, pixels[i].x, 1e-3);
        EXPECT_NEAR(touch[i].position.y, pixels[i].y, 1e-3);
    }
    EXPECT_EQ(mouseMoves, std::vector<std::string>{"right"});
    EXPECT_EQ(reader->moves, std::vector<std::string>{"right"});
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::screenHeight(), 720);
}

TEST_F(SdlInput, LosingFocusCancelsFingersAndForgetsQueuedSwipes) {
    synth.MouseDown(300, 200);
    synth.KeyDown(1, SwipeDirection::Up, false);
    synth.KeyDown(2, SwipeDirection::Down, false);
    Frames(2);
    synth.CancelAll();
    Frames(6);
    EXPECT_EQ(CountPhase(SwipeSynthesizer::kMouseFingerId, TouchPhase::Canceled), 1);
    EXPECT_EQ(CountPhase(SwipeSynthesizer::kKeyFingerId, TouchPhase::Canceled), 1);
    EXPECT_EQ(CountPhase(SwipeSynthesizer::kKeyFingerId, TouchPhase::Began), 1);
    EXPECT_EQ(Input::touchCount(), 0);
    // Two fingers were down, so nothing was read as a swipe.
    EXPECT_TRUE(reader->moves.empty());
    // The mouse button's later release belongs to no finger any more.
    synth.MouseUp(310, 200);
    Frames(2);
    EXPECT_EQ(CountPhase(SwipeSynthesizer::kMouseFingerId, TouchPhase::Ended), 0);
}

}  // namespace
