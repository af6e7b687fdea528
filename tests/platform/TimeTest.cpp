/*
 * Checks that the real-time clock follows wall time rather than frames, that an override can
 * replace it until cleared or reset, and that a routine waiting on real time obeys that clock.
 * Frames are stepped by hand through the headless backend, so frame time and wall time can be
 * driven apart.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {
class TimeFixture : public cwtest::EngineTest {
protected:
    Scene scene;
    HeadlessBackend backend;
};

class Host : public Component {};

// The coroutine keeps a reference to `done`, so the caller's bool must still exist when the wait
// ends.
Routine WaitReal(float seconds, bool& done) {
    co_await WaitForSecondsRealtime(seconds);
    done = true;
}
}  // namespace

TEST_F(TimeFixture, RealTimeIsWallTimeNotFramesTimesTheStep) {
    const double before = Time::realtimeSinceStartup();
    backend.Step(scene, 300);
    const double after = Time::realtimeSinceStartup();
    EXPECT_NEAR(Time::unscaledTime(), 10.0, 1e-3);
    // 300 empty headless frames cost milliseconds of wall time, nowhere near the 10 s they stand for.
    EXPECT_LT(after - before, 5.0);
    EXPECT_GE(after, before);

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The sleep lasts at least 20 ms; the bound leaves 1 ms for clock differences.
    EXPECT_GE(Time::realtimeSinceStartup() - after, 0.019);
}

TEST_F(TimeFixture, ResetCountsFromNowAndDropsTheOverride) {
    Time::SetRealtimeOverride([] { return 1234.5; });
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 1234.5);
    Time::SetRealtimeOverride(nullptr);
    EXPECT_LT(Time::realtimeSinceStartup(), 1000.0);

    // Left in place on purpose: 99 would fail the bound of 5 below if Reset kept it.
    Time::SetRealtimeOverride([] { return 99.0; });
    Time::Reset();
    EXPECT_GE(Time::realtimeSinceStartup(), 0.0);
    EXPECT_LT(Time::realtimeSinceStartup(), 5.0);
}

TEST_F(TimeFixture, RealTimeWaitsFollowTheClockNotTheFrames) {
    double wall = 0;
    Time::SetRealtimeOverride([&wall] { return wall; });
    Host* host = scene.CreateObject("host")->AddComponent<Host>();
    bool done = false;
    host->StartRoutine(WaitReal(1.0f, done));

    backend.Step(scene, 90);  // three seconds of frames, no wall time
    EXPECT_FALSE(done);
    wall = 0.99;
    backend.Step(scene);
    EXPECT_FALSE(done);
    // The wait began at 0, so reaching exactly 1.0 is enough to end it.
    wall = 1.0;
    Time::SetTimeScale(0);  // a paused game does not hold a real-time wait
    backend.Step(scene);
    EXPECT_TRUE(done);
}
