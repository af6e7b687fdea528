/*
 * Start gives the first push, then draws the timing for an endless routine that pushes again at a
 * fixed period. Both kinds of push use DrawForce and the run's shared random source, so the order
 * of draws is part of the result.
 */
#include "obstacles/BumperMovement.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/physics/Rigidbody.h"
#include "track/TrackManager.h"

namespace game {

platform::Vector3 BumperMovement::DrawForce(float min, float max) {
    platform::Random& random = TrackManager::RunRandom();
    const float a = random.Range(min, max);
    const float b = random.Range(min, max);
    // The integer Range includes both ends, giving 0 or 1.
    const float sx = random.Range(0, 1) == 0 ? -1.0f : 1.0f;
    const float sz = random.Range(0, 1) == 0 ? -1.0f : 1.0f;
    return {sx * a, 0, sz * b};
}

void BumperMovement::Start() {
    if (!rigidBody) rigidBody = GetComponent<platform::Rigidbody>();
    Push(minStartForce, maxStartForce);
    platform::Random& random = TrackManager::RunRandom();
    // With the defaults both times lie between 5 and 6 seconds; they are drawn once, so a piece
    // keeps its own beat.
    const float firstWait = repeatForceIntervals + random.Range(0.0f, maxForceDelay);
    const float period = repeatForceIntervals + random.Range(0.0f, maxForceDelay);
    StartRoutine(Repeat(firstWait, period));
}

platform::Routine BumperMovement::Repeat(float firstWait, float period) {
    co_await platform::WaitForSeconds(firstWait);
    for (;;) {
        Push(minRepeatForce, maxRepeatForce);
        co_await platform::WaitForSeconds(period);
    }
}

void BumperMovement::Push(float min, float max) {
    // Drawn before the body is checked, so a missing body does not shift later draws from the
    // shared source.
    const platform::Vector3 force = DrawForce(min, max);
    if (platform::Rigidbody* body = rigidBody.get()) body->AddForce(force);
}

}  // namespace game
