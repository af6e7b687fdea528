#pragma once
// The sprinkle coat on an iced donut: a particle effect whose particle limit grows with the
// sprinkles collected during a run, so the donut gets more sprinkled as the run goes on.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class SprinkleDonutManager : public platform::Component {
public:
    // The coat; effects on its children (sprinkles of other colours) follow it.
    platform::Ref<platform::ParticleSystem> sprinkleSystem;
    bool usingIcing = false;
    // How many sprinkles the coat may show.
    int m_count = 0;

    // Starts the coat afresh on an iced donut and stops it on a plain one; the count restarts at 0.
    void SetBehaviour(bool uIcing);
    void UpdateCount(int count);

protected:
    void Start() override;

private:
    void ApplyLimit();

    // Reused: the limit is applied on every pickup.
    std::vector<platform::ParticleSystem*> m_Systems;
};

}  // namespace game
