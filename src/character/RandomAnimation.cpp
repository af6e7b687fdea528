/*
 * Configure settles the parameter, count and hash, and each state entry then draws a number
 * without reading the arguments again.
 */
#include "character/RandomAnimation.h"

#include "platform/Hash.h"
#include "platform/Log.h"
#include "platform/animation/Animator.h"
#include "track/TrackManager.h"

namespace game {

void RandomAnimation::Configure(const platform::BehaviourArgs& args) {
    parameter = args.GetString("parameter");
    count = args.GetInt("count", 1);
    if (parameter.empty())
        platform::Log::Warning(platform::Log::Format("{0} has no parameter to set; it does nothing.", Name()));
    if (count < 1) {
        platform::Log::Warning(
            platform::Log::Format("{0} on {1} has a count of {2}; it always picks 0.", Name(), parameter, count));
        // Keeps the upper bound, count - 1, from falling below 0.
        count = 1;
    }
    m_ParameterHash = platform::NameHash(parameter);
}

void RandomAnimation::OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo&) {
    if (parameter.empty()) return;
    // A count of 3 draws 0, 1 or 2; a count of 1 gives 0.
    animator.SetInteger(m_ParameterHash, TrackManager::RunRandom().Range(0, count - 1));
}

}  // namespace game
