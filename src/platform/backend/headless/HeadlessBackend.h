#pragma once
// No window, no audio device: frames advance by a fixed step, so runs repeat exactly.
// Touches and panel keys are scripted; a swipe takes a few frames, as a finger's would.
#include <deque>
#include <functional>

#include "platform/Math.h"
#include "platform/ui/UISystem.h"

namespace platform {

class Scene;

class HeadlessBackend {
public:
    static constexpr float kDefaultFrameTime = 1.0f / 30.0f;

    explicit HeadlessBackend(float frameTime = kDefaultFrameTime) : m_FrameTime(frameTime) {}

    float frameTime() const { return m_FrameTime; }
    void Step(Scene& scene, int frames = 1);
    // Steps until the predicate holds or maxFrames pass; true when it held.
    bool StepUntil(Scene& scene, const std::function<bool()>& done, int maxFrames);

    // Queues a finger that goes down at `from`, moves to `to` over `moveFrames` frames, and lifts.
    void ScriptSwipe(Vector2 from, Vector2 to, int moveFrames = 2, int fingerId = 0);
    void ScriptTap(Vector2 at, int fingerId = 0);
    // Queues one press of Enter (Confirm) or Escape (Cancel) for the next frame, sent the way the
    // windowed backend sends a key: before the frame's tick, through UISystem::SendPanelKey.
    void ScriptPanelKey(UISystem::PanelKey key);
    bool scriptIdle() const { return m_Script.empty(); }

private:
    float m_FrameTime;
    std::deque<std::function<void(Scene&)>> m_Script;  // one entry per frame
};

}  // namespace platform
