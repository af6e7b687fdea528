// The three small sound helpers: routing a sound to a mixer group by name, the start countdown's
// beeps that switch their object off, and the looping sound that differs on every start.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "services/AssignOutputChannel.h"
#include "services/CountdownSound.h"
#include "services/MusicPlayer.h"
#include "services/RandomAudioSource.h"
#include "support/EngineTest.h"

using platform::AudioSource;
using platform::GameObject;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// The default group is SFX, so a source whose own output group stays null still has somewhere to
// play. The tests can tell that apart from a source routed to SFX by name, because they compare
// the field with null.
constexpr const char* k_Mixer = R"({"groups":[{"name":"Master"},{"name":"Music","parent":"Master"},
    {"name":"SFX","parent":"Master"}],"exposed":[{"name":"MasterVolume","group":"Master","value":0}],
    "defaultGroup":"SFX"})";

// The length is set through the sample count, seconds times the clip's own default rate, so the
// helper needs no fixed rate: 2.0f at a rate R gives 2 × R samples.
platform::AudioClipPtr Clip(const char* name, float seconds) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(clip->sampleRate)), 0.1f);
    return clip;
}

class AudioHelpers : public cwtest::GameTest {
protected:
    // An inactive object, so fields can be set before the components wake.
    GameObject* Inactive(const char* name, bool withSource = true) {
        GameObject* object = scene.CreateObject(name);
        object->SetActive(false);
        // Passing false leaves the object without a source, which the tests need for the error
        // path of each helper and for the music player's own object.
        if (withSource) object->AddComponent<AudioSource>();
        return object;
    }
    // Fills the fixture's mixer as well as the player's, so a test may compare groups with
    // mixer->FindGroup only after this call. The load is checked with EXPECT because ASSERT can't
    // be used in a function that returns a value.
    game::MusicPlayer* MakeMusicPlayer() {
        platform::ContentError error;
        mixer = platform::AudioMixer::FromJson(k_Mixer, error);
        EXPECT_TRUE(mixer) << error.message;
        GameObject* object = Inactive("Music", false);
        auto* player = object->AddComponent<game::MusicPlayer>();
        player->mixer = mixer;
        object->SetActive(true);
        return player;
    }
    // Expects an object that is still inactive, because the group name is set after the component
    // is added. The caller switches the object on when it wants the router to start.
    game::AssignOutputChannel* Router(GameObject* object, const std::string& group) {
        auto* router = object->AddComponent<game::AssignOutputChannel>();
        router->mixerGroup = group;
        return router;
    }

    // Members are destroyed in reverse order, so the scene and its components go before the
    // fixture lets go of the mixer whose groups they point to.
    std::shared_ptr<platform::AudioMixer> mixer;
    platform::Scene scene;
    platform::HeadlessBackend backend;
};

}  // namespace

TEST_F(AudioHelpers, OutputChannelWithoutAudioSourceLogsAndRemovesItself) {
    MakeMusicPlayer();
    LogCapture log;
    GameObject* object = Inactive("Lamp", false);
    Router(object, "SFX");
    object->SetActive(true);
    backend.Step(scene, 2);
    EXPECT_EQ(object->GetComponent<game::AssignOutputChannel>(), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "That object don't have any audio source, can't change it's output (Lamp)"));
    // The error for an unknown name contains the word "group", so a count of zero shows that the
    // router stopped before it looked up SFX.
    EXPECT_EQ(log.CountContaining("group"), 0u) << "a removed router asks the mixer nothing";
}

