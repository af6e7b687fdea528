#pragma once
// On a state whose look varies (the idle bounce): entering it sets the integer parameter named
// `parameter` to a random whole number from 0 to `count` - 1, which the graph's transitions read.
#include <cstdint>
#include <string>

#include "platform/animation/StateMachineBehaviour.h"

namespace game {

class RandomAnimation : public platform::StateMachineBehaviour {
public:
    std::string parameter;
    int count = 1;

    void Configure(const platform::BehaviourArgs& args) override;
    void OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo& state) override;

protected:
    // Behaviour name for the log lines.
    virtual const char* Name() const { return "RandomAnimation"; }

private:
    std::uint32_t m_ParameterHash = 0;
};

}  // namespace game
