/*
 * Places an obstacle in a lane and keeps it idle until a random draw succeeds while its own
 * segment is next. Spawn fills m_OwnSegement and calls Setup, which opens the first gate, m_Ready;
 * Update then checks that the run is moving and the segment is next before it draws. WakeUp raises
 * m_IsMoving, after which Update returns early, so the run trigger and the sound are not started
 * again. Lane, wake, animation and clip draws share the run's generator, so adding or dropping one
 * shifts those that follow.
 */
#include "obstacles/ProximityTriggeredObstacle.h"

#include <algorithm>
#include <numbers>
#include <string>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

void ProximityTriggeredObstacle::Awake() {
    Obstacle::Awake();
    m_Audio = GetComponent<platform::AudioSource>();
    // An animator that is already assigned is kept; the children are searched only when the
    // reference is empty.
    if (!animator) animator = gameObject().GetComponentInChildren<platform::Animator>(true);
}

platform::Routine ProximityTriggeredObstacle::Spawn(platform::Ref<TrackSegment> segment, float t) {
    if (!segment) co_return;
    const int lane = forceToCenter ? 0 : TrackManager::RunRandom().Range(k_LeftMostLaneIndex, k_RightMostLaneIndex);
    const std::string key = CopyKey();
    const float laneOffset = LaneOffsetOf(*segment);
    const platform::AsyncOperation op = RequestCopyAt(key, *segment, t);
    co_await op.Wait();
    platform::GameObject* copy = PlaceFacingTheDonut(op, key, segment, lane, laneOffset);
    if (!copy) co_return;
    auto* obstacle = copy->GetComponent<ProximityTriggeredObstacle>();
    if (!obstacle) co_return;
    obstacle->m_OwnSegement = segment;
    obstacle->Setup();
}

void ProximityTriggeredObstacle::Impacted() {
    Obstacle::Impacted();
    if (platform::Animator* a = animator.get()) a->SetTrigger(s_DeathHash);
}

std::uint32_t ProximityTriggeredObstacle::RunTriggerFor(int k) {
    if (k <= 0) return s_RunHash;
    // Draws of 2 and above share the third trigger: with NOfRunAnimations = 5, the draws 2, 3 and
    // 4 all give Run3.
    return k == 1 ? s_Run2Hash : s_Run3Hash;
}

bool ProximityTriggeredObstacle::OwnSegmentIsNext() const {
    const TrackManager* track = TrackManager::instance();
    const TrackSegment* own = m_OwnSegement.get();
    if (!track || !own) return false;
    const auto& segments = track->segments();
    return segments.size() >= 2 && segments[1].get() == own;
}

void ProximityTriggeredObstacle::Update() {
    if (!m_Ready || m_IsMoving) return;
    const TrackManager* track = TrackManager::instance();
    if (!track || !track->isMoving() || !OwnSegmentIsNext()) return;
    const int r = TrackManager::RunRandom().Range(0, 99);
    // With triggerPercentage at 25 the draws 75 to 99 pass, 25 out of 100. A failed draw is
    // repeated on the next Update that gets this far.
    if (static_cast<float>(r) >= 100 - triggerPercentage) WakeUp();
}

void ProximityTriggeredObstacle::WakeUp() {
    platform::Random& random = TrackManager::RunRandom();
    if (platform::Animator* a = animator.get()) {
        // Content that asks for no run animation at all still gets the first one.
        a->SetTrigger(RunTriggerFor(random.Range(0, std::max(NOfRunAnimations, 1) - 1)));
    }
    platform::AudioSource* source = m_Audio.get();
    if (source && !movingSound.empty()) {
        source->clip = movingSound[static_cast<std::size_t>(random.Range(0, static_cast<int>(movingSound.size()) - 1))];
        source->loop = true;
        source->Play();
    }
    m_IsMoving = true;
}

}  // namespace game
