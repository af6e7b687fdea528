#pragma once
// Sits on a burner's collider and passes the donut's contact up to the hob that owns the burner:
// contacts reach only the collider's own object, and each burner needs a collider of its own so
// the hob can switch it with its flame.
#include "platform/Component.h"

namespace game {

class FlameContact : public platform::Component {
public:
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
