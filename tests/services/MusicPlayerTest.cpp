// The layered music: one player per application, volumes adopted or applied at start, stems that
// restart in step and fade with the run's speed.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/audio/AudioListener.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "profile/ProfileTestSupport.h"
#include "services/MusicPlayer.h"

using game::MusicPlayer;
using platform::AudioMixer;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// The three exposed volumes differ (-6, -10 and -3), so a value copied to the wrong profile field
// shows up. Music is not the default group, so a stem in Music must have been routed there.
constexpr const char* k_Mixer = R"({"groups":[{"name":"Master"},{"name":"Music","parent":"Master"},
    {"name":"SFX","parent":"Master"}],"exposed":[{"name":"MasterVolume","group":"Master","value":-6},
    {"name":"MusicVolume","group":"Music","value":-10},{"name":"MasterSFXVolume","group":"SFX","value":-3}],
    "defaultGroup":"SFX"})";

// Four seconds is longer than any test here steps (53 frames, about 1.8 s), so no stem falls
// silent because its clip ran out.
std::shared_ptr<platform::AudioClip> Clip(const char* name, float seconds = 4) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(clip->sampleRate)), 0.1f);
    return clip;
}

class MusicPlayerFixture : public cwtest::ProfileFixture {
protected:
    // The first player to wake becomes the instance and later ones destroy themselves, so a
    // leftover from another test has to be forgotten before a player is made.
    void SetUp() override {
        ProfileFixture::SetUp();
        MusicPlayer::ResetInstanceForTests();
        platform::ContentError error;
        mixer = AudioMixer::FromJson(k_Mixer, error);
        ASSERT_TRUE(mixer) << error.message;
    }
    // Mirrors SetUp: the player is forgotten first, then the profile fixture below it is taken
    // down. The scene is a member and still exists at this point.
    void TearDown() override {
        MusicPlayer::ResetInstanceForTests();
        ProfileFixture::TearDown();
    }

    // A player with one stem per starting ratio, built inactive so its fields are set before Awake.
    MusicPlayer* MakePlayer(std::initializer_list<float> ratios, bool activate = true) {
        platform::GameObject* object = scene.CreateObject("Music");
        object->SetActive(false);
        auto* player = object->AddComponent<MusicPlayer>();
        player->mixer = mixer;
        int i = 0;
        // The first stem gets the clip "base" and the rest get "layer", so {0, 0.5f, -1} gives
        // base, layer, layer. The log lines checked later use these names together with the index.
        for (float ratio : ratios) {
            platform::GameObject* child = scene.CreateObject("Stem");
            child->transform().SetParent(&object->transform());
            game::Stem stem;
            stem.source = child->AddComponent<platform::AudioSource>();
            stem.clip = Clip(i++ == 0 ? "base" : "layer");
            stem.startingSpeedRatio = ratio;
            player->stems.push_back(stem);
        }
        // With activate false the caller can still change the stems and then switches the object
        // on itself.
        if (activate) object->SetActive(true);
        return player;
    }
    // The level of an exposed mixer value in decibels. An unknown name is recorded as a failure,
    // so the 0 returned then can't pass unnoticed for a real level of 0 dB.
    static float Db(const AudioMixer& m, const char* name) {
        float v = 0;
        EXPECT_TRUE(m.GetFloat(name, v));
        return v;
    }
    // The linear volume of one stem's source, which the fades change. It is separate from the
    // mixer's decibel levels.
    static float Volume(const MusicPlayer& p, std::size_t i) { return p.stems[i].source.get()->volume; }

    std::shared_ptr<AudioMixer> mixer;
    platform::Scene scene;
    platform::HeadlessBackend backend;
};

using MusicPlayerLife = MusicPlayerFixture;
using MusicPlayerVolumes = MusicPlayerFixture;
using MusicPlayerStems = MusicPlayerFixture;

}  // namespace

