/*
 * Turns a JSON sound recipe into an AudioClip. FromRecipeFile reads the bytes and FromRecipeJson
 * parses them; ParseRecipe fills a Recipe layer by layer, and audio::Synthesize renders it. The
 * recipe's tempo and length are settled before the layers, because note sequences are timed from
 * them. Each parser returns false at the first problem with the reason in the shared error, and
 * the chained && stops further reads. Results are built in locals and moved out at the end, so a
 * failed call leaves the caller's clip as it was.
 */
#include "platform/audio/AudioClip.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/Files.h"
#include "platform/audio/AudioRecipe.h"
#include "platform/content/JsonRead.h"

namespace platform {
namespace {
using namespace audio;

// "C4", "F#3", "Bb2" → Hz (A4 = 440).
bool NoteFrequency(std::string_view name, float transpose, float& hz) {
    // Semitones above the C of the same octave, indexed from A, which is why the row starts at 9.
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    // The size check above makes index 1 valid. Only the first letter may be either case; a flat
    // is a small b, so "Bb2" is B lowered by one.
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= name.size()) return false;
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one digit may follow, so octaves run from -9 to 9 and "C10" is refused.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    octave = (name[i] - '0') * (negative ? -1 : 1);
    // C4 gives 12 * 5 + 0 = 60, nine semitones below A4 at 69, so 440 * 2^(-9/12) is about 261.6
    // Hz. "Cb4" gives 59, the same as B3. The transposition is in semitones and may be fractional.
    const double midi = 12.0 * (octave + 1) + semitone + transpose;
    hz = static_cast<float>(440.0 * std::pow(2.0, (midi - 69.0) / 12.0));
    return true;
}

struct Step {
    std::vector<float> freqs;  // empty: rest
    int length = 1;            // in steps, grown by "-"
};

// Tokens: a note ("E5"), a chord ("C4+E4+G4"), "x" (a hit at the layer's pitch), "." (rest),
// "-" (hold the previous step one step longer), "|" (bar line, ignored).
bool ParseSteps(const std::string& text, const Layer& layer, float transpose, std::vector<Step>& steps,
                std::string& what) {
    // Tokens are split at white space only, so a bar line needs spaces around it: "C4|D4" is read
    // as one unknown note.
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|") continue;
        if (token == "-") {
            if (steps.empty()) {
                what = "a '-' cannot come first";
                return false;
            }
            // "E5 - -" becomes one step of length 3. After a rest, the hold lengthens the rest.
            steps.back().length += 1;
            continue;
        }
        Step step;
        if (token != ".") {
            std::size_t from = 0;
            // The test is <= so that an empty last part is still looked at: "C4+" yields "C4" and
            // then an empty part, which is refused as an unknown note. With < the stray plus would
            // pass unnoticed.
            while (from <= token.size()) {
                const std::size_t plus = std::min(token.find('+', from), token.size());
                const std::string part = token.substr(from, plus - from);
                float hz = 0;
                if (part == "x") {
                    // A hit follows the transposition like a named note: 12 semitones double the
                    // layer's pitch.
                    hz = static_cast<float>(layer.freq * std::pow(2.0, transpose / 12.0));
                } else if (!NoteFrequency(part, transpose, hz)) {
                    what = "unknown note '" + part + "'";
                    return false;
                }
                if (step.freqs.size() >= 8) {
                    what = "a chord has at most 8 notes";
                    return false;
                }
                step.freqs.push_back(hz);
                from = plus + 1;
            }
        }
        // A rest is stored too, with no frequencies, so that it takes up its time.
        steps.push_back(std::move(step));
        if (steps.size() > kMaxNotesPerLayer) {
            what = "too many steps";
            return false;
        }
    }
    // Text made only of bar lines ends here. ParseLayer relies on at least one step, since it
    // divides by the pattern's duration.
    if (steps.empty()) {
        what = "no steps";
        return false;
    }
    return true;
}

