#include "platform/audio/AudioSource.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace platform {

AudioSystem* AudioSource::System() const { return gameObject().scene().GetSystem<AudioSystem>(); }

bool AudioSource::CanPlay(const char* what) const {
    // Checked by flag rather than by hook state: a sibling's OnEnable may play this source before
    // the source's own OnEnable has run.
    if (enabled() && gameObject().activeInHierarchy()) return true;
    Log::Warning(Log::Format("Can not {0} a disabled audio source ({1})", what, gameObject().name));
    return false;
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float delay) {
    if (!CanPlay("play")) return;
    AudioSystem& system = AudioSystem::For(gameObject().scene());
    if (m_Voice) system.StopVoice(m_Voice);
    m_Voice = {};
    if (!clip) return;
    m_Voice = system.StartVoice(*this, clip, delay > 0 ? delay : 0.0, false, 1.0f);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning(Log::Format("PlayOneShot was called without a clip ({0})", gameObject().name));
        return;
    }
    if (!CanPlay("play")) return;
    AudioSystem::For(gameObject().scene()).StartVoice(*this, std::move(oneShot), 0.0, true, volumeScale);
}

void AudioSource::Stop() {
    m_Voice = {};
    if (AudioSystem* system = System()) system->StopOwnedBy(handle());
}

void AudioSource::Pause() {
    if (AudioSystem* system = System()) system->SetPausedOwnedBy(handle(), true);
}

void AudioSource::UnPause() {
    if (AudioSystem* system = System()) system->SetPausedOwnedBy(handle(), false);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = System();
    return system && system->IsVoicePlaying(m_Voice);
}

float AudioSource::time() const {
    const AudioSystem* system = System();
    return system ? system->VoiceTime(m_Voice) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (AudioSystem* system = System()) system->SetVoiceTime(m_Voice, seconds);
}

void AudioSource::OnEnable() {
    // The scene's mixer is made with its first source, so the first sound of a run (a pickup, a
    // swipe) does not build it mid-frame.
    AudioSystem::For(gameObject().scene());
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace platform
