#include "platform/audio/AudioRecipe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioClip.h"

namespace platform::audio {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// PolyBLEP smooths the jump of a saw or square edge over one sample, which removes most of the
// aliasing that makes naive square leads sound harsh at our low sample rates.
double PolyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0;
}

// xorshift32: tiny, and the same on every platform, so noise layers never change between loads.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

// Topology-preserving state-variable filter (Simper): stable under fast cutoff sweeps.
struct Svf {
    double a1 = 0, a2 = 0, a3 = 0, k = 1.414;
    double ic1 = 0, ic2 = 0;
    void Set(double cutoff, double q, double sampleRate) {
        cutoff = std::clamp(cutoff, 10.0, sampleRate * 0.49);
        const double g = std::tan(std::numbers::pi * cutoff / sampleRate);
        k = 1.0 / std::max(q, 0.05);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double Process(double v0, FilterType type) {
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
            case FilterType::Lowpass: return v2;
            case FilterType::Highpass: return v0 - k * v1 - v2;
            case FilterType::Bandpass: return v1;
            case FilterType::None: break;
        }
        return v0;
    }
};

double Glide(double from, double to, double u, bool linear) {
    if (from == to) return from;
    u = std::clamp(u, 0.0, 1.0);
    if (linear || from <= 0 || to <= 0) return from + (to - from) * u;
    return from * std::pow(to / from, u);
}

double Curve(double x, double curve) { return curve == 1.0 ? x : std::pow(x, curve); }

// Envelope level at `t` seconds after note-on for a note held `hold` seconds.
double EnvelopeAt(const Envelope& e, double t, double hold) {
    auto held = [&](double s) {
        if (s < e.attack) return e.attack > 0 ? s / e.attack : 1.0;
        s -= e.attack;
        if (s < e.decay) return e.sustain + (1.0 - e.sustain) * Curve(1.0 - s / e.decay, e.curve);
        return static_cast<double>(e.sustain);
    };
    if (t < hold) return held(t);
    if (e.release <= 0) return 0;
    const double r = (t - hold) / e.release;
    return r >= 1 ? 0 : held(hold) * Curve(1.0 - r, e.curve);
}

double Oscillator(Wave wave, double phase, double dt, double duty, Noise& noise) {
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Triangle: return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Wave::Saw: return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            v -= PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
            // A pulse that is not half high carries DC; remove it so layers centre on zero.
            return v - (2.0 * duty - 1.0);
        }
        case Wave::Noise: return noise.Next();
    }
    return 0;
}

std::size_t NoteSamples(const Layer& layer, const NoteEvent& note, double sampleRate) {
    return static_cast<std::size_t>(std::ceil((note.hold + std::max(0.0f, layer.envelope.release)) * sampleRate)) + 1;
}

constexpr std::size_t kControlSamples = 16;

void RenderNote(const Layer& layer, const NoteEvent& note, double sampleRate, std::vector<float>& buffer,
                std::uint32_t noteIndex) {
    const auto begin = static_cast<std::size_t>(std::llround(note.start * sampleRate));
    if (begin >= buffer.size()) return;
    const std::size_t count = std::min(NoteSamples(layer, note, sampleRate), buffer.size() - begin);

    const double f0 = note.freq;
    const double f1 = layer.freqEnd > 0 ? layer.freqEnd : f0 * layer.bend;
    const double sweep = layer.sweepTime >= 0 ? layer.sweepTime : note.hold;
    const bool filtered = layer.filter.type != FilterType::None;
    const double c0 = layer.filter.freq;
    const double c1 = layer.filter.freqEnd > 0 ? layer.filter.freqEnd : c0;
    const bool filterSweeps = filtered && c1 != c0;

    const int voices = std::clamp(layer.unison, 1, kMaxUnison);
    double phases[kMaxUnison];
    double detune[kMaxUnison];
    for (int v = 0; v < voices; ++v) {
        // Stagger the copies' phases so the unison does not start with a click of summed edges.
        phases[v] = static_cast<double>(v) / voices;
        const double spread = voices > 1 ? (static_cast<double>(v) / (voices - 1) - 0.5) : 0.0;
        detune[v] = std::pow(2.0, spread * layer.detuneCents / 1200.0);
    }
    const double voiceGain = layer.gain / std::sqrt(static_cast<double>(voices));
    Noise noise(layer.seed * 2654435761u + noteIndex * 40503u + 1u);
    Svf svf;
    if (filtered) svf.Set(c0, layer.filter.q, sampleRate);

    // The envelope and the pitch move slowly next to the waveform: they are worked out every
    // kControlSamples samples and drawn as straight lines between, which keeps pow() and sin() out
    // of the per-sample loop (music stems are minutes of samples, synthesised at load).
    const auto control = [&](double t, double& env, double& freq) {
        env = EnvelopeAt(layer.envelope, t, note.hold);
        freq = sweep > 0 ? Glide(f0, f1, t / sweep, layer.linearSweep) : f1;
        if (layer.vibratoDepth != 0 && layer.vibratoRate > 0)
            freq *= std::pow(2.0, layer.vibratoDepth / 12.0 * std::sin(kTwoPi * layer.vibratoRate * t));
    };
    double envFrom = 0, envTo = 0, freqFrom = 0, freqTo = 0;
    control(0, envTo, freqTo);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t step = i % kControlSamples;
        if (step == 0) {
            envFrom = envTo;
            freqFrom = freqTo;
            control(static_cast<double>(i + kControlSamples) / sampleRate, envTo, freqTo);
        }
        const double u = static_cast<double>(step) / kControlSamples;
        const double t = static_cast<double>(i) / sampleRate;
        // The attack's first steps stay exact: a straight line there would soften the onset.
        const double env = i < kControlSamples ? EnvelopeAt(layer.envelope, t, note.hold) : envFrom + (envTo - envFrom) * u;
        const double freq = freqFrom + (freqTo - freqFrom) * u;
        double sample = 0;
        for (int v = 0; v < voices; ++v) {
            const double dt = std::min(freq * detune[v] / sampleRate, 0.5);
            sample += Oscillator(layer.wave, phases[v], dt, layer.duty, noise);
            phases[v] += dt;
            phases[v] -= std::floor(phases[v]);
        }
        if (filtered) {
            // Retuning every 16 samples is inaudible and keeps tan() out of the inner loop.
            if (filterSweeps && (i & 15u) == 0) {
                const double u = note.hold > 0 ? t / note.hold : 1.0;
                svf.Set(Glide(c0, c1, u, layer.linearSweep), layer.filter.q, sampleRate);
            }
            sample = svf.Process(sample, layer.filter.type);
        }
        buffer[begin + i] += static_cast<float>(sample * voiceGain * env);
    }
}

}  // namespace