TEST_F(MusicPlayerLife, FirstOneStaysAndASecondDestroysItself) {
    // Paused beforehand, so that the later check proves that the player lifted the pause on
    // starting.
    platform::AudioListener::pause = true;
    MusicPlayer* first = MakePlayer({0});
    EXPECT_EQ(MusicPlayer::instance(), first);
    EXPECT_EQ(platform::Time::targetFrameRate(), 30);
    EXPECT_FALSE(platform::AudioListener::pause);
    // The scene's unrouted sound is heard through the mixer's default group; stems through Music.
    EXPECT_EQ(first->stems[0].source.get()->outputAudioMixerGroup, mixer->FindGroup("Music"));

    // Held by a weak reference, because this player is gone after the next frames and a plain
    // pointer would dangle.
    const platform::Ref<MusicPlayer> second = MakePlayer({0});
    backend.Step(scene, 2);
    EXPECT_EQ(MusicPlayer::instance(), first);
    EXPECT_EQ(second.get(), nullptr);
}

TEST_F(MusicPlayerVolumes, NewProfileAdoptsTheMixerAndLaterStartsApplyTheSavedOnes) {
    MakePlayer({0});
    backend.Step(scene);
    ASSERT_NE(game::PlayerData::instance(), nullptr);
    // The profile is new, so the values flow from the mixer into it.
    EXPECT_FLOAT_EQ(Profile().masterVolume, -6);
    EXPECT_FLOAT_EQ(Profile().musicVolume, -10);
    EXPECT_FLOAT_EQ(Profile().masterSFXVolume, -3);

    // The adopted values are in the file, and a later start applies what the player chose.
    Profile().Read();
    EXPECT_FLOAT_EQ(Profile().musicVolume, -10);
    Profile().masterVolume = -80;
    Profile().musicVolume = 0;
    Profile().masterSFXVolume = -40;
    Profile().Save();

    platform::ContentError error;
    // A new mixer starts at -6, -10 and -3 again. The levels found after the second start must
    // therefore come from the saved profile.
    mixer = AudioMixer::FromJson(k_Mixer, error);
    // Without this the new player would see the first one as the instance and destroy itself.
    MusicPlayer::ResetInstanceForTests();
    MakePlayer({0});
    backend.Step(scene);
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterVolume"), -80);
    EXPECT_FLOAT_EQ(Db(*mixer, "MusicVolume"), 0);
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterSFXVolume"), -40);
    // The gain must be exactly zero. The plain formula 10^(-80/20) would give 0.0001, which is
    // quiet but not silent.
    EXPECT_EQ(mixer->FindGroup("Master")->gain(), 0.0f) << "-80 dB is silence";
}

TEST_F(MusicPlayerVolumes, SavedValuesTheMixerCanNotTakeAreClampedOrSkipped) {
    // The profile has to exist, with its values saved, before the player starts. Otherwise the
    // player would make a new one and adopt the mixer's levels.
    ASSERT_TRUE(game::PlayerData::Create());
    Profile().masterVolume = -1e30f;  // set, but far below silence
    Profile().musicVolume = std::numeric_limits<float>::infinity();
    Profile().masterSFXVolume = std::numeric_limits<float>::quiet_NaN();
    Profile().Save();
    MakePlayer({0});
    backend.Step(scene);
    // A finite value out of range is clamped to the mixer's lowest level, while infinity and NaN
    // are skipped and leave the mixer at -10 and -3.
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterVolume"), AudioMixer::kSilentDb);
    EXPECT_FLOAT_EQ(Db(*mixer, "MusicVolume"), -10) << "the mixer keeps its own level";
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterSFXVolume"), -3);
}

// With two stems the valid indexes are 0 and 1. Both 2 and -1 are tried, since a check of the
// upper end alone would let a negative index through.
TEST_F(MusicPlayerStems, GetAndSetStemStayInsideTheStems) {
    MusicPlayer* player = MakePlayer({0, 0.5f});
    auto other = Clip("other");
    player->SetStem(1, other);
    EXPECT_EQ(player->GetStem(1), other);
    EXPECT_EQ(player->GetStem(2), nullptr);
    EXPECT_EQ(player->GetStem(-1), nullptr);

    LogCapture log;
    player->SetStem(2, Clip("lost"));
    player->SetStem(-1, Clip("lost"));
    // A refused SetStem logs once per call and leaves the stems as they were, which the two checks
    // below confirm.
    EXPECT_EQ(log.Count(LogLevel::Error, "Trying to set an undefined stem"), 2u);
    EXPECT_EQ(player->GetStem(0)->name, "base");
    EXPECT_EQ(player->GetStem(1), other);
}

