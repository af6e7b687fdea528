#pragma once
// The scene's voices and the software mixer. The main thread starts, stops and retunes voices
// through AudioSource; a sound device pulls samples with Mix() from its own thread. One small lock
// guards the voice table; Mix never allocates, frees or logs while holding it.
//
// Two clocks can drive the voices, never both: headless, each frame advances them by the frame's
// unscaled time (audio plays on at time scale 0; only AudioListener::pause freezes it); once a
// device pulls samples, the samples it consumes are the clock, so isPlaying and time follow what
// was actually heard.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace platform {

class AudioSource;

struct AudioVoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no voice
    explicit operator bool() const { return generation != 0; }
};

class AudioSystem final : public SceneSystem {
public:
    static constexpr int kMaxVoices = 64;
    static constexpr int kDefaultOutputSampleRate = 48000;

    AudioSystem();
    static AudioSystem& For(Scene& scene);

    // Where sources that name no mixer group are heard (e.g. the mixer's default group); null
    // plays them straight to the output.
    AudioMixerGroupPtr defaultOutputGroup;

    // Called from the device's audio thread: fills `frames` stereo frames (left, right, ...) with
    // the mix of every live voice, resampled to the output rate and scaled by its source volume
    // and mixer groups. Silence while AudioListener::pause is set.
    void Mix(float* interleavedStereo, int frames);
    void SetOutputSampleRate(int hz);
    int outputSampleRate() const { return m_OutputRate.load(std::memory_order_relaxed); }
    // On once Mix has been called; a device that closes turns it off to hand timing back to frames.
    void SetDeviceClock(bool on) { m_DeviceClock.store(on); }
    bool deviceClock() const { return m_DeviceClock.load(); }

    // Voices sounding or waiting for a delayed start (tests and the debug overlay).
    int activeVoiceCount() const;

    // Once per frame: takes up the sources' current volume, pitch, loop and group, frees voices
    // that ended or whose source is gone, and (without a device) advances time.
    void Render(Scene& scene) override;
    void Advance(float unscaledDt);

private:
    friend class AudioSource;

    struct Voice {
        std::uint32_t generation = 1;
        bool active = false;
        bool pending = true;    // started this frame; the mixer waits for the frame's commit
        bool finished = false;  // played to its end; freed by the next frame's commit
        bool paused = false;
        bool stopping = false;  // stopped while audible: fades out over a few ms, then ends
        bool oneShot = false;
        bool loop = false;
        AudioClipPtr clip;
        AudioMixerGroupPtr group;
        ObjectHandle owner;
        double position = 0;  // in clip samples
        double delay = 0;     // seconds still to wait before the first sample
        float volume = 1;
        float volumeScale = 1;
        float pitch = 1;
        float mixGain = -1;  // gain used at the end of the last mixed block; below 0: not mixed yet
    };
    using Graveyard = std::array<AudioClipPtr, kMaxVoices>;

    // AudioSource's side, main thread only.
    AudioVoiceId StartVoice(AudioSource& source, AudioClipPtr clip, double delay, bool oneShot, float volumeScale);
    void StopVoice(AudioVoiceId id);
    void StopOwnedBy(ObjectHandle owner);
    void SetPausedOwnedBy(ObjectHandle owner, bool paused);
    bool IsVoicePlaying(AudioVoiceId id) const;
    float VoiceTime(AudioVoiceId id) const;
    void SetVoiceTime(AudioVoiceId id, float seconds);

    Voice* Find(AudioVoiceId id);
    const Voice* Find(AudioVoiceId id) const;
    void TakeUp(Voice& voice, const AudioSource& source) const;
    // Ends a voice; an audible one fades out first when a device is mixing, to avoid a click.
    void Release(Voice& voice, Graveyard& graveyard, std::size_t& buried);
    void Free(Voice& voice, Graveyard& graveyard, std::size_t& buried);
    static void AdvanceVoice(Voice& voice, double seconds);

    mutable std::mutex m_Lock;
    std::array<Voice, kMaxVoices> m_Voices;
    std::atomic<int> m_OutputRate{kDefaultOutputSampleRate};
    std::atomic<bool> m_DeviceClock{false};
    bool m_WarnedFull = false;
};

}  // namespace platform
