#pragma once
// On the character's hit states: when the hit animation ends and the donut is not dead, the run
// moves on again. A hit that took the last life leaves the state with "Dead" set and stays put.
#include <cstdint>

#include "platform/Hash.h"
#include "platform/animation/StateMachineBehaviour.h"

namespace game {

class RestartRunning : public platform::StateMachineBehaviour {
public:
    static constexpr std::uint32_t s_DeadHash = platform::NameHash("Dead");

    void OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& state) override;
};

}  // namespace game
