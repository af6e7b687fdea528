#include "character/RestartRunning.h"

#include "platform/animation/Animator.h"
#include "track/TrackManager.h"

namespace game {

void RestartRunning::OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo&) {
    if (animator.GetBool(s_DeadHash)) return;
    // The menu's character has hit states too, with no run to restart.
    TrackManager* track = TrackManager::instance();
    if (!track) return;
    track->StartMove(true);
}

}  // namespace game
