#pragma once
// The parsed form of a sound recipe and the synthesiser that renders it. Kept apart from the JSON
// reading so the renderer is plain data in, samples out, and the limits below are checked in one place.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/Content.h"

namespace platform {

class AudioClip;

namespace audio {

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Envelope {
    float attack = 0.005f;  // seconds to full level
    float decay = 0.05f;    // seconds from full level down to `sustain`
    float sustain = 1.0f;   // level held while the note is down
    float release = 0.05f;  // seconds from the level at note-off down to silence
    float curve = 1;        // shape of decay and release: 1 straight, higher falls off faster (bells, plucks)
};

struct Filter {
    FilterType type = FilterType::None;
    float freq = 1000;     // cutoff (or centre) in Hz at note-on
    float freqEnd = -1;    // cutoff at note-off; below 0 means no sweep
    float q = 0.7071f;
};

// One struck note of a layer: when it starts, how long it is held, and its pitch.
struct NoteEvent {
    double start = 0;  // seconds
    double hold = 0;   // seconds the note is down (the release follows)
    float freq = 440;
};

struct Layer {
    Wave wave = Wave::Sine;
    float gain = 1;
    float freq = 440;            // tones: start pitch; sequences: pitch of an "x" hit
    float freqEnd = -1;          // tones: end pitch in Hz (below 0: use `bend`)
    float bend = 1;              // end pitch as a ratio of the start pitch
    float sweepTime = -1;        // seconds the pitch glide takes; below 0: the note's hold time
    bool linearSweep = false;    // glides are exponential (even in pitch) unless asked otherwise
    float duty = 0.5f;           // square waves: share of the cycle spent high
    int unison = 1;              // detuned copies for a fuller sound
    float detuneCents = 0;       // spread of the unison copies, total, in cents
    float vibratoRate = 0;       // Hz
    float vibratoDepth = 0;      // semitones
    std::uint32_t seed = 1;      // noise generator seed, so noise is the same on every load
    Envelope envelope;
    Filter filter;
    std::vector<NoteEvent> notes;
};

struct Echo {
    float delay = 0;     // seconds; 0 turns the echo off
    float feedback = 0;  // 0..0.95
    float mix = 0.5f;    // level of the echoes against the dry sound
};

struct Recipe {
    std::string name;
    int sampleRate = 22050;
    double length = -1;   // seconds; below 0: as long as the longest note rings
    bool seamless = false;  // built to loop: sound ringing past the end wraps to the start
    float gain = 1;
    float peak = -1;      // when set, the clip is scaled so its loudest sample reaches this
    Echo echo;
    std::vector<Layer> layers;
};

// Hard limits, so a broken or hostile recipe can cost neither unbounded memory nor minutes of CPU.
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 48000;
inline constexpr double kMaxLength = 60.0;
inline constexpr int kMaxLayers = 32;
inline constexpr int kMaxUnison = 7;
inline constexpr std::size_t kMaxNotesPerLayer = 4096;
inline constexpr double kMaxSampleWork = 64.0 * 1024 * 1024;  // oscillator samples over all notes

bool Synthesize(const Recipe& recipe, AudioClip& out, ContentError& error);

}  // namespace audio
}  // namespace platform
