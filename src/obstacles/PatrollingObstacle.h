#pragma once
// A patrolling piece on the worktop (a wind-up mixer, a roaming vacuum) that hurts on touch.
#include "obstacles/Patroller.h"
#include "platform/Hash.h"

namespace game {

class PatrollingObstacle : public Patroller {
public:
    static constexpr std::uint32_t s_DeathHash = platform::NameHash("Death");

    const char* TypeName() const override { return "PatrollingObstacle"; }

protected:
    std::uint32_t DeathTrigger() const override { return s_DeathHash; }
};

}  // namespace game
