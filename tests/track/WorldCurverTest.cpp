#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/render/Shader.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"
#include "track/AntiCurvedMovement.h"
#include "track/WorldCurver.h"

using namespace platform;
using game::AntiCurvedMovement;
using game::WorldCurver;

namespace {

constexpr float kLong = 100000;  // a stretch that does not end during a test

class WorldCurverTest : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Shader::ResetGlobals();
        scene = std::make_unique<Scene>();
    }
    void TearDown() override {
        scene.reset();
        EngineTest::TearDown();
    }

    // Configured while inactive, as content does, so enabling it is what starts it.
    WorldCurver* MakeCurver(const std::function<void(WorldCurver&)>& tune = {}) {
        GameObject* camera = scene->CreateObject("Main Camera");
        camera->SetActive(false);
        auto* curver = camera->AddComponent<WorldCurver>();
        if (tune) tune(*curver);
        camera->SetActive(true);
        return curver;
    }
    void Frames(int n) { backend.Step(*scene, n); }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / backend.frameTime()))); }
    // Past the grace time, which restarts both stretches' clocks.
    void PastGrace(const WorldCurver& c) { Seconds(c.graceTime + 0.5f); }

    static float X() { return Shader::GetGlobalFloat("_CurveStrengthX"); }
    static float Y() { return Shader::GetGlobalFloat("_CurveStrengthY"); }

    HeadlessBackend backend;
    std::unique_ptr<Scene> scene;
};

