#pragma once
// A hazard that appears more often the deeper the run: the threshold falls with each zone change,
// down to `minSpawn`. Above it the object is hidden and its collider hurts (a hidden trap door);
// otherwise the object is shown and harmless.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

namespace game {

class RandomDisabler : public platform::Component {
public:
    platform::Ref<platform::GameObject> GOToDisable;
    platform::Ref<platform::Collider> ColliderToDisable;
    int disableBaseThreshold = 50;
    int minSpawn = 40;
    int randomN = 0;

    int Threshold() const;

protected:
    void Start() override;
};

}  // namespace game
