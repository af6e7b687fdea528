#pragma once
// A launcher (a toaster, a cork gun) that fires its shot when the donut runs into its trigger,
// as many times as it has ammunition.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class AudioSource;
class Collider;
class GameObject;
}  // namespace platform

namespace game {

class FireWhenEntered : public platform::Component {
public:
    platform::Ref<platform::GameObject> shotSpawn;
    platform::Ref<platform::GameObject> shot;  // a template of the catalogue
    int shotsAmmo = 1;
    platform::Ref<platform::AudioSource> audioSource;

    void OnTriggerEnter(platform::Collider& other) override;

protected:
    void Start() override;
};

}  // namespace game