bool Synthesize(const Recipe& recipe, AudioClip& out, ContentError& error) {
    if (recipe.sampleRate < kMinSampleRate || recipe.sampleRate > kMaxSampleRate) {
        error.field = "sampleRate";
        error.message = "expected a whole number from " + std::to_string(kMinSampleRate) + " to " +
                        std::to_string(kMaxSampleRate) + ", found " + std::to_string(recipe.sampleRate);
        return false;
    }
    if (recipe.layers.empty()) {
        error.field = "layers";
        error.message = "a recipe needs at least one layer";
        return false;
    }
    const double sr = recipe.sampleRate;

    // Work out how long the sound rings, and refuse recipes that would take too long to render.
    double ringEnd = 0;
    double work = 0;
    for (const Layer& layer : recipe.layers) {
        const int voices = std::clamp(layer.unison, 1, kMaxUnison);
        for (const NoteEvent& n : layer.notes) {
            ringEnd = std::max(ringEnd, n.start + n.hold + std::max(0.0f, layer.envelope.release));
            work += static_cast<double>(NoteSamples(layer, n, sr)) * voices;
        }
    }
    if (recipe.echo.delay > 0 && recipe.length < 0) {
        // Let the echoes die away (to about -40 dB) instead of cutting them off.
        const double fb = std::clamp(static_cast<double>(recipe.echo.feedback), 0.05, 0.95);
        ringEnd += std::min(4.0, recipe.echo.delay * (1.0 + std::log(0.01) / std::log(fb)));
    }
    const double length = recipe.length >= 0 ? recipe.length : ringEnd;
    if (length <= 0 || length > kMaxLength) {
        error.field = "length";
        error.message = "the sound must last more than 0 and at most 60 seconds";
        return false;
    }
    if (work > kMaxSampleWork) {
        error.field = "layers";
        error.message = "too many or too long notes to synthesise";
        return false;
    }

    const auto frames = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(length * sr)));
    // Seamless clips render their tails past the end and fold them back onto the start.
    const std::size_t tail = recipe.seamless ? static_cast<std::size_t>(std::ceil(std::max(0.0, ringEnd - length) * sr)) + 1 : 0;
    std::vector<float> buffer(frames + std::min(tail, frames * 4), 0.0f);

    for (std::size_t li = 0; li < recipe.layers.size(); ++li) {
        const Layer& layer = recipe.layers[li];
        for (std::size_t ni = 0; ni < layer.notes.size(); ++ni)
            RenderNote(layer, layer.notes[ni], sr, buffer, static_cast<std::uint32_t>(ni * 131u + li));
    }

    if (recipe.echo.delay > 0 && recipe.echo.feedback >= 0) {
        const auto d = static_cast<std::size_t>(std::llround(recipe.echo.delay * sr));
        if (d > 0 && d < buffer.size()) {
            std::vector<float> wet(buffer.size(), 0.0f);
            const float fb = std::clamp(recipe.echo.feedback, 0.0f, 0.95f);
            for (std::size_t i = d; i < buffer.size(); ++i) wet[i] = buffer[i - d] + fb * wet[i - d];
            for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] += recipe.echo.mix * wet[i];
        }
    }

    if (recipe.seamless) {
        for (std::size_t i = frames; i < buffer.size(); ++i) buffer[i % frames] += buffer[i];
    } else {
        // A clip cut short by an explicit length ends with a 5 ms fade rather than a click.
        const std::size_t fade = std::min<std::size_t>(frames, static_cast<std::size_t>(sr * 0.005));
        for (std::size_t i = 0; i < fade; ++i)
            buffer[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    buffer.resize(frames);

    float scale = recipe.gain;
    if (recipe.peak > 0) {
        float loudest = 0;
        for (float s : buffer) loudest = std::max(loudest, std::abs(s));
        if (loudest > 0) scale *= recipe.peak / loudest;
    }
    for (float& s : buffer) s = std::clamp(s * scale, -1.0f, 1.0f);

    out.name = recipe.name;
    out.sampleRate = recipe.sampleRate;
    out.samples = std::move(buffer);
    return true;
}

}  // namespace platform::audio
