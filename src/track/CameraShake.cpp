#include "track/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/Transform.h"
#include "services/ComfortSettings.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// What is left of a jolt: full at the start, easing to nothing at the end.
float Falloff(float elapsed, float duration) {
    if (!(duration > 0)) return 0;
    const float left = std::clamp(1 - elapsed / duration, 0.0f, 1.0f);
    return left * left;
}
}  // namespace

platform::Vector2 CameraShake::OffsetAt(float elapsed, float strength, float amplitude, float duration,
                                        float frequency) {
    const float size = strength * amplitude * Falloff(elapsed, duration);
    if (!(size > 0)) return {0, 0};
    const float phase = kTwoPi * frequency * elapsed;
    // Sideways and vertical swings out of step, so the jolt wobbles instead of sliding on a line.
    return {size * std::sin(phase + 0.6f), 0.7f * size * std::sin(1.37f * phase + 2.1f)};
}

void CameraShake::Kick(float strength) {
    if (CameraShake* shake = instance()) shake->Shake(strength);
}

void CameraShake::Shake(float strength) {
    if (!(strength > 0) || !isActiveAndEnabled() || ComfortSettings::reduceMotion()) return;
    if (isShaking() && m_Strength * Falloff(m_Elapsed, duration) >= strength) return;
    m_Strength = strength;
    m_Elapsed = 0;
}

void CameraShake::OnEnable() { s_Instance = this; }

void CameraShake::OnDisable() {
    StopRoutine(m_Remover);
    Remove();
    Stop();
    if (s_Instance == this) s_Instance.reset();
}

void CameraShake::LateUpdate() {
    if (!isShaking()) return;
    m_Elapsed += platform::Time::unscaledDeltaTime();
    // Turning "Reduce motion" on in the middle of a jolt ends it there and then.
    if (ComfortSettings::reduceMotion() || m_Elapsed >= duration) {
        Stop();
        return;
    }
    platform::Transform& camera = transform();
    const platform::Vector2 o = OffsetAt(m_Elapsed, m_Strength, amplitude, duration, frequency);
    const platform::Vector3 offset = camera.right() * o.x + camera.up() * o.y;
    camera.SetPosition(camera.position() + offset);
    m_Applied = offset;
    m_LastOffset = offset;
    if (!m_Remover.running()) m_Remover = StartRoutine(TakeOffAtEndOfFrame());
}

platform::Routine CameraShake::TakeOffAtEndOfFrame() {
    // After drawing and before anything moves the camera next frame, so the run controller always
    // finds the camera where it left it.
    while (true) {
        co_await platform::WaitForEndOfFrame();
        Remove();
        if (!isShaking()) co_return;
    }
}

void CameraShake::Remove() {
    if (m_Applied == platform::Vector3{0, 0, 0}) return;
    platform::Transform& camera = transform();
    camera.SetPosition(camera.position() - m_Applied);
    m_Applied = {0, 0, 0};
}

void CameraShake::Stop() {
    m_Strength = 0;
    m_Elapsed = 0;
    m_LastOffset = {0, 0, 0};
}

}  // namespace game
