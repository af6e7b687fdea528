#include "services/AssignOutputChannel.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/audio/AudioSource.h"
#include "services/MusicPlayer.h"

namespace game {

using platform::Log;

void AssignOutputChannel::Awake() {
    if (!GetComponent<platform::AudioSource>()) {
        Log::Error(Log::Format("That object don't have any audio source, can't change it's output ({0})",
                               gameObject().name));
        m_Removed = true;
        gameObject().scene().Destroy(this);
        return;
    }
    m_Routed = Route();
}

// The music player may be built after this object in the same scene; by the first frame it is up.
void AssignOutputChannel::Start() {
    if (m_Removed || m_Routed || Route()) return;
    Log::Error(Log::Format("No music player with a mixer: the sound on {0} stays on its default group.",
                           gameObject().name));
}

bool AssignOutputChannel::Route() {
    const MusicPlayer* music = MusicPlayer::instance();
    if (!music || !music->mixer) return false;
    m_Routed = true;
    const auto groups = music->mixer->FindMatchingGroups(mixerGroup);
    if (groups.empty()) {
        Log::Error(Log::Format("Could not find any group called {0}", mixerGroup));
        return true;
    }
    // Matching is by part of the path; only an exact name may take the sound.
    for (const auto& group : groups) {
        if (group->name() != mixerGroup) continue;
        if (auto* source = GetComponent<platform::AudioSource>()) source->outputAudioMixerGroup = group;
        return true;
    }
    return true;
}

}  // namespace game
