#pragma once
// A sweeping beam of light across the lanes; its graph names the death state "Dead".
#include "obstacles/Patroller.h"
#include "platform/Hash.h"

namespace game {

class PatrollingLight : public Patroller {
public:
    static constexpr std::uint32_t s_DeadHash = platform::NameHash("Dead");

    const char* TypeName() const override { return "PatrollingLight"; }

protected:
    std::uint32_t DeathTrigger() const override { return s_DeadHash; }
};

}  // namespace game
