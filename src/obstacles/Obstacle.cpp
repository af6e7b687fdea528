/*
 * Provides the shared steps with which hazards place copies of themselves on a track segment, plus
 * their reaction to being hit. A spawn routine requests a copy at a path point, waits for the
 * operation, then passes it on to be checked, hung under the segment, shifted and turned. The
 * shift must precede the turn, because it follows the copy's right axis, which a half turn
 * reverses.
 */
#include "obstacles/Obstacle.h"

#include <cstdio>
#include <numbers>

#include "obstacles/ObstaclePalette.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/animation/Animation.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

using platform::Log;

namespace {
// Lane spacing of a run controller left at its defaults, for segments spawned with none around.
constexpr float kDefaultLaneOffset = 1;
}  // namespace

void Obstacle::Awake() {
    // Looked up first, so tones set on a palette in content are kept.
    if (!GetComponent<ObstaclePalette>()) gameObject().AddComponent<ObstaclePalette>();
}

void Obstacle::Impacted() {
    if (auto* animation = gameObject().GetComponentInChildren<platform::Animation>()) animation->Play();
    auto* source = GetComponent<platform::AudioSource>();
    // Without a source or a sound the animation above still plays; only the audio is skipped.
    if (!source || !impactedSound) return;
    source->Stop();
    // The source may still be looping another clip, such as a missile's flight sound; the impact
    // must play once.
    source->loop = false;
    source->clip = impactedSound;
    m_OriginalPitch = source->pitch;
    // At pitch 1 with the default range of 0.2, the draw lies between 0.8 and 1.2.
    source->pitch = TrackManager::RunRandom().Range(m_OriginalPitch - m_PitchRange, m_OriginalPitch + m_PitchRange);
    source->Play();
}

std::string Obstacle::CopyKey() const { return gameObject().name; }

platform::GameObject* Obstacle::TakeCopy(const platform::AsyncOperation& op, std::string_view key,
                                         const platform::Ref<TrackSegment>& segment) {
    platform::GameObject* copy = op.succeeded() ? op.gameObject() : nullptr;
    // Tested before the segment, so a failed load is logged even when the segment has gone too.
    if (!copy) {
        Log::Warning(Log::Format("Unable to load obstacle {0}.", key));
        return nullptr;
    }
    if (!segment) {
        platform::Assets::ReleaseInstance(copy);
        return nullptr;
    }
    return copy;
}

void Obstacle::ParentUnderSegment(platform::GameObject& copy, TrackSegment& segment) {
    // A segment template without an object root still owns its pieces: they hang under the
    // segment itself, which is released the same way.
    platform::GameObject* root = segment.objectRoot.get();
    platform::Transform& parent = root ? root->transform() : segment.transform();
    copy.transform().SetParent(&parent, true);
}

platform::AsyncOperation Obstacle::RequestCopyAt(const std::string& key, TrackSegment& segment, float t) {
    platform::Vector3 position{0, 0, 0};
    platform::Quaternion rotation{1, 0, 0, 0};
    segment.GetPointAt(t, position, rotation);
    return platform::Assets::InstantiateAsync(key, position, rotation);
}

platform::GameObject* Obstacle::PlaceFacingTheDonut(const platform::AsyncOperation& op, std::string_view key,
                                                    const platform::Ref<TrackSegment>& segment, int lane,
                                                    float laneOffset) {
    platform::GameObject* copy = TakeCopy(op, key, segment);
    if (!copy) return nullptr;
    // A non-null copy means TakeCopy found the segment alive, so it can be dereferenced here.
    ParentUnderSegment(*copy, *segment);
    MoveToLane(copy->transform(), lane, laneOffset);
    FaceTheDonut(copy->transform());
    return copy;
}

void Obstacle::MoveToLane(platform::Transform& placed, int lane, float laneOffset) {
    // With an offset of 1.5, lane -1 moves the copy 1.5 units against its right axis; lane 0
    // leaves it in place.
    placed.SetPosition(placed.position() + placed.right() * (static_cast<float>(lane) * laneOffset));
}

void Obstacle::FaceTheDonut(platform::Transform& placed) {
    // Multiplying on the right turns the copy about its own up axis, so any tilt taken from the
    // path is kept.
    placed.SetRotation(placed.rotation() * glm::angleAxis(std::numbers::pi_v<float>, platform::kVectorUp));
}

float Obstacle::LaneOffsetOf(const TrackSegment& segment) {
    if (const TrackManager* manager = segment.manager.get()) return manager->laneOffset;
    if (const TrackManager* manager = TrackManager::instance()) return manager->laneOffset;
    return kDefaultLaneOffset;
}

std::string Obstacle::PositionText(const platform::Vector3& position) {
    char text[96];
    // Gives "(1.00, 0.00, -2.50)" for 1, 0, -2.5; longer text is cut at 95 characters.
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(position.x),
                  static_cast<double>(position.y), static_cast<double>(position.z));
    return text;
}

}  // namespace game
