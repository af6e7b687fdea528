/*
 * Estimates collider velocity by keeping two frames of positions: BeginFrame has to precede a
 * frame's Observe calls, which fill the current list and search the previous one.
 */
#include "flow/BotMotion.h"

namespace game {

void BotMotion::Clear() {
    m_LastCount = 0;
    m_NowCount = 0;
    m_Time = -1;
}

void BotMotion::BeginFrame(double time) {
    if (time != m_Time) {
        m_Last = m_Now;
        m_LastCount = m_NowCount;
        m_LastTime = m_Time;
        m_Time = time;
    }
    m_NowCount = 0;
}

BotMotion::Motion BotMotion::Observe(platform::ObjectHandle collider, float x, float z) {
    if (m_NowCount < k_Capacity) m_Now[static_cast<std::size_t>(m_NowCount++)] = {collider, x, z};
    const double gap = m_Time - m_LastTime;
    // Clear leaves -1 for BeginFrame to copy into m_LastTime, so the first frame reports nothing;
    // later, 0.5 units in 0.05 s gives 10.
    if (m_LastTime < 0 || gap <= 0 || gap > k_MaxGap) return {};
    for (int i = 0; i < m_LastCount; ++i) {
        const Entry& e = m_Last[static_cast<std::size_t>(i)];
        if (!(e.handle == collider)) continue;
        const float dt = static_cast<float>(gap);
        return {(x - e.x) / dt, (z - e.z) / dt, true};
    }
    return {};
}

}  // namespace game