// Ratios of 0 and -1 both mean a stem that is heard from the start, at 0.1. The stem at 0.5 is
// started too, but at volume 0, so that it is already in step when the speed brings it in.
TEST_F(MusicPlayerStems, RestartPlaysEveryStemInStepAndTurnsOnTheAlwaysHeardOnes) {
    MusicPlayer* player = MakePlayer({0, 0.5f, -1});
    LogCapture log;
    backend.Step(scene, 3);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(player->stems[i].source.get()->isPlaying()) << i;
    EXPECT_FLOAT_EQ(Volume(*player, 0), 0.1f);
    EXPECT_FLOAT_EQ(Volume(*player, 1), 0.0f);
    EXPECT_FLOAT_EQ(Volume(*player, 2), 0.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "played stem n base 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "played stem n layer 2"));
}

TEST_F(MusicPlayerStems, AStemThatCanNotPlayIsReportedAndTheOthersGoOn) {
    MusicPlayer* player = MakePlayer({0, 0}, false);
    player->stems[1].clip = nullptr;
    LogCapture log;
    player->gameObject().SetActive(true);
    backend.Step(scene, 3);
    // The two spaces after "warning" belong to the text that is matched.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "warning  stem n 1 not playing"));
    EXPECT_TRUE(player->stems[0].source.get()->isPlaying());
}

TEST_F(MusicPlayerStems, RestartWithThePauseStaysSilentForTheWait) {
    MusicPlayer* player = MakePlayer({0});
    backend.Step(scene, 3);
    auto theme = Clip("run theme");
    EXPECT_TRUE(player->PlayTheme(theme, true));
    EXPECT_FALSE(player->PlayTheme(theme, true)) << "the same theme is not restarted";
    // The wait is 1.5 s, or 45 frames. After 30 frames the stem must still be silent, and after 20
    // more, at about 1.67 s, it must play the new theme at its normal volume.
    backend.Step(scene, 30);  // one second of the 1.5
    EXPECT_FALSE(player->stems[0].source.get()->isPlaying());
    EXPECT_FLOAT_EQ(Volume(*player, 0), 0.0f);
    backend.Step(scene, 20);
    EXPECT_TRUE(player->stems[0].source.get()->isPlaying());
    EXPECT_EQ(player->stems[0].source.get()->clip, theme);
    EXPECT_FLOAT_EQ(Volume(*player, 0), 0.1f);
}

TEST_F(MusicPlayerStems, StemsFadeInAndOutWithTheSpeedRatio) {
    MusicPlayer* player = MakePlayer({0, 0.5f});
    backend.Step(scene, 3);
    // Taken after stepping, so that a real frame time is set. The calls below step no frames, so
    // each UpdateVolumes uses this same dt.
    const float dt = platform::Time::deltaTime();
    ASSERT_GT(dt, 0.0f);

    player->UpdateVolumes(0.4f);
    EXPECT_FLOAT_EQ(Volume(*player, 1), 0.0f);
    // At the default frame (1/30 s) the fade takes 0.2 s: six frames.
    player->UpdateVolumes(0.5f);
    // Reaching the ratio exactly is enough to start the fade. One call adds 0.5 × 1/30, about
    // 0.0167, and six of them make up the full 0.1.
    EXPECT_NEAR(Volume(*player, 1), 0.5f * dt, 1e-6);
    // Ten more calls are more than the fade needs, so the volume would pass 0.1 without the upper
    // limit.
    for (int i = 0; i < 10; ++i) player->UpdateVolumes(0.7f);
    EXPECT_FLOAT_EQ(Volume(*player, 1), 0.1f) << "never past maxVolume";
    EXPECT_FLOAT_EQ(Volume(*player, 0), 0.1f);

    player->UpdateVolumes(0.3f);
    // The fade out takes the same step as the fade in, so a drop in speed lowers the layer
    // gradually instead of cutting it.
    EXPECT_NEAR(Volume(*player, 1), 0.1f - 0.5f * dt, 1e-6);
    for (int i = 0; i < 10; ++i) player->UpdateVolumes(0.3f);
    EXPECT_FLOAT_EQ(Volume(*player, 1), 0.0f) << "never below silence";
    EXPECT_FLOAT_EQ(Volume(*player, 0), 0.1f) << "an always-on stem stays on";
}
