#pragma once
// A blender whose plug is pulled more often as the run goes deeper: a plugged blender shows its
// cord and keeps its blade collider off; an unplugged one hides the cord and its blade hurts.
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

namespace game {

class BlenderPlugDisabler : public platform::Component {
public:
    platform::Ref<platform::GameObject> GOToDisable;
    platform::Ref<platform::Collider> ColliderToDisable;
    int disableBaseThreshold = 30;
    int maxDisableChance = 40;
    int randomN = 0;

    // Draws at or below this are the dangerous case.
    int Threshold() const;

protected:
    void Start() override;
};

}  // namespace game