bool ParseWave(const std::string& name, Wave& wave) {
    static const std::pair<const char*, Wave> kWaves[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::Noise},
    };
    for (const auto& [n, w] : kWaves)
        if (name == n) {
            wave = w;
            return true;
        }
    return false;
}

// Fields left out keep the values env came with. NoUnknown stays last, after the reads that tell
// which names belong here.
bool ParseEnvelope(const Json& j, const std::string& path, Envelope& env, ContentError& error) {
    JsonFields f(j, path, error);
    return f.Float("attack", env.attack, 0, 30) && f.Float("decay", env.decay, 0, 30) &&
           f.Float("sustain", env.sustain, 0, 1) && f.Float("release", env.release, 0, 30) &&
           f.Float("curve", env.curve, 0.25, 8) && f.NoUnknown();
}

bool ParseFilter(const Json& j, const std::string& path, Filter& filter, ContentError& error) {
    JsonFields f(j, path, error);
    std::string type;
    if (!f.String("type", type)) return false;
    if (type == "lowpass") filter.type = FilterType::Lowpass;
    else if (type == "highpass") filter.type = FilterType::Highpass;
    else if (type == "bandpass") filter.type = FilterType::Bandpass;
    else return f.Fail("type", "expected lowpass, highpass or bandpass, found \"" + type + "\"");
    // A filter without a type has already failed in the last branch above, although the read does
    // not mark it as required.
    return f.Float("freq", filter.freq, 10, 24000) && f.Float("freqEnd", filter.freqEnd, 10, 24000) &&
           f.Float("q", filter.q, 0.1, 30) && f.NoUnknown();
}

bool ParseVibrato(const Json& j, const std::string& path, Layer& layer, ContentError& error) {
    JsonFields f(j, path, error);
    return f.Float("rate", layer.vibratoRate, 0, 100) && f.Float("depth", layer.vibratoDepth, 0, 24) && f.NoUnknown();
}

struct Timing {
    double tempo = 0;     // beats per minute; 0 when the recipe has none
    double length = -1;   // seconds, when known before the layers are read
};

// The nested parts of a layer: an envelope, a filter, a vibrato.
bool ParseLayerParts(JsonFields& f, Layer& layer, ContentError& error) {
    const Json* env = f.Object("envelope");
    const Json* flt = f.Object("filter");
    const Json* vib = f.Object("vibrato");
    // A null pointer alone does not tell a part left out from one of the wrong type, so the
    // failure flag is asked before null is taken as absent.
    if (f.failed()) return false;
    return (!env || ParseEnvelope(*env, f.Field("envelope"), layer.envelope, error)) &&
           (!flt || ParseFilter(*flt, f.Field("filter"), layer.filter, error)) &&
           (!vib || ParseVibrato(*vib, f.Field("vibrato"), layer, error));
}

