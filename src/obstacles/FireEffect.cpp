#include "obstacles/FireEffect.h"

#include "platform/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace game {

platform::ParticleSystem* FireEffect::Flames() const {
    return gameObject().GetComponentInChildren<platform::ParticleSystem>(true);
}

void FireEffect::Restart() {
    if (m_BurnOut) StopRoutine(m_BurnOut);
    m_BurnOut = {};
    m_Burning = true;
    if (platform::ParticleSystem* flames = Flames()) flames->Restart();
    // An inactive hob cannot own a timer; its flame then burns until the hob puts it out.
    if (duration > 0 && isActiveAndEnabled()) m_BurnOut = StartRoutine(BurnOut(duration));
}

void FireEffect::Stop() {
    if (m_BurnOut) StopRoutine(m_BurnOut);
    m_BurnOut = {};
    m_Burning = false;
    if (platform::ParticleSystem* flames = Flames()) flames->Stop();
}

platform::Routine FireEffect::BurnOut(float seconds) {
    co_await platform::WaitForSeconds(seconds);
    m_BurnOut = {};
    m_Burning = false;
    if (platform::ParticleSystem* flames = Flames()) flames->Stop();
}

}  // namespace game
