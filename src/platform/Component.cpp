/*
 * RefreshActivation brings a component in line with its enabled flag and its object's activity.
 * Awake runs once, on the first refresh with an active object, even if the component is disabled;
 * after that OnEnable and OnDisable alternate.
 */
#include "platform/Component.h"

#include "platform/Log.h"
#include "platform/Scene.h"

namespace platform {

Transform& Component::transform() const { return m_GameObject->transform(); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    RefreshActivation();
}

void Component::RefreshActivation() {
    if (m_Destroying || !m_GameObject) return;
    if (!m_Awoken && m_GameObject->activeInHierarchy()) {
        // Set before the call, so a refresh triggered from inside Awake does not run it twice.
        m_Awoken = true;
        Awake();
        if (m_Destroying) return;
    }
    // Hooks may change activity, so look again rather than trust an earlier reading.
    const bool shouldLive = m_Enabled && m_GameObject->activeInHierarchy();
    if (shouldLive && !m_Live) {
        m_Live = true;
        m_GameObject->scene().Rejoin(this);
        // The two flags keep a component that is switched off and on before its Start from being
        // queued again.
        if (!m_Started && !m_StartQueued) m_GameObject->scene().QueueStart(this);
        OnEnable();
    } else if (!shouldLive && m_Live) {
        m_Live = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // m_Enabled is not checked, so a disabled component on an active object can still start
    // routines.
    if (!m_GameObject || !m_GameObject->activeInHierarchy() || m_Destroying) {
        Log::Warning(Log::Format("Routine couldn't be started because the game object '{0}' is inactive",
                                 m_GameObject ? m_GameObject->name : std::string("?")));
        return {};
    }
    return Routines::Start(std::move(routine), this);
}

}  // namespace platform
