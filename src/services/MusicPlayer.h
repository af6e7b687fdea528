#pragma once
// The layered music: several stems that play in step, each heard once the run is fast enough, so
// the music grows with the speed. Stem 0 carries the current screen's theme. One player serves the
// whole application; a copy that a later scene brings along removes itself.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace game {

// One layer of the music.
struct Stem {
    platform::Ref<platform::AudioSource> source;
    platform::AudioClipPtr clip;
    // The run's speed ratio from which the stem is heard; 0 or less: always.
    float startingSpeedRatio = 0;
};

class MusicPlayer : public platform::Component {
public:
    static MusicPlayer* instance() { return s_Instance.get(); }

    static constexpr const char* k_MasterVolumeFloatName = "MasterVolume";
    static constexpr const char* k_MusicVolumeFloatName = "MusicVolume";
    static constexpr const char* k_MasterSFXVolumeFloatName = "MasterSFXVolume";

    platform::AudioMixerPtr mixer;
    std::vector<Stem> stems;
    float maxVolume = 0.1f;
    float waitAtStemRestart = 1.5f;

    // Stem `index`'s clip, or null past the last stem.
    platform::AudioClipPtr GetStem(int index) const;
    // Past the last stem: logs "Trying to set an undefined stem" and changes nothing.
    void SetStem(int index, platform::AudioClipPtr clip);
    // Reloads every stem, optionally waits waitAtStemRestart seconds, starts them all in step and
    // turns on the ones that are always heard. Runs over several frames; a second restart started
    // while one runs proceeds on its own.
    platform::Routine RestartAllStems(bool waitAtRestart);
    // Starts RestartAllStems on the player itself, so the restart outlives the screen that asked.
    platform::RoutineHandle StartRestart(bool waitAtRestart);
    // What each screen does on entering: when stem 0 is not `theme` yet, make it so and restart
    // (the menu and the game-over screen without the pause, the run with it). False when the theme
    // was already playing.
    bool PlayTheme(platform::AudioClipPtr theme, bool waitAtRestart);

    // Each run frame: (speed - min) / (max - min). Stems move toward maxVolume or 0 by at most
    // 0.5 per second.
    void UpdateVolumes(float currentSpeedRatio);

    static void ResetInstanceForTests() { s_Instance = nullptr; }

protected:
    void Awake() override;
    void Start() override;

private:
    void RouteStemsToMusicGroup();
    void ApplyOrAdoptVolumes();

    static inline platform::Ref<MusicPlayer> s_Instance;
};

}  // namespace game
