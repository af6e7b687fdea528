#include "platform/Time.h"

#include <chrono>
#include <utility>

namespace platform {
namespace {
using SteadyClock = std::chrono::steady_clock;

struct RealClock {
    // Static initialisation runs before main, which is as close to "application start" as the
    // process gets; Reset moves it for a new run of the application in the same process.
    SteadyClock::time_point start = SteadyClock::now();
    std::function<double()> override;
};
RealClock& Real() {
    static RealClock clock;
    return clock;
}
// Forces the start point to be taken during static initialisation rather than on first read.
[[maybe_unused]] const RealClock& g_EarlyStart = Real();
}  // namespace

double Time::realtimeSinceStartup() {
    const RealClock& clock = Real();
    if (clock.override) return clock.override();
    return std::chrono::duration<double>(SteadyClock::now() - clock.start).count();
}

void Time::SetRealtimeOverride(std::function<double()> clock) { Real().override = std::move(clock); }

void Time::BeginFrame(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    s.unscaledDeltaTime = unscaledDt;
    s.deltaTime = unscaledDt * s.timeScale;
    s.time += s.deltaTime;
    s.unscaledTime += unscaledDt;
    ++s.frameCount;
}

void Time::Reset() {
    s = detail::TimeState{};
    Real().start = SteadyClock::now();
    Real().override = nullptr;
}

}  // namespace platform
