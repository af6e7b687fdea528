#pragma once
// A sound player on a game object: one main clip (play, delayed play, loop, pause) plus any number
// of fire-and-forget one-shots. Tuning is plain fields; changes reach playing voices each frame.
#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"

namespace platform {

class AudioSource : public Component {
public:
    AudioClipPtr clip;          // changing it while playing stops the source
    float volume = 1;           // 0..1
    float pitch = 1;            // playback rate, 0..3; a clip lasts length / pitch seconds
    bool loop = false;
    bool playOnAwake = false;   // play `clip` each time the source becomes enabled
    AudioMixerGroupPtr outputAudioMixerGroup;  // null: the audio system's default group

    // Starts `clip` from the beginning (restarting it if it was playing).
    void Play();
    // As Play, after `delay` seconds (real time; frozen while audio is paused). isPlaying is
    // already true while it waits.
    void PlayDelayed(float delay);
    // Plays `oneShot` once over whatever is playing, at volume × volumeScale. Does not change
    // `clip` or isPlaying.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);
    // Stops the main clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();

    // True from Play until the clip ends (or forever when looping) or Stop; false while paused;
    // stays true, with time standing still, under AudioListener::pause.
    bool isPlaying() const;
    // Playback position in the clip, in seconds.
    float time() const;
    void SetTime(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioSystem* System() const;
    bool CanPlay(const char* what) const;

    AudioVoiceId m_Voice;
};

}  // namespace platform