// Reads the sound's shape first, then its notes: either one note from start, duration and freq, or
// a sequence laid out on the recipe's tempo. Step, gate, transpose and repeat have an effect only
// with a sequence.
bool ParseLayer(const Json& j, const std::string& path, const Timing& timing, Layer& layer, ContentError& error) {
    JsonFields f(j, path, error);
    if (!j.is_object()) return f.FailHere(ExpectedFound("an object", j));
    f.Allow({"about"});
    std::string wave;
    if (!f.String("wave", wave, JsonFields::Required)) return false;
    if (!ParseWave(wave, layer.wave))
        return f.Fail("wave", "expected sine, square, triangle, saw or noise, found \"" + wave + "\"");

    std::string sweep = "exp";
    // The accepted range for duration begins at 0, so -1 can only mean that the field was left
    // out.
    double start = 0, duration = -1, step = 0.5, gate = 1;
    float transpose = 0;
    int seed = 1, unison = 1;
    bool repeat = true;
    std::string notes;
    if (!(f.Float("gain", layer.gain, 0, 16) && f.Float("freq", layer.freq, 1, 24000) &&
          f.Float("freqEnd", layer.freqEnd, 1, 24000) && f.Float("bend", layer.bend, 0.01, 100) &&
          f.Float("sweepTime", layer.sweepTime, 0, kMaxLength) && f.String("sweep", sweep) &&
          f.Float("duty", layer.duty, 0.01, 0.99) && f.Int("unison", unison, 1, kMaxUnison) &&
          f.Float("detune", layer.detuneCents, 0, 1200) && f.Int("seed", seed, 0, 2147483647) &&
          f.Number("start", start, 0, kMaxLength) && f.Number("duration", duration, 0, kMaxLength) &&
          f.String("notes", notes) && f.Number("step", step, 1.0 / 64, 64) && f.Number("gate", gate, 0.01, 1) &&
          f.Float("transpose", transpose, -48, 48) && f.Bool("repeat", repeat)))
        return false;
    if (sweep != "exp" && sweep != "linear") return f.Fail("sweep", "expected exp or linear, found \"" + sweep + "\"");
    layer.linearSweep = sweep == "linear";
    layer.unison = unison;
    layer.seed = static_cast<std::uint32_t>(seed);
    if (!ParseLayerParts(f, layer, error) || !f.NoUnknown()) return false;

    const bool isSequence = f.Has("notes");
    if (!isSequence) {
        if (duration < 0) return f.Fail("duration", "missing, expected a number (or give notes)");
        layer.notes.push_back({start, duration, layer.freq});
        return true;
    }
    if (f.Has("duration") || f.Has("start")) return f.Fail("notes", "a sequence takes no start or duration");
    // Also guards the division by the tempo below.
    if (timing.tempo <= 0) return f.Fail("notes", "a sequence needs the recipe's tempo");

    std::vector<Step> steps;
    std::string what;
    if (!ParseSteps(notes, layer, transpose, steps, what)) return f.Fail("notes", what);
    // A step is measured in beats: 0.5 at tempo 120 lasts 0.5 * 60 / 120 = 0.25 s.
    const double stepSeconds = step * 60.0 / timing.tempo;
    int patternSteps = 0;
    for (const Step& s : steps) patternSteps += s.length;
    // Eight steps of 0.25 s make a 2 s pattern; a 7 s clip needs 3.5 of them, so four passes run
    // and the last is cut short. Subtracting 1e-9 keeps a rounding error on an exact fit, such as
    // 8 s, from adding a fifth pass.
    const double patternSeconds = patternSteps * stepSeconds;
    // A short pattern repeats to fill the clip, so a drum bar need not be written out eight times.
    const int passes = (repeat && timing.length > 0) ? static_cast<int>(std::ceil(timing.length / patternSeconds - 1e-9)) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        double t = pass * patternSeconds;
        for (const Step& s : steps) {
            // Leaves this pass once a step would start at or after the clip's end; a note that
            // starts earlier may still run past it. This also trims a pattern that does not
            // repeat.
            if (timing.length > 0 && t >= timing.length - 1e-9) break;
            for (float hz : s.freqs) {
                // Counts notes over all passes, each note of a chord separately, so a short
                // pattern can reach the limit by repeating.
                if (layer.notes.size() >= kMaxNotesPerLayer) return f.Fail("notes", "too many notes");
                // The gate shortens the sound but not the step: at 0.5, a 0.25 s step sounds for
                // 0.125 s and the next still starts 0.25 s later.
                layer.notes.push_back({t, s.length * stepSeconds * gate, hz});
            }
            t += s.length * stepSeconds;
        }
    }
    return true;
}

// Feedback stops at 0.95, below 1, so that each echo is weaker than the one before.
bool ParseEcho(const Json& j, Recipe& recipe, ContentError& error) {
    JsonFields e(j, "echo", error);
    return e.Float("delay", recipe.echo.delay, 0, 2) && e.Float("feedback", recipe.echo.feedback, 0, 0.95) &&
           e.Float("mix", recipe.echo.mix, 0, 1) && e.NoUnknown();
}

