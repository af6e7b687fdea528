/*
 * Drives audio sources through a scene and checks what is reported as playing, the clip position,
 * and the mixed output. Commands go to a source, a backend step commits them at the end of the
 * frame, and Mix then produces the samples a device would receive. Two clocks can move the voices:
 * steps of 0.1 s at first, and device frames once the device clock is on, either by request or
 * through the first Mix. Tests that measure levels therefore step before they mix, and discard a
 * block where a fade or volume glide is under way.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

// A clip of constant level: mixed output then equals level × gain, which makes gains easy to read.
AudioClipPtr FlatClip(float seconds, float level = 0.5f, int rate = 1000) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "flat";
    clip->sampleRate = rate;
    // Rounded, not truncated: a product such as 0.05f * 1000 need not be exactly 50, and one just
    // below would lose a sample.
    clip->samples.assign(static_cast<std::size_t>(std::lround(seconds * rate)), level);
    return clip;
}

float Peak(const std::vector<float>& buffer) {
    float p = 0;
    for (float s : buffer) p = std::max(p, std::abs(s));
    return p;
}

class AudioSourceTest : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = scene.CreateObject("Speaker");
        source = object->AddComponent<AudioSource>();
        source->clip = FlatClip(1.0f);
    }
    void TearDown() override { EngineTest::TearDown(); }
    AudioSystem& audio() { return AudioSystem::For(scene); }
    std::vector<float> Mix(int frames) {
        // Two floats per frame. Filling with 1.0 means a Mix that left the buffer alone would show
        // up as a peak of 1 instead of passing for silence.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 1.0f);
        audio().Mix(out.data(), frames);
        return out;
    }

    Scene scene;
    HeadlessBackend backend{0.1f};
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthScaledByPitch) {
    struct Case {
        float pitch;
        float seconds;  // how long a 1 s clip is heard
    };
    // At pitch 2 the clip lasts 0.5 s, or 5 steps: after 4 it still plays and time() reads 4 × 0.1
    // × 2 = 0.8, since time() counts clip seconds, not heard seconds. The two steps that follow
    // carry it past the end with a step to spare for rounding.
    for (const Case c : {Case{1.0f, 1.0f}, Case{2.0f, 0.5f}, Case{0.5f, 2.0f}}) {
        SCOPED_TRACE(c.pitch);
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        const int frames = static_cast<int>(std::lround(c.seconds / backend.frameTime()));
        backend.Step(scene, frames - 1);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time(), (frames - 1) * backend.frameTime() * c.pitch, 1e-3);
        backend.Step(scene, 2);
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(AudioSourceTest, LoopsUntilStoppedAndKeepsPlayingAtTimeScaleZero) {
    source->loop = true;
    source->Play();
    Time::SetTimeScale(0);  // a paused game stops game time, not sound
    backend.Step(scene, 105);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3);  // 10.5 s into a 1 s loop
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    backend.Step(scene);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, GlobalPauseFreezesEveryVoiceAndResumes) {
    auto other = scene.CreateObject("Other")->AddComponent<AudioSource>();
    other->clip = FlatClip(1.0f);
    source->Play();
    other->PlayDelayed(0.5f);
    backend.Step(scene, 3);
    // 0.3 s in, with 0.2 s of the other source's delay left. The 50 paused steps must change
    // neither. Unlike Pause() on one source, the global pause leaves isPlaying() true.
    const float before = source->time();

    AudioListener::pause = true;
    backend.Step(scene, 50);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), before);
    EXPECT_FLOAT_EQ(other->time(), 0.0f);  // its delay stood still too

    AudioListener::pause = false;
    backend.Step(scene, 6);  // 0.9 s heard in all
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(other->time(), 0.4f, 1e-3);  // 0.9 s since the delayed start was asked for
    backend.Step(scene, 2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(other->isPlaying());
}

TEST_F(AudioSourceTest, DelayedPlayStartsAfterTheDelay) {
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->isPlaying());  // waiting counts as playing
    backend.Step(scene, 4);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    backend.Step(scene, 2);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3);
    backend.Step(scene, 8);  // 1.4 s: 0.9 s of the clip heard
    EXPECT_TRUE(source->isPlaying());
    backend.Step(scene, 2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseStopAndClipChanges) {
    source->Play();
    backend.Step(scene, 2);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    backend.Step(scene, 20);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-3);

    // Playing again restarts; a new clip stops what was playing.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->clip = FlatClip(2.0f);
    // The swapped clip is checked after a step, the point at which the source is brought up to
    // date with its changed fields.
    backend.Step(scene);
    EXPECT_FALSE(source->isPlaying());

    // Without a clip, or on a disabled source, nothing plays.
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = FlatClip(1.0f);
    source->SetEnabled(false);
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.CountContaining("disabled audio source"), 1u);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheObjectStopsItsSounds) {
    source->loop = true;
    source->Play();
    // Five seconds long, and the main clip loops, so neither could have ended by itself before the
    // count is taken.
    source->PlayOneShot(FlatClip(5.0f));
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().activeVoiceCount(), 0);

    object->SetActive(true);
    source->Play();
    source->PlayOneShot(FlatClip(5.0f));
    EXPECT_EQ(audio().activeVoiceCount(), 2);
    scene.Destroy(object);
    backend.Step(scene);
    EXPECT_EQ(audio().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenEnabled) {
    auto* o = scene.CreateObject("Jingle");
    // Inactive before the component is added, so that clip and playOnAwake are in place by the
    // time activation wakes the source.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = FlatClip(1.0f);
    s->playOnAwake = true;
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainClipAndStopWithIt) {
    audio().SetDeviceClock(true);
    source->PlayOneShot(FlatClip(0.5f, 0.25f), 0.5f);
    EXPECT_FALSE(source->isPlaying());  // a one-shot is not the source's clip
    backend.Step(scene);                // the frame commits new voices to the mixer
    // 0.25 level × 0.5 volume. 64 frames at 48 kHz are little over 1 ms, so the half-second
    // one-shot is still sounding when the main clip's 0.5 is added to it.
    EXPECT_NEAR(Peak(Mix(64)), 0.125f, 1e-4);

    source->Play();
    backend.Step(scene);
    EXPECT_NEAR(Peak(Mix(64)), 0.5f + 0.125f, 1e-4);
    source->Stop();
    backend.Step(scene);
    Mix(1024);  // past the short fade that keeps a stop from clicking
    EXPECT_EQ(Peak(Mix(64)), 0.0f);
    EXPECT_EQ(audio().activeVoiceCount(), 0);

    LogCapture log;
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log.CountContaining("PlayOneShot"), 1u);
}

TEST_F(AudioSourceTest, MixIsSilentWhenPausedOrStoppedAndFollowsGroupVolumes) {
    ContentError error;
    auto mixer = AudioMixer::FromFile(CW_SOURCE_CONTENT_DIR "/audio/mixer.json", error);
    ASSERT_TRUE(mixer) << error;
    audio().SetDeviceClock(true);
    source->loop = true;
    source->outputAudioMixerGroup = mixer->FindGroup("SFX");
    source->Play();
    EXPECT_EQ(Peak(Mix(64)), 0.0f);  // not committed before the frame ends
    backend.Step(scene);
    EXPECT_NEAR(Peak(Mix(64)), 0.5f, 1e-4);

    struct Case {
        const char* parameter;
        float dB;
        float expected;
    };
    // Rows build on each other, as the mixer keeps its values. SFX at half gives 0.5 × 0.5 = 0.25,
    // Master at half makes it 0.125, and Music is not on this path. Putting SFX back to 0 dB gives
    // 0.25, because Master is still at half. Reordering the rows changes the expected levels.
    for (const Case c : {Case{"MasterSFXVolume", -6.0206f, 0.25f}, Case{"MasterVolume", -6.0206f, 0.125f},
                         Case{"MusicVolume", -80.0f, 0.125f}, Case{"MasterSFXVolume", -80.0f, 0.0f},
                         Case{"MasterSFXVolume", 0.0f, 0.25f}, Case{"MasterVolume", -80.0f, 0.0f}}) {
        SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.dB));
        ASSERT_TRUE(mixer->SetFloat(c.parameter, c.dB));
        Mix(256);  // volume changes glide over one block
        EXPECT_NEAR(Peak(Mix(64)), c.expected, 1e-3);
    }
    mixer->SetFloat("MasterVolume", 0);
    Mix(256);

    source->volume = 0.5f;
    // A field set on the source needs this step to reach the mixer, while the group volumes above
    // took effect without one.
    backend.Step(scene);
    Mix(256);
    EXPECT_NEAR(Peak(Mix(64)), 0.25f, 1e-4);

    AudioListener::pause = true;
    EXPECT_EQ(Peak(Mix(64)), 0.0f);
    AudioListener::pause = false;
    EXPECT_GT(Peak(Mix(64)), 0.0f);
    source->Pause();
    EXPECT_EQ(Peak(Mix(64)), 0.0f);
    source->UnPause();
    EXPECT_GT(Peak(Mix(64)), 0.0f);
    source->Stop();
    Mix(1024);
    EXPECT_EQ(Peak(Mix(64)), 0.0f);
}

TEST_F(AudioSourceTest, TheDeviceIsTheClockOnceItMixes) {
    // 1000 Hz clip into a 48 kHz device at pitch 2: 4800 device frames use 0.2 s of clip.
    source->pitch = 2;
    source->Play();
    backend.Step(scene);
    const float before = source->time();
    // This first Mix switches the device clock on by itself. 4800 frames are 0.1 s at 48 kHz,
    // times pitch 2 is 0.2 s of clip.
    Mix(4800);
    EXPECT_TRUE(audio().deviceClock());
    EXPECT_NEAR(source->time() - before, 0.2f, 1e-3);
    backend.Step(scene, 3);  // frames no longer move the voices
    EXPECT_NEAR(source->time() - before, 0.2f, 1e-3);
    Mix(48000);
    backend.Step(scene);
    EXPECT_FALSE(source->isPlaying());

    // A delayed start waits the delay in device samples, then sounds.
    source->pitch = 1;
    // 0.05 s is 2400 device frames, exactly the silent block below. The step in between uses up
    // none of it, as the device is still the clock.
    source->PlayDelayed(0.05f);
    backend.Step(scene);
    EXPECT_EQ(Peak(Mix(2400)), 0.0f);
    const std::vector<float> next = Mix(480);
    EXPECT_GT(Peak(next), 0.4f);
}

TEST_F(AudioSourceTest, MixingThreadRunsAlongsideSourceCommands) {
    audio().SetDeviceClock(true);
    std::atomic<bool> done{false};
    std::atomic<int> mixes{0};
    // Shares the audio system and two atomics with the test thread. Until the join, no ASSERT may
    // be used on the test thread: it would return early, and destroying a joinable std::thread
    // ends the process.
    std::thread device([&] {
        std::vector<float> block(512 * 2);
        while (!done.load()) {
            audio().Mix(block.data(), 512);
            ++mixes;
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // a device asks every few ms
        }
    });
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) {
        std::string name = "S";  // appended, not "S" + ...: GCC 12 -O3 warns falsely (-Wrestrict) on that form
        name += std::to_string(i);
        auto* s = scene.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = FlatClip(0.05f + 0.01f * i, 0.1f, 8000);
        sources.push_back(s);
    }
    for (int frame = 0; frame < 300; ++frame) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            AudioSource* s = sources[i];
            // Periods of 3, 5 and 7 repeat together after 105 frames, so the 300 frames bring the
            // commands together in every combination, all three on one source included.
            if ((frame + i) % 3 == 0) s->Play();
            if ((frame + i) % 5 == 0) s->PlayOneShot(FlatClip(0.02f, 0.1f, 8000));
            if ((frame + i) % 7 == 0) s->Stop();
            s->pitch = 0.5f + 0.1f * static_cast<float>((frame + i) % 10);
        }
        backend.Step(scene);
        std::this_thread::yield();
    }
    while (mixes.load() < 20) std::this_thread::yield();  // make sure the two really overlapped
    // Must come before join, or the device loop would not end and join would wait forever.
    done = true;
    device.join();
    for (AudioSource* s : sources) s->Stop();
    backend.Step(scene);
    EXPECT_LE(audio().activeVoiceCount(), AudioSystem::kMaxVoices);
}

}  // namespace
