/*
 * Picks one clip at random, shifts the pitch at random around the source's own, and starts it
 * looping, all once in Start. A missing source, an empty list or an empty entry is logged and
 * leaves the source untouched.
 */
#include "services/RandomAudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace game {

using platform::Log;

namespace {
// What a sound player can play at (AudioSource::pitch); a wide range round a low pitch must not
// reach a standstill or a reversed rate.
constexpr float k_MinPitch = 0.01f;
constexpr float k_MaxPitch = 3.0f;
}  // namespace

void RandomAudioSource::Start() {
    if (!audioSource) audioSource = GetComponent<platform::AudioSource>();
    platform::AudioSource* source = audioSource.get();
    if (!source) {
        Log::Error(Log::Format("The random sound on {0} has no audio source to play through.", gameObject().name));
        return;
    }
    if (audioClips.empty()) {
        Log::Error(Log::Format("The random sound on {0} has no clips to choose from.", gameObject().name));
        return;
    }
    platform::Random& random = platform::Random::Shared();
    // The last valid index, so three clips give a draw over 0 to 2. The empty list was turned away
    // above; here it would give -1.
    const int last = static_cast<int>(audioClips.size()) - 1;
    const platform::AudioClipPtr& chosen = audioClips[static_cast<std::size_t>(random.Range(0, last))];
    if (!chosen) {
        Log::Error(Log::Format("The random sound on {0} drew an empty clip.", gameObject().name));
        return;
    }
    source->clip = chosen;
    source->loop = true;
    m_OriginalPitch = source->pitch;
    // The sign of the range is dropped so the lower bound never passes the upper, and a non-finite
    // range means no variation. With pitch 1 and range 0.2 the draw runs from 0.8 to 1.2; with
    // pitch 0.1 it runs from -0.1 to 0.3, and the clamp below lifts anything under 0.01.
    const float range = std::isfinite(m_PitchRange) ? std::abs(m_PitchRange) : 0.0f;
    const float pitch = random.Range(m_OriginalPitch - range, m_OriginalPitch + range);
    source->pitch = std::clamp(pitch, k_MinPitch, k_MaxPitch);
    source->Play();
}

}  // namespace game
