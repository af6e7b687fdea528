#include "obstacles/FireWhenEntered.h"

#include "obstacles/Obstacle.h"
#include "platform/GameObject.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"

namespace game {

void FireWhenEntered::Start() { audioSource = GetComponent<platform::AudioSource>(); }

void FireWhenEntered::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().CompareTag("Player") || shotsAmmo <= 0) return;
    const platform::GameObject* original = shot.get();
    if (!original) {
        platform::Log::Warning("FireWhenEntered on " + gameObject().name + " has no shot to fire.");
        return;
    }
    const platform::Transform& from = shotSpawn ? shotSpawn->transform() : transform();
    // The shot hangs beside the launcher, under whatever holds it (a track segment), so it goes
    // away with the segment instead of flying on for the rest of the run.
    const Obstacle* piece = gameObject().GetComponentInParent<Obstacle>();
    platform::Transform* holder = piece ? piece->transform().parent() : transform().parent();
    platform::Instantiate(*original, from.position(), from.rotation(), holder);
    if (platform::AudioSource* source = audioSource.get()) source->Play();
    --shotsAmmo;
}

}  // namespace game
