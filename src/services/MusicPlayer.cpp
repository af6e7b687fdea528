#include "services/MusicPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "profile/PlayerData.h"

namespace game {
namespace {
using platform::AudioMixer;
using platform::Log;

constexpr float k_NotSet = std::numeric_limits<float>::lowest();
// The fade speed: a stem goes from silent to maxVolume (0.1) in 0.2 seconds.
constexpr float k_FadePerSecond = 0.5f;
// The gap between starting the stems and turning them up, so every stem is running first.
constexpr float k_StartSettle = 0.005f;

// A volume from the save file as the mixer may take it: a damaged or hand-edited file must not
// reach the mixer as infinity or below silence.
void ApplySaved(AudioMixer& mixer, const char* parameter, float dB) {
    if (!std::isfinite(dB) || dB == k_NotSet) return;
    mixer.SetFloat(parameter, std::clamp(dB, AudioMixer::kSilentDb, AudioMixer::kMaxDb));
}
}  // namespace

platform::AudioClipPtr MusicPlayer::GetStem(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= stems.size()) return nullptr;
    return stems[static_cast<std::size_t>(index)].clip;
}

void MusicPlayer::SetStem(int index, platform::AudioClipPtr clip) {
    if (index < 0 || static_cast<std::size_t>(index) >= stems.size()) {
        Log::Error("Trying to set an undefined stem");
        return;
    }
    stems[static_cast<std::size_t>(index)].clip = std::move(clip);
}

void MusicPlayer::Awake() {
    if (s_Instance && s_Instance.get() != this) {
        gameObject().scene().Destroy(&gameObject());
        return;
    }
    s_Instance = this;
    platform::Time::SetTargetFrameRate(30);
    platform::AudioListener::pause = false;
    platform::SceneManager::DontDestroyOnLoad(&gameObject());
    RouteStemsToMusicGroup();
}

void MusicPlayer::Start() {
    // A copy that stood down in Awake is only waiting for the end of the frame to go.
    if (s_Instance.get() != this) return;
    PlayerData::Create();
    ApplyOrAdoptVolumes();
    StartRestart(false);
}

void MusicPlayer::RouteStemsToMusicGroup() {
    if (!mixer) {
        Log::Error("The music player has no mixer: the volume settings can't be applied.");
        return;
    }
    // Sound that names no group of its own is heard through the mixer's default group, so the
    // master and sound-effect volumes reach every sound the scene plays.
    platform::AudioSystem& audio = platform::AudioSystem::For(gameObject().scene());
    if (!audio.defaultOutputGroup) audio.defaultOutputGroup = mixer->defaultGroup();
    const platform::AudioMixerGroupPtr music = mixer->FindGroup("Music");
    if (!music) return;
    for (Stem& stem : stems)
        if (platform::AudioSource* source = stem.source.get(); source && !source->outputAudioMixerGroup)
            source->outputAudioMixerGroup = music;
}

void MusicPlayer::ApplyOrAdoptVolumes() {
    PlayerData* profile = PlayerData::instance();
    if (!mixer || !profile) return;
    if (profile->masterVolume > k_NotSet) {
        ApplySaved(*mixer, k_MasterVolumeFloatName, profile->masterVolume);
        ApplySaved(*mixer, k_MusicVolumeFloatName, profile->musicVolume);
        ApplySaved(*mixer, k_MasterSFXVolumeFloatName, profile->masterSFXVolume);
        return;
    }
    // First start: the mixer's own levels become the player's settings.
    mixer->GetFloat(k_MasterVolumeFloatName, profile->masterVolume);
    mixer->GetFloat(k_MusicVolumeFloatName, profile->musicVolume);
    mixer->GetFloat(k_MasterSFXVolumeFloatName, profile->masterSFXVolume);
    profile->Save();
}

platform::RoutineHandle MusicPlayer::StartRestart(bool waitAtRestart) {
    return StartRoutine(RestartAllStems(waitAtRestart));
}

bool MusicPlayer::PlayTheme(platform::AudioClipPtr theme, bool waitAtRestart) {
    if (stems.empty() || GetStem(0) == theme) return false;
    SetStem(0, std::move(theme));
    StartRestart(waitAtRestart);
    return true;
}

platform::Routine MusicPlayer::RestartAllStems(bool waitAtRestart) {
    for (Stem& stem : stems) {
        platform::AudioSource* source = stem.source.get();
        if (!source) continue;
        source->clip = stem.clip;
        source->volume = 0;
    }
    if (waitAtRestart) co_await platform::WaitForSeconds(waitAtStemRestart);

    for (std::size_t i = 0; i < stems.size(); ++i) {
        platform::AudioSource* source = stems[i].source.get();
        if (source) source->Play();
        if (!source || !source->isPlaying()) {
            Log::Warning(Log::Format("warning  stem n {0} not playing", i));
            continue;
        }
        // Clips from the catalogue may carry no name; the stem's object always does.
        const std::string& clipName = stems[i].clip ? stems[i].clip->name : std::string();
        Log::Info(Log::Format("played stem n {0} {1}", clipName.empty() ? source->gameObject().name : clipName, i));
    }
    co_await platform::WaitForSeconds(k_StartSettle);

    for (Stem& stem : stems)
        if (platform::AudioSource* source = stem.source.get())
            source->volume = stem.startingSpeedRatio <= 0 ? maxVolume : 0.0f;
}

void MusicPlayer::UpdateVolumes(float currentSpeedRatio) {
    const float step = k_FadePerSecond * platform::Time::deltaTime();
    for (Stem& stem : stems) {
        platform::AudioSource* source = stem.source.get();
        if (!source) continue;
        const float target = currentSpeedRatio >= stem.startingSpeedRatio ? maxVolume : 0.0f;
        const float delta = std::clamp(target - source->volume, -step, step);
        source->volume += delta;
    }
}

}  // namespace game