// There are three outcomes: an exact name is routed, a name that differs in case is found but not
// used and logs nothing, and a name without a match logs an error. The component stays on its
// object in all of them, unlike in the case without a source.
TEST_F(AudioHelpers, OutputChannelRoutesOnlyToAGroupOfExactlyThatName) {
    MakeMusicPlayer();
    struct Case {
        const char* group;
        const char* routedTo;  // null: left on the default group
        bool errorLogged;
    };
    const Case cases[] = {
        {"SFX", "SFX", false},
        {"Music", "Music", false},
        {"Master", "Master", false},  // matches every path; only the exact name takes the sound
        {"sfx", nullptr, false},      // found by the case-blind search, but not equal
        {"Voices", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // A new capture for each case keeps the error for one name from being counted for another.
        LogCapture log;
        GameObject* object = Inactive("Sound");
        Router(object, c.group);
        object->SetActive(true);
        backend.Step(scene);
        const auto& routed = object->GetComponent<AudioSource>()->outputAudioMixerGroup;
        if (c.routedTo)
            EXPECT_EQ(routed, mixer->FindGroup(c.routedTo));
        else
            EXPECT_EQ(routed, nullptr);
        EXPECT_EQ(log.Contains(LogLevel::Error, std::string("Could not find any group called ").append(c.group)),
                  c.errorLogged);
        EXPECT_NE(object->GetComponent<game::AssignOutputChannel>(), nullptr);
    }
}

// The router is switched on before any player exists, so it can't settle its group on waking. One
// frame later the group is set, which holds the lookup to the first frame and no earlier.
TEST_F(AudioHelpers, OutputChannelWaitsForAMusicPlayerBuiltLaterInTheSameScene) {
    GameObject* object = Inactive("Sound");
    Router(object, "SFX");
    object->SetActive(true);
    MakeMusicPlayer();
    backend.Step(scene);
    EXPECT_EQ(object->GetComponent<AudioSource>()->outputAudioMixerGroup, mixer->FindGroup("SFX"));
}

// Having no player is reported differently from an unknown group, and the source's group stays
// null, so the sound is left to the default.
TEST_F(AudioHelpers, OutputChannelWithNoMusicPlayerAtAllSaysSoAndKeepsTheDefault) {
    LogCapture log;
    GameObject* object = Inactive("Sound");
    Router(object, "SFX");
    object->SetActive(true);
    backend.Step(scene);
    EXPECT_EQ(object->GetComponent<AudioSource>()->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(log.CountContaining("No music player with a mixer"), 1u);
}

// At 30 frames a second the checks fall after 12, 21, 57 and 63 frames, that is 0.4, 0.7, 1.9 and
// 2.1 s. The sound starts 0.5 s late, so at 0.7 s it is 0.2 s in, while the switch-off counts the
// clip's 2.0 s from enabling.
TEST_F(AudioHelpers, CountdownStartsLateAndSwitchesOffAfterTheClipLengthFromEnabling) {
    GameObject* object = Inactive("Countdown");
    AudioSource* source = object->GetComponent<AudioSource>();
    source->clip = Clip("beeps", 2.0f);
    auto* countdown = object->AddComponent<game::CountdownSound>();

    // The second round enables the same object again, so both the delayed start and the switch-off
    // timer have to begin afresh each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        object->SetActive(true);
        // Read before any frame is stepped: the clip's length is taken during activation itself,
        // so the clip has to be set by then.
        EXPECT_FLOAT_EQ(countdown->m_TimeToDisable, 2.0f);
        EXPECT_EQ(countdown->m_Source.get(), source);
        EXPECT_TRUE(source->isPlaying()) << "waiting for its delayed start counts as playing";
        backend.Step(scene, 12);  // 0.4 s: still inside the delay
        EXPECT_FLOAT_EQ(source->time(), 0.0f);
        backend.Step(scene, 9);  // 0.7 s: 0.2 s into the clip
        // The tolerance of 0.05 s is wider than one frame (0.033 s), so a start that falls on a
        // frame boundary may be a frame off.
        EXPECT_NEAR(source->time(), 0.2f, 0.05f);
        backend.Step(scene, 36);  // 1.9 s
        EXPECT_TRUE(object->activeSelf());
        // Counted from the delayed start it would last until 2.5 s; it goes at 2.0 s.
        backend.Step(scene, 6);  // 2.1 s
        EXPECT_FALSE(object->activeSelf());
        EXPECT_FALSE(source->isPlaying());
    }
}

// A missing clip must not be treated as one of zero length, which would switch the object off at
// once. It is still active after ten frames.
TEST_F(AudioHelpers, CountdownWithoutAClipLogsAndLeavesItsObjectAlone) {
    LogCapture log;
    GameObject* object = Inactive("Countdown");
    object->AddComponent<game::CountdownSound>();
    object->SetActive(true);
    backend.Step(scene, 10);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The countdown sound on Countdown has no clip to play."));
}

TEST_F(AudioHelpers, RandomSourcePicksAmongItsClipsLoopsAndStaysInItsPitchRange) {
    const std::vector<platform::AudioClipPtr> clips = {Clip("a", 1), Clip("b", 1), Clip("c", 1)};
    std::vector<game::RandomAudioSource*> sounds;
    // With 60 even draws among three clips, the chance that one clip is never picked is about 3 ×
    // (2/3)^60, below one in a billion, so the check for all three can't fail by bad luck in
    // practice.
    for (int i = 0; i < 60; ++i) {
        GameObject* object = Inactive("Pot");
        object->GetComponent<AudioSource>()->pitch = 1.5f;
        auto* sound = object->AddComponent<game::RandomAudioSource>();
        sound->audioClips = clips;
        // The range is added and subtracted around the source's own pitch: 1.5 with a range of
        // 0.25 gives 1.25 to 1.75. The starting pitch is kept in m_OriginalPitch, separate from
        // the drawn one.
        sound->m_PitchRange = 0.25f;
        object->SetActive(true);
        sounds.push_back(sound);
    }
    backend.Step(scene);

    // Clips are told apart by address. The vector above keeps them alive, so no address can be
    // reused.
    std::set<const platform::AudioClip*> picked;
    std::set<float> pitches;
    for (const game::RandomAudioSource* sound : sounds) {
        const AudioSource* source = sound->audioSource.get();
        ASSERT_NE(source, nullptr) << "the player on the same object is used when none is named";
        picked.insert(source->clip.get());
        pitches.insert(source->pitch);
        EXPECT_TRUE(source->loop);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(sound->m_OriginalPitch, 1.5f);
        EXPECT_GE(source->pitch, 1.25f);
        EXPECT_LE(source->pitch, 1.75f);
    }
    EXPECT_EQ(picked.size(), 3u) << "each clip is as likely as the others";
    // Asking for more than 30 different values out of 60 leaves room for equal draws, yet rules
    // out one pitch shared by all.
    EXPECT_GT(pitches.size(), 30u) << "the pitch is drawn anew for every sound";
}

// One object has a source but no clips, the other a clip but no source. Each error names its
// object, so both can be checked in one capture.
TEST_F(AudioHelpers, RandomSourceWithNothingToPlayLogsAndStaysSilent) {
    LogCapture log;
    GameObject* empty = Inactive("Empty");
    empty->AddComponent<game::RandomAudioSource>();
    GameObject* silent = Inactive("Silent", false);
    silent->AddComponent<game::RandomAudioSource>()->audioClips = {Clip("a", 1)};
    empty->SetActive(true);
    silent->SetActive(true);
    backend.Step(scene);
    EXPECT_FALSE(empty->GetComponent<AudioSource>()->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The random sound on Empty has no clips to choose from."));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The random sound on Silent has no audio source to play through."));
}
