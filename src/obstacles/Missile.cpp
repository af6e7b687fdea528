#include "obstacles/Missile.h"

#include <numbers>
#include <string>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

void Missile::Awake() {
    Obstacle::Awake();
    m_Audio = GetComponent<platform::AudioSource>();
}

platform::Routine Missile::Spawn(platform::Ref<TrackSegment> segment, float t) {
    if (!segment) co_return;
    // Drawn before the first wait, so the run's generator is used in spawn order.
    const int lane = forceToCenter ? 0 : TrackManager::RunRandom().Range(k_LeftMostLaneIndex, k_RightMostLaneIndex);
    usedSpeed = forceSpeed ? forcedSpeed : k_Speed;
    const float speed = usedSpeed;
    const std::string key = CopyKey();
    const float laneOffset = LaneOffsetOf(*segment);
    const platform::AsyncOperation op = RequestCopyAt(key, *segment, t);
    co_await op.Wait();
    // Facing the oncoming donut: its forward is now the way it flies.
    platform::GameObject* copy = PlaceFacingTheDonut(op, key, segment, lane, laneOffset);
    if (!copy) co_return;
    auto* missile = copy->GetComponent<Missile>();
    if (!missile) co_return;
    // The catalogue may hand out a copy built before this template's speed was settled.
    missile->usedSpeed = speed;
    missile->m_OwnSegement = segment;
    missile->Setup();
}

void Missile::Impacted() {
    Obstacle::Impacted();
    if (platform::Animator* a = animator.get()) a->SetTrigger(s_DeathHash);
}

bool Missile::OwnSegmentIsNext() const {
    const TrackManager* track = TrackManager::instance();
    const TrackSegment* own = m_OwnSegement.get();
    if (!track || !own) return false;
    const auto& segments = track->segments();
    return segments.size() >= 2 && segments[1].get() == own;
}

void Missile::Update() {
    if (!m_Ready) return;
    const TrackManager* track = TrackManager::instance();
    // A stopped run (a hit, the revive popup) freezes the missile where it is.
    if (!track || !track->isMoving()) return;
    if (!m_IsMoving) {
        if (OwnSegmentIsNext()) Launch();
        return;
    }
    platform::Transform& t = transform();
    t.SetPosition(t.position() + t.forward() * (usedSpeed * platform::Time::deltaTime()));
}

void Missile::Launch() {
    if (platform::Animator* a = animator.get()) a->SetTrigger(s_RunHash);
    platform::AudioSource* source = m_Audio.get();
    if (source && !movingSound.empty()) {
        const int last = static_cast<int>(movingSound.size()) - 1;
        source->clip = movingSound[static_cast<std::size_t>(TrackManager::RunRandom().Range(0, last))];
        source->loop = true;
        source->Play();
    }
    m_IsMoving = true;
}

}  // namespace game
