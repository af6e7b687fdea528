/*
 * Gives each sound a slot in a fixed table of voices and turns that table into stereo samples.
 * StartVoice fills a slot, Advance copies the owning source's settings into it each frame, and
 * either Advance or Mix moves its position, depending on m_DeviceClock. A voice stays pending, and
 * unheard by Mix, until the first Advance after its start; a finished one keeps its slot until
 * Advance, a stop or a full table frees it. Ids carry a generation that changes on every release,
 * so an old id finds nothing.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace platform {
namespace {
// Long enough to hide the click of a cut waveform, short enough to feel instant.
constexpr double kStopFadeSeconds = 0.004;

// NaN is tested first because std::clamp would pass it through, and one NaN gain would spoil the
// whole mix.
float SafeVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
float SafePitch(float p) { return std::isnan(p) ? 1.0f : std::clamp(p, 0.0f, 3.0f); }
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem& AudioSystem::For(Scene& scene) {
    if (auto* system = scene.GetSystem<AudioSystem>()) return *system;
    return *scene.AddSystem(std::make_unique<AudioSystem>());
}

void AudioSystem::SetOutputSampleRate(int hz) { m_OutputRate.store(std::clamp(hz, 8000, 192000)); }

int AudioSystem::activeVoiceCount() const {
    std::lock_guard lock(m_Lock);
    int n = 0;
    for (const Voice& v : m_Voices) n += (v.active && !v.finished && !v.stopping) ? 1 : 0;
    return n;
}

// The caller must hold m_Lock and use the pointer only while holding it. A fading voice counts as
// gone.
AudioSystem::Voice* AudioSystem::Find(AudioVoiceId id) {
    if (!id || id.index >= m_Voices.size()) return nullptr;
    Voice& v = m_Voices[id.index];
    return (v.active && v.generation == id.generation && !v.stopping) ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(AudioVoiceId id) const {
    return const_cast<AudioSystem*>(this)->Find(id);
}

// Needs oneShot set beforehand: a one-shot keeps loop false even when its source loops, or it
// would never end.
void AudioSystem::TakeUp(Voice& voice, const AudioSource& source) const {
    voice.volume = SafeVolume(source.volume);
    voice.pitch = SafePitch(source.pitch);
    if (!voice.oneShot) voice.loop = source.loop;
    voice.group = source.outputAudioMixerGroup ? source.outputAudioMixerGroup : defaultOutputGroup;
}

// The graveyard has as many places as the table, so one locked pass that frees each voice at most
// once cannot overfill it.
void AudioSystem::Free(Voice& voice, Graveyard& graveyard, std::size_t& buried) {
    // The clip may be the last reference; it is destroyed after the lock is released.
    if (buried < graveyard.size()) graveyard[buried++] = std::move(voice.clip);
    voice.clip.reset();
    voice.group.reset();
    voice.active = false;
    voice.owner = {};
    ++voice.generation;
    // Generation 0 means "no voice", so the counter skips it when it wraps.
    if (voice.generation == 0) voice.generation = 1;
}

void AudioSystem::Release(Voice& voice, Graveyard& graveyard, std::size_t& buried) {
    // Only a voice whose last mixed block ended above zero gain can click. Paused voices are freed
    // at once, since Mix skips them and would never finish their fade.
    const bool audible = m_DeviceClock.load() && !voice.pending && !voice.finished && !voice.paused &&
                         voice.delay <= 0 && voice.mixGain > 0;
    if (!audible) {
        Free(voice, graveyard, buried);
        return;
    }
    voice.stopping = true;
    // Without an owner the fading voice is out of reach of StopOwnedBy and SetPausedOwnedBy, so a
    // later pause cannot freeze its fade.
    voice.owner = {};
    ++voice.generation;  // the source's id no longer reaches this voice
    if (voice.generation == 0) voice.generation = 1;
}

AudioVoiceId AudioSystem::StartVoice(AudioSource& source, AudioClipPtr clip, double delay, bool oneShot,
                                      float volumeScale) {
    Graveyard graveyard;
    std::size_t buried = 0;
    AudioVoiceId id;
    bool full = false;
    {
        std::lock_guard lock(m_Lock);
        Voice* slot = nullptr;
        for (Voice& v : m_Voices)
            if (!v.active) {
                slot = &v;
                break;
            }
        // A main clip still in play is never taken. Among one-shots, one at sample 30000 of 40000
        // (0.75) is chosen before one at 10000 of 20000 (0.5), and it is cut without a fade.
        if (!slot) {
            // Full: reuse a voice that is ending anyway, else the one-shot closest to its end.
            double best = -1;
            for (Voice& v : m_Voices) {
                if (v.finished || v.stopping) {
                    slot = &v;
                    break;
                }
                if (v.oneShot && v.clip && !v.clip->samples.empty()) {
                    const double progress = v.position / static_cast<double>(v.clip->samples.size());
                    if (progress > best) {
                        best = progress;
                        slot = &v;
                    }
                }
            }
            if (slot) Free(*slot, graveyard, buried);
        }
        if (slot) {
            // Resetting the slot would put the generation back to 1, where an old id could match
            // again, so it is carried across.
            const std::uint32_t generation = slot->generation;
            *slot = Voice{};
            slot->generation = generation;
            slot->active = true;
            slot->oneShot = oneShot;
            slot->clip = std::move(clip);
            slot->owner = source.handle();
            slot->delay = std::max(0.0, delay);
            slot->volumeScale = SafeVolume(volumeScale);
            TakeUp(*slot, source);
            id = {static_cast<std::uint32_t>(slot - m_Voices.data()), generation};
        } else {
            // At most one warning between two calls of Advance, logged after the lock is released.
            // The caller then gets an id that converts to false.
            full = !m_WarnedFull;
            m_WarnedFull = true;
        }
    }
    if (full) Log::Warning(Log::Format("All {0} audio voices are busy; a sound was dropped", kMaxVoices));
    return id;
}

void AudioSystem::StopVoice(AudioVoiceId id) {
    // Declared before the lock, so it is destroyed after it: the clips die once the mixer can run
    // again.
    Graveyard graveyard;
    std::size_t buried = 0;
    std::lock_guard lock(m_Lock);
    if (Voice* v = Find(id)) Release(*v, graveyard, buried);
}

void AudioSystem::StopOwnedBy(ObjectHandle owner) {
    Graveyard graveyard;
    std::size_t buried = 0;
    std::lock_guard lock(m_Lock);
    for (Voice& v : m_Voices)
        if (v.active && !v.stopping && v.owner == owner) Release(v, graveyard, buried);
}

void AudioSystem::SetPausedOwnedBy(ObjectHandle owner, bool paused) {
    std::lock_guard lock(m_Lock);
    for (Voice& v : m_Voices)
        if (v.active && !v.stopping && v.owner == owner) v.paused = paused;
}

bool AudioSystem::IsVoicePlaying(AudioVoiceId id) const {
    std::lock_guard lock(m_Lock);
    const Voice* v = Find(id);
    return v && !v->finished && !v->paused;
}

float AudioSystem::VoiceTime(AudioVoiceId id) const {
    std::lock_guard lock(m_Lock);
    const Voice* v = Find(id);
    if (!v || !v->clip || v->clip->sampleRate <= 0) return 0;
    // A voice that has just ended reports the full length until its slot is freed; after that the
    // id is stale and the time is 0.
    if (v->finished) return v->clip->length();
    return static_cast<float>(v->position / v->clip->sampleRate);
}

void AudioSystem::SetVoiceTime(AudioVoiceId id, float seconds) {
    std::lock_guard lock(m_Lock);
    Voice* v = Find(id);
    if (!v || !v->clip || v->finished || std::isnan(seconds)) return;
    const double n = static_cast<double>(v->clip->samples.size());
    // Stops at the last sample, so seeking never ends a voice: 2 s at 44100 Hz is 88200, which
    // becomes 66149 in a clip of 66150 samples.
    v->position = std::clamp(static_cast<double>(seconds) * v->clip->sampleRate, 0.0, std::max(0.0, n - 1));
}

void AudioSystem::AdvanceVoice(Voice& voice, double seconds) {
    if (voice.delay > 0) {
        if (seconds < voice.delay) {
            voice.delay -= seconds;
            return;
        }
        // Time left over from the wait is played: a delay of 0.02 s in a step of 0.05 s leaves
        // 0.03 s of sound.
        seconds -= voice.delay;
        voice.delay = 0;
    }
    const double n = voice.clip ? static_cast<double>(voice.clip->samples.size()) : 0.0;
    if (n <= 0) {
        voice.finished = true;
        return;
    }
    voice.position += seconds * voice.pitch * voice.clip->sampleRate;
    if (voice.position < n) return;
    if (voice.loop) voice.position = std::fmod(voice.position, n);
    else voice.finished = true;
}

void AudioSystem::Render(Scene&) { Advance(Time::unscaledDeltaTime()); }

void AudioSystem::Advance(float unscaledDt) {
    Graveyard graveyard;
    std::size_t buried = 0;
    const bool byFrames = !m_DeviceClock.load();
    const bool paused = AudioListener::pause.load();
    // A negative or NaN step becomes 0, so time never runs backwards.
    const double dt = std::max(0.0f, unscaledDt);
    std::lock_guard lock(m_Lock);
    for (Voice& v : m_Voices) {
        if (!v.active) continue;
        if (v.stopping) {
            // Without a device nobody finishes the fade; with one, Mix does.
            if (byFrames) Free(v, graveyard, buried);
            continue;
        }
        if (v.finished) {
            Free(v, graveyard, buried);
            continue;
        }
        const auto* source = dynamic_cast<const AudioSource*>(Object::Resolve(v.owner));
        // An owner that no longer resolves ends any voice; a swapped clip ends only the main
        // voice, as one-shots carry their own clip.
        if (!source || (!v.oneShot && source->clip != v.clip)) {
            Release(v, graveyard, buried);
            continue;
        }
        TakeUp(v, *source);
        // Cleared after TakeUp, so the mixer first hears the voice with this frame's settings.
        v.pending = false;
        if (byFrames && !paused && !v.paused) AdvanceVoice(v, dt);
    }
    m_WarnedFull = false;
}

void AudioSystem::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    // Filled before anything else, so the early return under pause still delivers silence.
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
    m_DeviceClock.store(true);
    const double rate = m_OutputRate.load(std::memory_order_relaxed);
    // Gain lost per frame in a fade: at 48000 Hz full gain takes 192 frames, and a gain of 0.5
    // takes 96.
    const float fadeStep = static_cast<float>(1.0 / (kStopFadeSeconds * rate));

    std::lock_guard lock(m_Lock);
    if (AudioListener::pause.load()) return;
    for (Voice& v : m_Voices) {
        if (!v.active || v.pending || v.finished || v.paused || !v.clip) continue;
        const AudioClip& clip = *v.clip;
        const std::size_t n = clip.samples.size();
        if (n == 0 || clip.sampleRate <= 0) {
            v.finished = true;
            continue;
        }
        int f = 0;
        if (v.delay > 0) {
            const double waitFrames = v.delay * rate;
            if (waitFrames >= frames) {
                v.delay -= frames / rate;
                continue;
            }
            // The sound starts inside the block: 0.01 s at 48000 Hz is frame 480 of 512. Rounding
            // up can give f equal to frames, which plays nothing yet and is why the ramp below
            // divides by at least 1.
            f = static_cast<int>(std::ceil(waitFrames));
            v.delay = 0;
        }
        // Clip samples per output frame: a 24000 Hz clip at pitch 1.5 moves 0.75 samples per frame
        // at 48000 Hz. Pitch 0 holds the position still.
        const double step = clip.sampleRate / rate * v.pitch;
        const float groupGain = v.group ? v.group->EffectiveGain() : 1.0f;
        const float target = v.stopping ? 0.0f : v.volume * v.volumeScale * groupGain;
        float gain = v.mixGain < 0 ? target : v.mixGain;
        // Volume changes glide across the block instead of stepping, which would crackle.
        const float ramp = v.stopping ? -fadeStep : (target - gain) / static_cast<float>(std::max(1, frames - f));
        const float* s = clip.samples.data();
        const double length = static_cast<double>(n);
        double pos = v.position;
        for (; f < frames; ++f) {
            const auto i = static_cast<std::size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(i));
            const float a = s[i];
            // The last sample blends into the first when looping, for a seamless join, and into
            // silence otherwise.
            const float b = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = (a + (b - a) * frac) * gain;
            out[2 * f] += sample;
            out[2 * f + 1] += sample;
            gain = v.stopping ? std::max(0.0f, gain + ramp) : gain + ramp;
            if (v.stopping && gain <= 0) {
                v.finished = true;
                break;
            }
            pos += step;
            if (pos >= length) {
                if (!v.loop) {
                    v.finished = true;
                    break;
                }
                // A remainder, not one subtraction, because a step may be longer than a very short
                // clip.
                pos = std::fmod(pos, length);
            }
        }
        v.position = pos;
        // Storing the target keeps rounding in the ramp from building up; a fade stores where it
        // got to, so the next block carries on from there.
        v.mixGain = v.stopping ? gain : target;
    }
    // Voices simply add up, so 0.8 and 0.7 make 1.5, which is cut to 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
