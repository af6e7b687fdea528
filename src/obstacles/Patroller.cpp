/*
 * Puts a copy of the obstacle on a track segment and then moves it each frame along a triangle
 * wave. Spawn waits for the copy, parents it and records its segment; Setup derives the start
 * position, the speed and the animation ratio from the lane spacing and a drawn cycle time; Update
 * advances one distance counter and turns it into a sideways offset. The m_isMoving flag gates
 * Update: the last step of Setup raises it and Impacted lowers it.
 */
#include "obstacles/Patroller.h"

#include <cmath>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

using platform::Log;

platform::Routine Patroller::Spawn(platform::Ref<TrackSegment> segment, float t) {
    if (!segment) co_return;
    const std::string key = CopyKey();
    const platform::AsyncOperation op = RequestCopyAt(key, *segment, t);
    co_await op.Wait();
    platform::GameObject* copy = TakeCopy(op, key, segment);
    if (!copy) co_return;
    ParentUnderSegment(*copy, *segment);
    auto* patroller = copy->GetComponent<Patroller>();
    if (!patroller) co_return;
    // LaneOffset reads this reference, so it is set before Setup. Parenting also comes first,
    // because Setup works on the local position.
    patroller->m_Segement = segment;
    patroller->Setup();
}

void Patroller::Setup() {
    m_Audio = GetComponent<platform::AudioSource>();
    StartSound();
    const float laneOffset = LaneOffset();
    platform::Transform& t = transform();
    // The offset is added to the current local position, so a second Setup on the same copy would
    // shift it again.
    m_OriginalPosition = t.localPosition() + LocalRight() * laneOffset;
    t.SetLocalPosition(m_OriginalPosition);
    m_CurrentPos = 0;
    const float cycle = TrackManager::RunRandom().Range(minTime, maxTime);
    // A zero or negative cycle would make the speed infinite and the sweep a blur of NaNs.
    if (!(cycle > 0)) {
        Log::Warning(Log::Format("Patrolling obstacle {0} has no patrol time ({1} to {2} s): it stands still.",
                                 gameObject().name, minTime, maxTime));
        return;
    }
    // A cycle is one trip there and back: a lane offset of 1.5 gives a width of 3, and a 4 s cycle
    // then gives 2 * 3 / 4 = 1.5 units per second.
    m_MaxSpeed = 2 * sweepWidth() / cycle;
    if (platform::Animator* a = animator.get()) {
        a->SetFloat("SpeedRatio", a->GetCurrentAnimatorStateInfo(0).length / cycle);
    }
    m_isMoving = true;
}

void Patroller::StartSound() {
    platform::AudioSource* source = m_Audio.get();
    if (!source || patrollingSound.empty()) return;
    const int last = static_cast<int>(patrollingSound.size()) - 1;
    source->loop = true;
    source->clip = patrollingSound[static_cast<std::size_t>(TrackManager::RunRandom().Range(0, last))];
    source->Play();
}

void Patroller::Impacted() {
    m_isMoving = false;
    Obstacle::Impacted();
    if (platform::Animator* a = animator.get()) a->SetTrigger(DeathTrigger());
}

float Patroller::PingPong(float x, float length) {
    if (!(length > 0)) return 0;
    // With length 3, x = 2 gives 3 - 1 = 2, x = 5 gives 3 - 2 = 1, and x = 6 wraps to phase 0 and
    // gives 0.
    const float phase = std::fmod(std::abs(x), 2 * length);
    return length - std::abs(phase - length);
}

void Patroller::Update() {
    if (!m_isMoving) return;
    m_CurrentPos += platform::Time::deltaTime() * m_MaxSpeed;
    transform().SetLocalPosition(m_OriginalPosition - LocalRight() * PingPong(m_CurrentPos, sweepWidth()));
}

float Patroller::LaneOffset() const {
    if (const TrackSegment* segment = m_Segement.get()) return LaneOffsetOf(*segment);
    if (const TrackManager* track = TrackManager::instance()) return track->laneOffset;
    return 1;
}

platform::Vector3 Patroller::LocalRight() const { return transform().localRotation() * platform::kVectorRight; }

}  // namespace game