TEST_F(WorldCurverTest, PingPongAndLerpFollowTheirDefinitions) {
    struct Case {
        float t, length, expected;
    };
    for (const Case& c : {Case{0, 2, 0}, Case{1.5f, 2, 1.5f}, Case{2, 2, 2}, Case{3, 2, 1}, Case{4, 2, 0},
                          Case{5, 2, 1}, Case{1, 0, 0}, Case{1, -1, 0}})
        EXPECT_FLOAT_EQ(WorldCurver::PingPong(c.t, c.length), c.expected) << c.t << " " << c.length;
    EXPECT_FLOAT_EQ(WorldCurver::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(WorldCurver::Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(WorldCurver::Lerp(2, 4, 7), 4);
}

TEST_F(WorldCurverTest, EnablingDrawsAmplitudesInTheirRangesAndStartsAtRest) {
    WorldCurver* c = MakeCurver();
    EXPECT_GE(c->curveStrengthX, c->curveStrengthXMin);
    EXPECT_LT(c->curveStrengthX, c->curveStrengthXMax);
    EXPECT_GE(c->curveStrengthY, c->curveStrengthYMin);
    EXPECT_LT(c->curveStrengthY, c->curveStrengthYMax);
    EXPECT_EQ(c->m_CurveStrengthXID, static_cast<int>(Shader::PropertyToID("_CurveStrengthX")));
    // The first stretch of each axis relaxes, with a length drawn from the straight range.
    EXPECT_GE(c->intervalX, c->intervalStraightXMin);
    EXPECT_LT(c->intervalX, c->intervalStraightXMax);
    EXPECT_GE(c->intervalY, c->intervalStraightYMin);
    EXPECT_LT(c->intervalY, c->intervalStraightYMax);
    // Written at once, before any frame.
    EXPECT_FLOAT_EQ(Y(), c->curveStrengthYBase);
    Frames(1);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(Y(), 0.0f);
}

TEST_F(WorldCurverTest, SidewaysSwingRisesToTwiceItsAmplitudeAndBackOverItsStretch) {
    LogCapture log;
    WorldCurver* c = MakeCurver([](WorldCurver& w) {
        w.curvingX = true;
        w.intervalCurveXMin = w.intervalCurveXMax = kLong;
    });
    ASSERT_EQ(log.CountContaining("going left = "), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, c->goingLeft ? "going left = True" : "going left = False"));

    PastGrace(*c);
    EXPECT_EQ(X(), 0.0f) << "nothing moves before the world does";
    EXPECT_EQ(c->timePassedX, 0.0f);
    c->StartMoving();

    const float amplitude = c->curveStrengthX;
    const float sign = c->goingLeft ? 1.0f : -1.0f;
    const float rise = 2 * amplitude / c->speedX;  // seconds from straight to the peak: about 30

    struct Sample {
        float at;        // fraction of the whole swing
        float expected;  // fraction of 2 x amplitude
    };
    float elapsed = 0;
    for (const Sample s : {Sample{0.25f, 0.5f}, Sample{0.5f, 1.0f}, Sample{0.75f, 0.5f}, Sample{1.0f, 0.0f}}) {
        const float target = s.at * 2 * rise;
        Seconds(target - elapsed);
        elapsed = target;
        // The value is exactly the swing at the moving time that has passed...
        EXPECT_FLOAT_EQ(X(), sign * WorldCurver::PingPong(c->timePassedX * c->speedX, 2 * amplitude));
        EXPECT_FLOAT_EQ(c->calculatedStrengthX, X());
        // ...which follows the rise and fall to within a frame.
        EXPECT_NEAR(X(), sign * s.expected * 2 * amplitude, c->speedX * backend.frameTime() * 2) << "at " << s.at;
    }
}

TEST_F(WorldCurverTest, RelaxingReachesStraight) {
    WorldCurver* c = MakeCurver([](WorldCurver& w) {
        w.calculatedStrengthX = 0.005f;  // where a swing left it
        w.intervalStraightXMin = w.intervalStraightXMax = kLong;
    });
    PastGrace(*c);
    EXPECT_FLOAT_EQ(X(), 0.005f);
    c->StartMoving();
    Seconds(2);
    EXPECT_GT(X(), 0.0f);
    EXPECT_LT(X(), 0.005f);
    // Practically straight long before the factor reaches 1...
    Seconds(28);
    EXPECT_LT(std::fabs(X()), 1e-7f);
    // ...and exactly straight once it has (500 s of moving time with the defaults).
    Seconds(1 / (c->speedX * c->returnSpeedX) - 30 + 1);
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(WorldCurverTest, VerticalBendRestsAtZeroDuringTheGraceTimeThenAtItsBase) {
    WorldCurver* c = MakeCurver([](WorldCurver& w) {
        w.isMoving = true;
        w.intervalStraightYMin = w.intervalStraightYMax = kLong;
    });
    Seconds(c->graceTime - 0.2f);
    EXPECT_EQ(Y(), 0.0f);
    EXPECT_EQ(c->actualCurveStrengthYBase, 0.0f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(c->actualCurveStrengthYBase, c->curveStrengthYBase);
    EXPECT_LT(c->timePassedY, 0.3f) << "the grace time restarts the stretch clock";
    Seconds(40);
    EXPECT_NEAR(Y(), c->curveStrengthYBase, 1e-7f);
}

TEST_F(WorldCurverTest, NothingAdvancesWhileTheWorldIsStoppedOrTimeStandsStill) {
    const std::function<void(WorldCurver&)> stopWays[] = {
        [](WorldCurver& w) { w.StopMoving(); },
        [](WorldCurver&) { Time::SetTimeScale(0); },
    };
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "StopMoving" : "time scale 0");
        SetUp();
        // One axis relaxing (which closes a fraction of the gap every frame), one swinging.
        WorldCurver* c = MakeCurver([](WorldCurver& w) {
            w.calculatedStrengthX = 0.005f;
            w.intervalStraightXMin = w.intervalStraightXMax = kLong;
            w.curvingY = true;
            w.intervalCurveYMin = w.intervalCurveYMax = kLong;
        });
        PastGrace(*c);
        c->StartMoving();
        Seconds(3);
        const float x = X(), y = Y(), tx = c->timePassedX, ty = c->timePassedY;
        ASSERT_NE(x, 0.005f);
        ASSERT_NE(y, 0.0f);

        stopWays[way](*c);
        Seconds(20);
        EXPECT_EQ(X(), x);
        EXPECT_EQ(Y(), y);
        EXPECT_EQ(c->timePassedX, tx);
        EXPECT_EQ(c->timePassedY, ty);

        Time::SetTimeScale(1);
        c->StartMoving();
        Seconds(1);
        EXPECT_LT(X(), x) << "relaxing carries on once the world moves again";
        EXPECT_GT(c->timePassedY, ty);
        TearDown();
    }
}

TEST_F(WorldCurverTest, AStretchThatEndsWhileStoppedIsNotSwitched) {
    WorldCurver* c = MakeCurver([](WorldCurver& w) {
        w.graceTime = 0.5f;
        w.intervalStraightXMin = w.intervalStraightXMax = 2;
        w.intervalCurveXMin = w.intervalCurveXMax = kLong;
    });
    LogCapture log;
    Seconds(7);  // three straight stretches end, the world standing still
    EXPECT_FALSE(c->curvingX);
    EXPECT_EQ(c->timePassedX, 0.0f);
    EXPECT_FLOAT_EQ(c->intervalX, 2);
    EXPECT_EQ(log.CountContaining("going left = "), 0u);

    // Moving, the next end switches: a swing with a fresh amplitude begins.
    c->StartMoving();
    Seconds(1.2f);  // the wait that began at 6 s ends at 8 s
    EXPECT_TRUE(c->curvingX);
    EXPECT_LT(c->timePassedX, 0.3f);
    EXPECT_GE(c->curveStrengthX, c->curveStrengthXMin);
    EXPECT_LT(c->curveStrengthX, c->curveStrengthXMax);
    EXPECT_EQ(log.CountContaining("going left = "), 1u);
    EXPECT_FLOAT_EQ(c->intervalX, kLong);
}

TEST_F(WorldCurverTest, DisablingStopsItsRoutinesSoEnablingAgainRunsOneSet) {
    WorldCurver* c = MakeCurver([](WorldCurver& w) {
        w.isMoving = true;
        w.intervalStraightXMin = w.intervalStraightXMax = 1;
        w.intervalCurveXMin = w.intervalCurveXMax = 1;
    });
    c->SetEnabled(false);
    c->SetEnabled(true);
    LogCapture log;
    // Each second one stretch ends; with two routines the axis would flip twice and never swing.
    Seconds(10.1f);
    EXPECT_EQ(log.CountContaining("going left = "), 5u);
}

// --- AntiCurvedMovement ------------------------------------------------------------------------

TEST_F(WorldCurverTest, AntiCurvedMovementDriftsDownOneStepPerFrameForItsFirstSeconds) {
    GameObject* label = scene->CreateObject("Label");
    auto* rect = label->AddComponent<RectTransform>();
    rect->anchoredPosition = {0, 100};
    auto* drift = label->AddComponent<AntiCurvedMovement>();

    Frames(30);
    EXPECT_EQ(drift->rectTransform.get(), rect);
    EXPECT_NEAR(rect->anchoredPosition.y, 100 - 30 * 0.01f, 1e-4f);

    // A paused frame adds no time and takes no step.
    Time::SetTimeScale(0);
    Frames(90);
    EXPECT_NEAR(rect->anchoredPosition.y, 100 - 30 * 0.01f, 1e-4f);
    Time::SetTimeScale(1);

    Seconds(20);
    EXPECT_GE(drift->timePassed, drift->stopAfter);
    EXPECT_NEAR(rect->anchoredPosition.y, 100 - 300 * 0.01f, 0.011f);
    const float rested = rect->anchoredPosition.y;
    Frames(30);
    EXPECT_EQ(rect->anchoredPosition.y, rested);
}

}  // namespace
