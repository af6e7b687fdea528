/*
 * Turns JSON sound recipes into samples and a JSON mixer description into groups, then checks the
 * results by measuring them. The recipe tests feed the shipped audio folder or JSON literals to
 * AudioClip and look at peak, length, zero crossings and the silence between notes. The mixer
 * tests set volumes by parameter name and read them back both as stored decibels and as group
 * gains. For both, a table of bad inputs pins the exact field path and message returned in
 * ContentError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

using namespace platform;

namespace {

const std::filesystem::path kAudioDir = std::filesystem::path(CW_SOURCE_CONTENT_DIR) / "audio";

// Gives 0 for a clip without samples. A NaN sample is passed over, because std::max(p, NaN) tests
// p < NaN, gets false and keeps p; finiteness therefore needs a check of its own.
float Peak(const AudioClip& clip) {
    float p = 0;
    for (float s : clip.samples) p = std::max(p, std::abs(s));
    return p;
}

TEST(AudioRecipe, EveryRecipeInTheContentFolderSynthesises) {
    int recipes = 0;
    // These point into clips, so they hold only while clips does not reallocate. The reserve below
    // has to cover the number of recipes in the folder, or a push_back would move the clips and
    // leave the pointers dangling.
    std::vector<const AudioClip*> stems;
    std::vector<AudioClip> clips;
    clips.reserve(64);
    for (const auto& entry : std::filesystem::directory_iterator(kAudioDir)) {
        const auto& path = entry.path();
        if (path.extension() != ".json" || path.filename() == "mixer.json") continue;
        SCOPED_TRACE(path.filename().string());
        AudioClip clip;
        ContentError error;
        ASSERT_TRUE(AudioClip::FromRecipeFile(path, clip, error)) << error;
        EXPECT_FALSE(clip.name.empty());
        EXPECT_GT(clip.length(), 0.05f);
        const float peak = Peak(clip);
        EXPECT_GT(peak, 0.1f) << "too quiet to hear";
        EXPECT_LE(peak, 1.0f);
        for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s));
        clips.push_back(std::move(clip));
        // With start 0, rfind can match only at the first character, so this is a prefix test. The
        // pointer is taken from clips because the local clip has just been moved from.
        if (path.stem().string().rfind("music_", 0) == 0) stems.push_back(&clips.back());
        ++recipes;
    }
    EXPECT_GE(recipes, 10);
    // Music stems are layered in step, so they must agree on rate and length to the sample.
    ASSERT_GE(stems.size(), 3u);
    for (const AudioClip* stem : stems) {
        EXPECT_EQ(stem->sampleRate, stems[0]->sampleRate) << stem->name;
        EXPECT_EQ(stem->sampleCount(), stems[0]->sampleCount()) << stem->name;
    }
}

TEST(AudioRecipe, SynthesisIsDeterministicAndPitchedAsWritten) {
    const char* recipe = R"({"sampleRate": 8000, "layers": [
        {"wave": "sine", "freq": 440, "duration": 1.0, "envelope": {"attack": 0, "release": 0}},
        {"wave": "noise", "start": 1.0, "duration": 0.5, "gain": 0.5, "envelope": {"attack": 0, "release": 0}}]})";
    AudioClip a, b;
    ContentError error;
    ASSERT_TRUE(AudioClip::FromRecipeJson(recipe, a, error)) << error;
    ASSERT_TRUE(AudioClip::FromRecipeJson(recipe, b, error)) << error;
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NEAR(a.length(), 1.5f, 1e-3);

    int crossings = 0;  // a 440 Hz tone crosses zero upwards 440 times a second
    // Stops at sample 8000, where the noise begins. A cycle is 8000 / 440, about 18.2 samples, so
    // each crossing falls clearly between two samples. The tolerance covers one lost at an end,
    // such as a crossing at sample 0, which has no sample before it.
    for (std::size_t i = 1; i < 8000; ++i) crossings += (a.samples[i - 1] < 0 && a.samples[i] >= 0) ? 1 : 0;
    EXPECT_NEAR(crossings, 440, 2);
}

// A beat lasts 60 / 120 = 0.5 s and the gate holds a note for half of it, 0.25 s; the 0.4 s
// release then ends at 0.65 s. The note on beat 4 starts at 1.5 s and rings until 2.15 s, 0.15 s
// past the 2 s bar. The time windows below rest on these numbers.
TEST(AudioRecipe, SequencesFollowTheTempoAndSeamlessTailsWrap) {
    // 120 bpm, one bar of quarter notes: a hit on beats 1 and 4 only.
    const char* recipe = R"({"sampleRate": 8000, "tempo": 120, "bars": 1, "seamless": true, "layers": [
        {"wave": "square", "notes": "C4 . . C4", "step": 1, "gate": 0.5, "gain": 0.4,
         "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0.4}}]})";
    AudioClip clip;
    ContentError error;
    ASSERT_TRUE(AudioClip::FromRecipeJson(recipe, clip, error)) << error;
    ASSERT_EQ(clip.sampleCount(), 16000u);  // 4 beats at 0.5 s
    auto level = [&](double from, double to) {
        float p = 0;
        for (auto i = static_cast<std::size_t>(from * 8000); i < static_cast<std::size_t>(to * 8000); ++i)
            p = std::max(p, std::abs(clip.samples[i]));
        return p;
    };
    EXPECT_GT(level(0.05, 0.2), 0.3f);  // beat 1 sounds
    EXPECT_EQ(level(0.7, 1.45), 0.0f);  // beats 2 and 3 rest once the release is over
    EXPECT_GT(level(1.55, 1.7), 0.3f);  // beat 4
    // Beat 4's release rings past the end of the bar and is folded onto its start, so the loop
    // joins without a gap: just after the start the sound is louder than the note alone would be.
    AudioClip dry;
    std::string dryRecipe = recipe;
    // 16 is the length of the searched text, quotes included. The spacing must match the recipe
    // above: were find to return npos, replace would throw std::out_of_range.
    dryRecipe.replace(dryRecipe.find("\"seamless\": true"), 16, "\"seamless\": false");
    ASSERT_TRUE(AudioClip::FromRecipeJson(dryRecipe, dry, error)) << error;
    // Sample 8 is 1 ms in, well inside the 1200 samples of tail folded onto the start. The recipes
    // differ in the flag alone.
    EXPECT_NE(clip.samples[8], dry.samples[8]);
}

TEST(AudioRecipe, BadRecipesAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* json;
        const char* field;
        const char* message;
    };
    // Some rows pass each range check and fail on a total. 50 s + 11 s is 61 s, over the limit of
    // 60. At 30 bpm a beat lasts 2 s, so 32 bars of 4 beats take 256 s. The last row needs 4
    // layers × 7 voices × 59 s × 48000 = 79,296,000 voice samples.
    const Case cases[] = {
        {"{not json", "", "not valid JSON near byte 3"},
        {R"([1, 2])", "", "expected an object, found an array of 2 values"},
        {R"({"layers": []})", "layers", "a recipe needs at least one layer"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1}], "gian": 1})", "gian", "unknown field"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "freqq": 3}]})", "layers[0].freqq", "unknown field"},
        {R"({"layers": [{"wave": "kazoo", "duration": 0.1}]})", "layers[0].wave",
         "expected sine, square, triangle, saw or noise, found \"kazoo\""},
        {R"({"layers": [{"duration": 0.1}]})", "layers[0].wave", "missing, expected a string"},
        {R"({"layers": [{"wave": "sine"}]})", "layers[0].duration", "missing, expected a number (or give notes)"},
        {R"({"layers": [{"wave": "sine", "duration": "long"}]})", "layers[0].duration",
         "expected a number, found a string"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "envelope": {"atack": 0}}]})", "layers[0].envelope.atack",
         "unknown field"},
        {R"({"layers": [{"wave": "sine", "notes": "C4"}]})", "layers[0].notes", "a sequence needs the recipe's tempo"},
        {R"({"tempo": 120, "layers": [{"wave": "sine", "notes": "C4 H4"}]})", "layers[0].notes", "unknown note 'H4'"},
        {R"({"tempo": 120, "layers": [{"wave": "sine", "notes": "- C4"}]})", "layers[0].notes",
         "a '-' cannot come first"},
        {R"({"sampleRate": 96000, "layers": [{"wave": "sine", "duration": 0.1}]})", "sampleRate",
         "expected a whole number from 8000 to 48000, found 96000"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "unison": 2.5}]})", "layers[0].unison",
         "expected a whole number, found 2.5"},
        {R"({"layers": [{"wave": "sine", "duration": 61}]})", "layers[0].duration",
         "expected a number from 0 to 60, found 61"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "gain": 1e39}]})", "layers[0].gain",
         "expected a number from 0 to 16, found 1e+39"},
        {R"({"layers": [{"wave": "sine", "start": 50, "duration": 11}]})", "length",
         "the sound must last more than 0 and at most 60 seconds"},
        {R"({"tempo": 30, "bars": 32, "layers": [{"wave": "sine", "notes": "C4"}]})", "bars",
         "the sound must last at most 60 seconds"},
        {R"({"sampleRate": 48000, "layers": [
            {"wave": "saw", "unison": 7, "duration": 59}, {"wave": "saw", "unison": 7, "duration": 59},
            {"wave": "saw", "unison": 7, "duration": 59}, {"wave": "saw", "unison": 7, "duration": 59}]})",
         "layers", "too many or too long notes to synthesise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AudioClip clip;
        // A marker: with the empty samples it shows that a refused recipe writes nothing into the
        // caller's clip.
        clip.name = "untouched";
        ContentError error;
        EXPECT_FALSE(AudioClip::FromRecipeJson(c.json, clip, error));
        EXPECT_EQ(error.field, c.field);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(clip.name, "untouched");
        EXPECT_TRUE(clip.samples.empty());
    }
    AudioClip clip;
    ContentError error;
    EXPECT_FALSE(AudioClip::FromRecipeFile(kAudioDir / "no_such_sound.json", clip, error));
    EXPECT_FALSE(error.message.empty());
    EXPECT_TRUE(error.file.ends_with("no_such_sound.json")) << error;
}

TEST(AudioMixer, VolumesReadBackAsSetAndGroupsAreFoundByName) {
    ContentError error;
    auto mixer = AudioMixer::FromFile(kAudioDir / "mixer.json", error);
    ASSERT_TRUE(mixer) << error;

    for (const char* name : {"MasterVolume", "MusicVolume", "MasterSFXVolume"}) {
        SCOPED_TRACE(name);
        float dB = 1;
        ASSERT_TRUE(mixer->GetFloat(name, dB));
        EXPECT_LE(dB, 0.0f);  // the settings sliders cannot show more than 0 dB
        // SetFloat keeps the value as given, without clamping it to the -80 to 20 that mixer files
        // are held to. Even the lowest finite float has to come back unchanged.
        for (const float v : {-80.0f, -40.0f, -12.345f, 0.0f, -3.4028235e38f, 6.5f}) {
            ASSERT_TRUE(mixer->SetFloat(name, v));
            ASSERT_TRUE(mixer->GetFloat(name, dB));
            EXPECT_EQ(dB, v);
        }
    }
    float dB = 7;
    EXPECT_FALSE(mixer->GetFloat("Nope", dB));
    EXPECT_EQ(dB, 7.0f);
    EXPECT_FALSE(mixer->SetFloat("Nope", 0));
    mixer->SetFloat("MusicVolume", -10);
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    mixer->GetFloat("MusicVolume", dB);
    EXPECT_EQ(dB, -10.0f);

    auto names = [&](std::string_view subPath) {
        std::string joined;
        for (const auto& g : mixer->FindMatchingGroups(subPath)) joined += (joined.empty() ? "" : ",") + g->name();
        return joined;
    };
    EXPECT_EQ(names("Music"), "Music");
    // Matching ignores case and looks at the path as well as the name, which is why Master below
    // also finds its children, in the order pinned by the joined string.
    EXPECT_EQ(names("sfx"), "SFX");
    EXPECT_EQ(names("Master"), "Master,Music,SFX");  // every group sits under Master
    EXPECT_EQ(names("Master/SFX"), "SFX");
    EXPECT_EQ(names("Drums"), "");
    ASSERT_TRUE(mixer->defaultGroup());
    EXPECT_EQ(mixer->defaultGroup()->path(), "Master/SFX");

    // A group is as loud as its own volume times its parents'; -80 dB is silence.
    mixer->SetFloat("MasterVolume", -6.0206f);
    mixer->SetFloat("MasterSFXVolume", 0);
    EXPECT_NEAR(mixer->FindGroup("SFX")->EffectiveGain(), 0.5f, 1e-4);
    mixer->SetFloat("MasterSFXVolume", -80);
    // By the plain formula -80 dB would be 0.0001, or 0.00005 after Master's half. Exact zero
    // shows that -80 means off, not very quiet.
    EXPECT_EQ(mixer->FindGroup("SFX")->EffectiveGain(), 0.0f);
    // MusicVolume still holds the -10 dB that survived the refused NaN: 10^(-10 / 20) = 0.316,
    // halved by Master to 0.158. Its silent sibling SFX has no effect on it.
    EXPECT_NEAR(mixer->FindGroup("Music")->EffectiveGain(), 0.5f * std::pow(10.0f, -0.5f), 1e-4);
}

TEST(AudioMixer, BadMixerFilesAreRefused) {
    struct Case {
        const char* json;
        const char* field;
        const char* message;
    };
    // A parent must stand earlier in the list than the group naming it, and a duplicate name is
    // reported on the second entry. One bad value refuses the whole mixer: the result is null, not
    // a mixer with that part left out.
    const Case cases[] = {
        {R"({"groups": []})", "groups", "expected a non-empty array, found an empty one"},
        {R"({"groups": [{"name": "Master"}], "volume": 1})", "volume", "unknown field"},
        {R"({"groups": [{"name": "Master"}, {"name": 3}]})", "groups[1].name", "expected a non-empty string, found a number"},
        {R"({"groups": [{"name": "Music", "parent": "Master"}]})", "groups[0].parent", "no earlier group named Master"},
        {R"({"groups": [{"name": "Master"}, {"name": "Master"}]})", "groups[1].name",
         "a group named Master already exists"},
        {R"({"groups": [{"name": "Master"}], "exposed": [{"name": "V", "group": "Music"}]})", "exposed[0].group",
         "no group named Music"},
        {R"({"groups": [{"name": "Master"}], "exposed": [{"name": "V", "group": "Master", "value": 40}]})",
         "exposed[0].value", "expected a number from -80 to 20, found 40"},
        {R"({"groups": [{"name": "Master"}], "exposed": [{"name": "V", "group": "Master", "value": "loud"}]})",
         "exposed[0].value", "expected a number, found a string"},
        {R"({"groups": [{"name": "Master"}], "defaultGroup": "SFX"})", "defaultGroup", "no group named SFX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ContentError error;
        EXPECT_EQ(AudioMixer::FromJson(c.json, error), nullptr);
        EXPECT_EQ(error.field, c.field);
        EXPECT_EQ(error.message, c.message);
    }
}

}  // namespace
