#pragma once
// The beeps of the start countdown: each time its object is enabled it plays its sound player's
// clip after a short delay, then switches its object off once the clip's length has passed since
// the enabling (so the clip's last half second is never heard).
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/audio/AudioSource.h"

namespace game {

class CountdownSound : public platform::Component {
public:
    static constexpr float k_StartDelay = 0.5f;

    platform::Ref<platform::AudioSource> m_Source;
    float m_TimeToDisable = 0;

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool m_Counting = false;
};

}  // namespace game
