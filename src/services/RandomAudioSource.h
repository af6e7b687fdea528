#pragma once
// A looping sound that is not the same each time: when it starts it picks one of its clips, loops
// it and plays it a little higher or lower than its player's own pitch.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace game {

class RandomAudioSource : public platform::Component {
public:
    std::vector<platform::AudioClipPtr> audioClips;
    float m_PitchRange = 0.2f;
    // The player on the same object when unset.
    platform::Ref<platform::AudioSource> audioSource;
    float m_OriginalPitch = 1;

protected:
    void Start() override;
};

}  // namespace game
