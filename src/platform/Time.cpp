#include "platform/Time.h"

namespace platform {

void Time::BeginFrame(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    s.unscaledDeltaTime = unscaledDt;
    s.deltaTime = unscaledDt * s.timeScale;
    s.time += s.deltaTime;
    s.unscaledTime += unscaledDt;
    ++s.frameCount;
}

void Time::Reset() { s = detail::TimeState{}; }

}  // namespace platform