bool ParseRecipe(const Json& j, Recipe& recipe, ContentError& error) {
    if (!ExpectJsonObject(j, error)) return false;
    JsonFields f(j, "", error);
    f.Allow({"about"});
    double tempo = 0, bars = 0;
    int beatsPerBar = 4;
    if (!(f.String("name", recipe.name) && f.Int("sampleRate", recipe.sampleRate, kMinSampleRate, kMaxSampleRate) &&
          f.Number("length", recipe.length, 0.001, kMaxLength) && f.Number("tempo", tempo, 20, 400) &&
          f.Number("bars", bars, 0.25, 256) && f.Int("beatsPerBar", beatsPerBar, 1, 16) &&
          f.Bool("seamless", recipe.seamless) && f.Float("gain", recipe.gain, 0, 16) &&
          f.Float("peak", recipe.peak, 0.001, 1)))
        return false;
    // A tempo that was given is at least 20, so 0 means there is none.
    if (f.Has("bars") && tempo <= 0) return f.Fail("bars", "needs a tempo");
    if (f.Has("bars") && f.Has("length")) return f.Fail("bars", "give either bars or length, not both");
    if (f.Has("bars")) {
        // 4 bars of 4 beats at tempo 120 last 16 * 60 / 120 = 8 s. The result has not been through
        // the range check on length, and 256 bars of 16 beats at tempo 20 would be 12288 s, hence
        // the test that follows.
        recipe.length = bars * beatsPerBar * 60.0 / tempo;
        if (recipe.length > kMaxLength) return f.Fail("bars", "the sound must last at most 60 seconds");
    }

    // Both are fetched before NoUnknown runs, so that their names count as known. A missing layers
    // array is reported afterwards, together with an empty one.
    const Json* echo = f.Object("echo");
    const Json* layers = f.Array("layers");
    if (f.failed() || (echo && !ParseEcho(*echo, recipe, error)) || !f.NoUnknown()) return false;
    if (!layers || layers->empty()) return f.Fail("layers", "a recipe needs at least one layer");
    if (layers->size() > static_cast<std::size_t>(kMaxLayers)) return f.Fail("layers", "at most 32 layers");

    // The length must be final here, including one worked out from bars, because the layers repeat
    // their patterns to fill it.
    const Timing timing{tempo, recipe.length};
    for (std::size_t i = 0; i < layers->size(); ++i) {
        Layer layer;
        if (!ParseLayer((*layers)[i], IndexField("layers", i), timing, layer, error)) return false;
        recipe.layers.push_back(std::move(layer));
    }
    return true;
}

}  // namespace

bool AudioClip::FromRecipeJson(std::string_view text, AudioClip& out, ContentError& error) {
    Json j;
    if (!ParseContentJson(text, j, error)) return false;
    Recipe recipe;
    if (!ParseRecipe(j, recipe, error)) return false;
    AudioClip clip;
    if (!audio::Synthesize(recipe, clip, error)) return false;
    out = std::move(clip);
    return true;
}

bool AudioClip::FromRecipeFile(const std::filesystem::path& path, AudioClip& out, ContentError& error) {
    // Set before reading, because ReadAll is handed only the message and the file's name would
    // otherwise be lost.
    error = {path.string(), "", ""};
    std::vector<std::uint8_t> bytes;
    if (!Files::ReadAll(path, bytes, &error.message, 1024 * 1024)) return false;
    // The view points into bytes without copying, so the buffer has to live until parsing is done.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    AudioClip clip;
    if (!FromRecipeJson(text, clip, error)) return false;
    // A recipe without a name takes the file's: "sounds/ding.json" becomes "ding".
    if (clip.name.empty()) clip.name = path.stem().string();
    out = std::move(clip);
    return true;
}

}  // namespace platform
