/*
 * Decides once at start whether the bodies will fall, then turns their gravity on together after a
 * delay.
 */
#include "obstacles/GravityEnabler.h"

#include "platform/physics/Rigidbody.h"
#include "track/TrackManager.h"

namespace game {

void GravityEnabler::Start() {
    const int r = TrackManager::RunRandom().Range(0, 99);
    // At 50, draws 50 to 99 fall; at 0 none do.
    m_WillFall = static_cast<float>(r) >= 100 - enabledPercentage;
    if (m_WillFall) StartRoutine(DropAfter(enableAfterSeconds));
}

platform::Routine GravityEnabler::DropAfter(float seconds) {
    co_await platform::WaitForSeconds(seconds);
    for (const auto& body : rBs)
        if (body) body->useGravity = true;
}

}  // namespace game
