#include "track/WorldCurver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/render/Shader.h"
#include "services/ComfortSettings.h"

namespace game {

using platform::Log;
using platform::Random;
using platform::Shader;
using platform::Time;
using platform::WaitForSeconds;

namespace {
void WriteGlobal(int id, float value) { Shader::SetGlobalFloat(static_cast<std::uint32_t>(id), value); }
}  // namespace

float WorldCurver::PingPong(float t, float length) {
    if (!(length > 0)) return 0;
    const float period = 2 * length;
    float r = t - std::floor(t / period) * period;
    r = std::clamp(r, 0.0f, period);
    return length - std::fabs(r - length);
}

float WorldCurver::Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

void WorldCurver::OnEnable() {
    Random& random = Random::Shared();
    curveStrengthY = random.Range(curveStrengthYMin, curveStrengthYMax);
    curveStrengthX = random.Range(curveStrengthXMin, curveStrengthXMax);

    m_CurveStrengthYID = static_cast<int>(Shader::PropertyToID("_CurveStrengthY"));
    m_CurveStrengthXID = static_cast<int>(Shader::PropertyToID("_CurveStrengthX"));

    m_RoutineX = StartRoutine(AlternateX());
    m_RoutineY = StartRoutine(AlternateY());
    m_MotionWeight = ComfortSettings::reduceMotion() ? 0.0f : 1.0f;
    WriteGlobal(m_CurveStrengthYID, curveStrengthYBase * m_MotionWeight);
    m_RoutineGrace = StartRoutine(GraceTime());
}

void WorldCurver::OnDisable() {
    // Enabling starts a fresh set of routines; an old set left running would flip the stretches
    // twice as often.
    StopRoutine(m_RoutineX);
    StopRoutine(m_RoutineY);
    StopRoutine(m_RoutineGrace);
}

platform::Routine WorldCurver::AlternateX() {
    Random& random = Random::Shared();
    while (true) {
        float length;
        if (curvingX) {
            goingLeft = random.Value() >= 0.5f;
            Log::Info(Log::Format("going left = {0}", goingLeft));
            length = random.Range(intervalCurveXMin, intervalCurveXMax);
        } else {
            length = random.Range(intervalStraightXMin, intervalStraightXMax);
        }
        intervalX = length;
        co_await WaitForSeconds(length);
        // A stretch that ends while the world stands still is not switched: its moving time
        // has not run out, it simply waits again.
        if (isMoving) {
            timePassedX = 0;
            curvingX = !curvingX;
            if (curvingX) curveStrengthX = random.Range(curveStrengthXMin, curveStrengthXMax);
        }
    }
}

platform::Routine WorldCurver::AlternateY() {
    Random& random = Random::Shared();
    while (true) {
        float length;
        if (curvingY) {
            goingUp = random.Value() >= 0.5f;
            Log::Info(Log::Format("going up = {0}", goingUp));
            length = random.Range(intervalCurveYMin, intervalCurveYMax);
        } else {
            length = random.Range(intervalStraightYMin, intervalStraightYMax);
        }
        intervalY = length;
        co_await WaitForSeconds(length);
        if (isMoving) {
            timePassedY = 0;
            curvingY = !curvingY;
            if (curvingY) curveStrengthY = random.Range(curveStrengthYMin, curveStrengthYMax);
        }
    }
}

platform::Routine WorldCurver::GraceTime() {
    co_await WaitForSeconds(graceTime);
    timePassedX = 0;
    actualCurveStrengthYBase = curveStrengthYBase;
    timePassedY = 0;
}

float WorldCurver::SidewaysValue() const {
    if (curvingX) {
        const float v = PingPong(timePassedX * speedX, 2 * curveStrengthX);
        return goingLeft ? v : -v;
    }
    return Lerp(calculatedStrengthX, 0, timePassedX * speedX * returnSpeedX);
}

float WorldCurver::VerticalValue() const {
    const float b = actualCurveStrengthYBase;
    const float p = timePassedY * speedY;
    if (curvingY) {
        if (goingUp) return b + PingPong(p, 2 * curveStrengthY - b);
        return b - PingPong(p, b + 2 * curveStrengthY);
    }
    return Lerp(calculatedStrengthY, b, p * returnSpeedY);
}

void WorldCurver::UpdateMotionWeight() {
    if (ComfortSettings::reduceMotion()) {
        m_MotionWeight = 0;
        return;
    }
    // Real time: the bends come back even on the menu or behind a pause, where the player who just
    // changed the setting is looking.
    m_MotionWeight = std::min(1.0f, m_MotionWeight + Time::unscaledDeltaTime() / k_ComfortEaseInSeconds);
}

void WorldCurver::Update() {
    const float dt = Time::deltaTime();
    if (isMoving) {
        timePassedX += dt;
        timePassedY += dt;
    }
    // Relaxing closes a fraction of the remaining distance every frame, so it would creep on
    // through a pause or a stop; the bends hold still whenever the world does.
    if (isMoving && dt > 0) {
        calculatedStrengthX = SidewaysValue();
        calculatedStrengthY = VerticalValue();
    }
    UpdateMotionWeight();
    // Ease in along a smooth step so the bend starts and settles without a jolt.
    const float w = m_MotionWeight * m_MotionWeight * (3 - 2 * m_MotionWeight);
    WriteGlobal(m_CurveStrengthXID, calculatedStrengthX * w);
    WriteGlobal(m_CurveStrengthYID, calculatedStrengthY * w);
}

}  // namespace game
