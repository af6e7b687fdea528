#include "platform/audio/AudioClip.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Files.h"
#include "platform/audio/AudioRecipe.h"

namespace platform {
namespace {
using nlohmann::json;
using namespace audio;

// Reads the fields of one JSON object, checks types and ranges, and rejects keys it was not asked
// about, so a typo in a recipe is an error naming the field instead of a silently different sound.
class Fields {
public:
    Fields(const json& object, std::string path, std::string& error)
        : m_J(object), m_Path(std::move(path)), m_Error(error) {}

    bool Has(const char* key) const { return m_J.contains(key); }

    bool Number(const char* key, float& out, double lo, double hi) {
        double d = out;
        if (!Number(key, d, lo, hi)) return false;
        out = static_cast<float>(d);
        return true;
    }
    bool Number(const char* key, double& out, double lo, double hi) {
        m_Known.push_back(key);
        const auto it = m_J.find(key);
        if (it == m_J.end()) return true;
        if (!it->is_number()) return Fail(key, "must be a number");
        const double v = it->get<double>();
        if (!(v >= lo && v <= hi)) {
            std::ostringstream msg;
            msg << "must be between " << lo << " and " << hi;
            return Fail(key, msg.str());
        }
        out = v;
        return true;
    }
    bool Int(const char* key, int& out, int lo, int hi) {
        double d = out;
        if (!Number(key, d, lo, hi)) return false;
        if (d != std::floor(d)) return Fail(key, "must be a whole number");
        out = static_cast<int>(d);
        return true;
    }
    bool Bool(const char* key, bool& out) {
        m_Known.push_back(key);
        const auto it = m_J.find(key);
        if (it == m_J.end()) return true;
        if (!it->is_boolean()) return Fail(key, "must be true or false");
        out = it->get<bool>();
        return true;
    }
    bool String(const char* key, std::string& out) {
        m_Known.push_back(key);
        const auto it = m_J.find(key);
        if (it == m_J.end()) return true;
        if (!it->is_string()) return Fail(key, "must be a string");
        out = it->get<std::string>();
        return true;
    }
    // A nested object, or null when absent.
    const json* Object(const char* key) {
        m_Known.push_back(key);
        const auto it = m_J.find(key);
        if (it == m_J.end()) return nullptr;
        if (!it->is_object()) {
            Fail(key, "must be an object");
            return nullptr;
        }
        return &*it;
    }
    const json* Array(const char* key) {
        m_Known.push_back(key);
        const auto it = m_J.find(key);
        if (it == m_J.end()) return nullptr;
        if (!it->is_array()) {
            Fail(key, "must be an array");
            return nullptr;
        }
        return &*it;
    }
    void Allow(const char* key) { m_Known.push_back(key); }

