#pragma once
// Frame time. Game time (`time`, `deltaTime`) is scaled and stands still at time scale 0;
// unscaled and real time keep going (pause menus and real-time waits rely on that).
#include <cstdint>
#include <functional>

namespace platform {

namespace detail {
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;
};
}  // namespace detail

class Time {
public:
    static float deltaTime() { return s.deltaTime; }
    static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static float timeScale() { return s.timeScale; }
    static void SetTimeScale(float scale) { s.timeScale = scale < 0 ? 0 : scale; }
    static double time() { return s.time; }
    static double unscaledTime() { return s.unscaledTime; }
    // Wall seconds since the application started, from a monotonic clock: unlike `unscaledTime`
    // it does not follow the frames, so a headless run of fast fixed steps reports how long it
    // really took, and a real-time wait lasts that long whatever the frame rate.
    static double realtimeSinceStartup();
    static std::int64_t frameCount() { return s.frameCount; }
    static int targetFrameRate() { return s.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s.targetFrameRate = fps; }

    // Tests: real time read from `clock` instead of the wall (an empty function gives the wall
    // back). `[] { return Time::unscaledTime(); }` makes real time follow the frames again.
    static void SetRealtimeOverride(std::function<double()> clock);

    // Called by the scene at the start of each frame.
    static void BeginFrame(float unscaledDt);
    // Back to a fresh start (tests, new application run): real time counts from now again and
    // any override is dropped.
    static void Reset();

private:
    static inline detail::TimeState s{};
};

}  // namespace platform
