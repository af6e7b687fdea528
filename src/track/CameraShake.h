#pragma once
// A short, decaying jolt of the main camera when the donut is hit. The run controller places the
// camera (parented to the player, put back at the end of a run), so the jolt never becomes part of
// that placement: it is added after everything else has moved, just before drawing, and taken off
// again at the end of the same frame. Nothing while "Reduce motion" is on. Lives on the main camera.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace game {

class CameraShake : public platform::Component {
public:
    float amplitude = 0.08f;  // world units at strength 1, at the start of the jolt
    float duration = 0.3f;    // real seconds
    float frequency = 18;     // swings a second

    // Shakes the main camera's shake component, if there is one (a bare test rig has none).
    static void Kick(float strength = 1);
    static CameraShake* instance() { return s_Instance.get(); }

    // A new jolt replaces a weaker one still running and leaves a stronger one alone.
    void Shake(float strength);
    bool isShaking() const { return m_Strength > 0; }
    // The offset this frame's picture was drawn with (zero once the jolt is over).
    const platform::Vector3& lastOffset() const { return m_LastOffset; }

    // The jolt `elapsed` seconds in, in the camera's own right/up plane: two out-of-step waves
    // under a falloff that reaches zero at `duration`. Not random, so a seeded run stays the same.
    static platform::Vector2 OffsetAt(float elapsed, float strength, float amplitude, float duration,
                                      float frequency);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    platform::Routine TakeOffAtEndOfFrame();
    void Remove();
    void Stop();

    static inline platform::Ref<CameraShake> s_Instance;

    float m_Strength = 0;
    float m_Elapsed = 0;
    platform::Vector3 m_Applied{0, 0, 0};
    platform::Vector3 m_LastOffset{0, 0, 0};
    platform::RoutineHandle m_Remover;
};

}  // namespace game
