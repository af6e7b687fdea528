/*
 * Drives a scene frame by frame and feeds it queued input. Each Script call appends entries to one
 * queue, and Step runs one entry before each tick, so gestures queued together play one after
 * another, not at once.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/Input.h"
#include "platform/Scene.h"

namespace platform {

void HeadlessBackend::Step(Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!m_Script.empty()) {
            m_Script.front()(scene);
            m_Script.pop_front();
        }
        scene.Tick(m_FrameTime);
    }
}

bool HeadlessBackend::StepUntil(Scene& scene, const std::function<bool()>& done, int maxFrames) {
    // Checked before each step, so a condition that already holds costs no frame, and once more
    // after the last.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(scene);
    }
    return done();
}

void HeadlessBackend::ScriptSwipe(Vector2 from, Vector2 to, int moveFrames, int fingerId) {
    if (moveFrames < 1) moveFrames = 1;
    m_Script.push_back([=](Scene&) { Input::FingerDown(fingerId, from); });
    for (int i = 1; i <= moveFrames; ++i) {
        // With moveFrames 4 the moves land at 25, 50, 75 and 100 percent of the way; down and up
        // add two more frames.
        const Vector2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moveFrames));
        m_Script.push_back([=](Scene&) { Input::FingerMove(fingerId, p); });
    }
    m_Script.push_back([=](Scene&) { Input::FingerUp(fingerId, to); });
}

void HeadlessBackend::ScriptPanelKey(UISystem::PanelKey key) {
    m_Script.push_back([key](Scene& scene) { UISystem::SendPanelKey(scene, key); });
}

void HeadlessBackend::ScriptTap(Vector2 at, int fingerId) {
    m_Script.push_back([=](Scene&) { Input::FingerDown(fingerId, at); });
    m_Script.push_back([=](Scene&) { Input::FingerUp(fingerId, at); });
}

}  // namespace platform
