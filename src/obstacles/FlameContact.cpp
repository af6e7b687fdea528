#include "obstacles/FlameContact.h"

#include "obstacles/HobFire.h"
#include "obstacles/LargeHobFires.h"
#include "platform/GameObject.h"

namespace game {

void FlameContact::OnTriggerEnter(platform::Collider& other) {
    // The hob's own object hears its contacts directly; relaying those too would count them twice.
    if (HobFire* hob = gameObject().GetComponentInParent<HobFire>()) {
        if (&hob->gameObject() != &gameObject()) hob->OnTriggerEnter(other);
        return;
    }
    LargeHobFires* bank = gameObject().GetComponentInParent<LargeHobFires>();
    if (bank && &bank->gameObject() != &gameObject()) bank->OnTriggerEnter(other);
}

}  // namespace game
