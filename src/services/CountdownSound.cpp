#include "services/CountdownSound.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace game {

using platform::Log;

void CountdownSound::OnEnable() {
    m_Source = GetComponent<platform::AudioSource>();
    platform::AudioSource* source = m_Source.get();
    // Without a sound there is nothing to time: the object is left as it is, since it may also be
    // what shows the countdown.
    m_Counting = false;
    if (!source || !source->clip) {
        Log::Error(Log::Format("The countdown sound on {0} has {1} to play.", gameObject().name,
                               source ? "no clip" : "no audio source"));
        return;
    }
    m_TimeToDisable = source->clip->length();
    m_Counting = true;
    source->PlayDelayed(k_StartDelay);
}

void CountdownSound::Update() {
    if (!m_Counting) return;
    m_TimeToDisable -= platform::Time::deltaTime();
    if (m_TimeToDisable < 0) gameObject().SetActive(false);
}

}  // namespace game