    bool NoUnknown() {
        for (const auto& [key, value] : m_J.items()) {
            bool known = false;
            for (const std::string& k : m_Known) known = known || k == key;
            if (!known) return Fail(key.c_str(), "unknown field");
        }
        return true;
    }
    bool Fail(const char* key, std::string_view what) {
        m_Error = Field(key) + ": " + std::string(what);
        return false;
    }
    std::string Field(const char* key) const { return m_Path.empty() ? std::string(key) : m_Path + "." + key; }
    bool failed() const { return !m_Error.empty(); }

private:
    const json& m_J;
    std::string m_Path;
    std::string& m_Error;
    std::vector<std::string> m_Known;
};

// "C4", "F#3", "Bb2" → Hz (A4 = 440).
bool NoteFrequency(std::string_view name, float transpose, float& hz) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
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
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    octave = (name[i] - '0') * (negative ? -1 : 1);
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
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|") continue;
        if (token == "-") {
            if (steps.empty()) {
                what = "a '-' cannot come first";
                return false;
            }
            steps.back().length += 1;
            continue;
        }
        Step step;
        if (token != ".") {
            std::size_t from = 0;
            while (from <= token.size()) {
                const std::size_t plus = std::min(token.find('+', from), token.size());
                const std::string part = token.substr(from, plus - from);
                float hz = 0;
                if (part == "x") {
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
        steps.push_back(std::move(step));
        if (steps.size() > kMaxNotesPerLayer) {
            what = "too many steps";
            return false;
        }
    }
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

bool ParseEnvelope(const json& j, const std::string& path, Envelope& env, std::string& error) {
    Fields f(j, path, error);
    return f.Number("attack", env.attack, 0, 30) && f.Number("decay", env.decay, 0, 30) &&
           f.Number("sustain", env.sustain, 0, 1) && f.Number("release", env.release, 0, 30) && f.Number("curve", env.curve, 0.25, 8) && f.NoUnknown();
}

bool ParseFilter(const json& j, const std::string& path, Filter& filter, std::string& error) {
    Fields f(j, path, error);
    std::string type;
    if (!f.String("type", type)) return false;
    if (type == "lowpass") filter.type = FilterType::Lowpass;
    else if (type == "highpass") filter.type = FilterType::Highpass;
    else if (type == "bandpass") filter.type = FilterType::Bandpass;
    else return f.Fail("type", "must be lowpass, highpass or bandpass");
    return f.Number("freq", filter.freq, 10, 24000) && f.Number("freqEnd", filter.freqEnd, 10, 24000) &&
           f.Number("q", filter.q, 0.1, 30) && f.NoUnknown();
}

struct Timing {
    double tempo = 0;     // beats per minute; 0 when the recipe has none
    double length = -1;   // seconds, when known before the layers are read
};

bool ParseLayer(const json& j, const std::string& path, const Timing& timing, Layer& layer, std::string& error) {
    if (!j.is_object()) {
        error = path + ": must be an object";
        return false;
    }
    Fields f(j, path, error);
    f.Allow("about");
    std::string wave;
    if (!f.String("wave", wave)) return false;
    if (!f.Has("wave")) return f.Fail("wave", "is required");
    if (!ParseWave(wave, layer.wave)) return f.Fail("wave", "must be sine, square, triangle, saw or noise");

    std::string sweep = "exp";
    double start = 0, duration = -1, step = 0.5, gate = 1;
    float transpose = 0;
    int seed = 1, unison = 1;
    bool repeat = true;
    std::string notes;
    if (!(f.Number("gain", layer.gain, 0, 16) && f.Number("freq", layer.freq, 1, 24000) &&
          f.Number("freqEnd", layer.freqEnd, 1, 24000) && f.Number("bend", layer.bend, 0.01, 100) &&
          f.Number("sweepTime", layer.sweepTime, 0, kMaxLength) && f.String("sweep", sweep) &&
          f.Number("duty", layer.duty, 0.01, 0.99) && f.Int("unison", unison, 1, kMaxUnison) &&
          f.Number("detune", layer.detuneCents, 0, 1200) && f.Int("seed", seed, 0, 2147483647) &&
          f.Number("start", start, 0, kMaxLength) && f.Number("duration", duration, 0, kMaxLength) &&
          f.String("notes", notes) && f.Number("step", step, 1.0 / 64, 64) && f.Number("gate", gate, 0.01, 1) &&
          f.Number("transpose", transpose, -48, 48) && f.Bool("repeat", repeat)))
        return false;
    if (sweep != "exp" && sweep != "linear") return f.Fail("sweep", "must be exp or linear");
    layer.linearSweep = sweep == "linear";
    layer.unison = unison;
    layer.seed = static_cast<std::uint32_t>(seed);

    if (const json* env = f.Object("envelope")) {
        if (!ParseEnvelope(*env, f.Field("envelope"), layer.envelope, error)) return false;
    } else if (f.failed()) {
        return false;
    }
    if (const json* flt = f.Object("filter")) {
        if (!ParseFilter(*flt, f.Field("filter"), layer.filter, error)) return false;
    } else if (f.failed()) {
        return false;
    }
    if (const json* vib = f.Object("vibrato")) {
        Fields v(*vib, f.Field("vibrato"), error);
        if (!(v.Number("rate", layer.vibratoRate, 0, 100) && v.Number("depth", layer.vibratoDepth, 0, 24) &&
              v.NoUnknown()))
            return false;
    } else if (f.failed()) {
        return false;
    }
    if (!f.NoUnknown()) return false;

    const bool isSequence = f.Has("notes");
    if (!isSequence) {
        if (duration < 0) return f.Fail("duration", "is required for a tone (or give notes)");
        layer.notes.push_back({start, duration, layer.freq});
        return true;
    }
    if (f.Has("duration") || f.Has("start")) return f.Fail("notes", "a sequence takes no start or duration");
    if (timing.tempo <= 0) return f.Fail("notes", "a sequence needs the recipe's tempo");

    std::vector<Step> steps;
    std::string what;
    if (!ParseSteps(notes, layer, transpose, steps, what)) return f.Fail("notes", what);
    const double stepSeconds = step * 60.0 / timing.tempo;
    int patternSteps = 0;
    for (const Step& s : steps) patternSteps += s.length;
    const double patternSeconds = patternSteps * stepSeconds;
    // A short pattern repeats to fill the clip, so a drum bar need not be written out eight times.
    const int passes = (repeat && timing.length > 0) ? static_cast<int>(std::ceil(timing.length / patternSeconds - 1e-9)) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        double t = pass * patternSeconds;
        for (const Step& s : steps) {
            if (timing.length > 0 && t >= timing.length - 1e-9) break;
            for (float hz : s.freqs) {
                if (layer.notes.size() >= kMaxNotesPerLayer) return f.Fail("notes", "too many notes");
                layer.notes.push_back({t, s.length * stepSeconds * gate, hz});
            }
            t += s.length * stepSeconds;
        }
    }
    return true;
}

bool ParseRecipe(const json& j, Recipe& recipe, std::string& error) {
    if (!j.is_object()) {
        error = "a recipe must be a JSON object";
        return false;
    }
    Fields f(j, "", error);
    f.Allow("about");
    double tempo = 0, bars = 0;
    int beatsPerBar = 4;
    if (!(f.String("name", recipe.name) && f.Int("sampleRate", recipe.sampleRate, kMinSampleRate, kMaxSampleRate) &&
          f.Number("length", recipe.length, 0.001, kMaxLength) && f.Number("tempo", tempo, 20, 400) &&
          f.Number("bars", bars, 0.25, 256) && f.Int("beatsPerBar", beatsPerBar, 1, 16) &&
          f.Bool("seamless", recipe.seamless) && f.Number("gain", recipe.gain, 0, 16) &&
          f.Number("peak", recipe.peak, 0.001, 1)))
        return false;
    if (f.Has("bars") && tempo <= 0) return f.Fail("bars", "needs a tempo");
    if (f.Has("bars") && f.Has("length")) return f.Fail("bars", "give either bars or length, not both");
    if (f.Has("bars")) {
        recipe.length = bars * beatsPerBar * 60.0 / tempo;
        if (recipe.length > kMaxLength) return f.Fail("bars", "the sound must last at most 60 seconds");
    }

    if (const json* echo = f.Object("echo")) {
        Fields e(*echo, "echo", error);
        if (!(e.Number("delay", recipe.echo.delay, 0, 2) && e.Number("feedback", recipe.echo.feedback, 0, 0.95) &&
              e.Number("mix", recipe.echo.mix, 0, 1) && e.NoUnknown()))
            return false;
    } else if (f.failed()) {
        return false;
    }
    const json* layers = f.Array("layers");
    if (f.failed() || !f.NoUnknown()) return false;
    if (!layers || layers->empty()) return f.Fail("layers", "a recipe needs at least one layer");
    if (layers->size() > static_cast<std::size_t>(kMaxLayers)) return f.Fail("layers", "at most 32 layers");

    const Timing timing{tempo, recipe.length};
    for (std::size_t i = 0; i < layers->size(); ++i) {
        Layer layer;
        if (!ParseLayer((*layers)[i], "layers[" + std::to_string(i) + "]", timing, layer, error)) return false;
        recipe.layers.push_back(std::move(layer));
    }
    return true;
}

}  // namespace

bool AudioClip::FromRecipeJson(std::string_view text, AudioClip& out, std::string& error) {
    error.clear();
    const json j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    Recipe recipe;
    if (!ParseRecipe(j, recipe, error)) return false;
    AudioClip clip;
    if (!audio::Synthesize(recipe, clip, error)) return false;
    out = std::move(clip);
    return true;
}

bool AudioClip::FromRecipeFile(const std::filesystem::path& path, AudioClip& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!Files::ReadAll(path, bytes, &error, 1024 * 1024)) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    AudioClip clip;
    if (!FromRecipeJson(text, clip, error)) {
        error = path.filename().string() + ": " + error;
        return false;
    }
    if (clip.name.empty()) clip.name = path.stem().string();
    out = std::move(clip);
    return true;
}

}  // namespace platform
