#pragma once
// Base of every hazard on the track. An obstacle template carries one of these; the run controller
// asks it to Spawn itself at a slot of a new segment, and the routine places the copies under the
// segment's object root. The collision body reads the danger type and payout and calls Impacted.
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/audio/AudioClip.h"

namespace platform {
class GameObject;
class Transform;
}

namespace game {

class TrackSegment;

class Obstacle : public platform::Component {
public:
    platform::AudioClipPtr impactedSound;
    int IDDangerType = 0;
    int hitScore = 1;
    float m_PitchRange = 0.2f;
    float m_OriginalPitch = 1;

    virtual void Setup() {}
    // A routine that creates this template's copies at fraction t of the segment's path.
    virtual platform::Routine Spawn(platform::Ref<TrackSegment> segment, float t) = 0;
    // The knock reaction: the wobble clip of a descendant, then the impact sound at a varied pitch.
    virtual void Impacted();
    // The class name content and the death record know it by ("SimpleBarricade").
    virtual const char* TypeName() const = 0;

protected:
    // Gives the obstacle its high-contrast palette when its content did not. A kind that has an
    // Awake of its own calls this one first.
    void Awake() override;

    // The steps every kind's spawn routine shares. Copies come from the catalogue under the
    // template's own name, so a template is always spawned as itself.
    std::string CopyKey() const;
    // The copy an instantiation made, or null when there is nothing to place: the instantiation
    // failed (logged as the warning content authors look for), or the segment went away while the
    // copy was being built (the copy is released, since nothing would ever clean it up).
    static platform::GameObject* TakeCopy(const platform::AsyncOperation& op, std::string_view key,
                                          const platform::Ref<TrackSegment>& segment);
    // Hangs the copy under the segment's object root, keeping its world placement, so it moves
    // with the world re-centring and is released with the segment.
    static void ParentUnderSegment(platform::GameObject& copy, TrackSegment& segment);
    // Moves a copy from its slot's centre line into relative lane `lane` (−1, 0, +1).
    static void MoveToLane(platform::Transform& placed, int lane, float laneOffset);
    // Turns a copy about the vertical to face the oncoming donut.
    static void FaceTheDonut(platform::Transform& placed);
    // The run controller's lane spacing: the segment's own controller, else the current one.
    static float LaneOffsetOf(const TrackSegment& segment);
    static std::string PositionText(const platform::Vector3& position);
    // A piece that stands in one lane facing the donut is spawned in two halves around a wait:
    // the request for a copy at the segment's point `t`, then the copy placed under the segment
    // in relative lane `lane` and turned round (null when there is nothing to place, as TakeCopy).
    static platform::AsyncOperation RequestCopyAt(const std::string& key, TrackSegment& segment, float t);
    static platform::GameObject* PlaceFacingTheDonut(const platform::AsyncOperation& op, std::string_view key,
                                                     const platform::Ref<TrackSegment>& segment, int lane,
                                                     float laneOffset);
};

}  // namespace game
