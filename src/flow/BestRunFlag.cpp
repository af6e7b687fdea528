#include "flow/BestRunFlag.h"

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace game {

void BestRunFlag::Awake() { Hide(); }

void BestRunFlag::Arm(float distance) {
    m_Armed = distance > 0;
    m_Distance = distance;
    if (!m_Armed) Hide();
}

void BestRunFlag::Disarm() {
    m_Armed = false;
    Hide();
}

bool BestRunFlag::shown() const {
    const platform::GameObject* v = visual.get();
    return m_Armed && v && v->activeSelf();
}

void BestRunFlag::Hide() {
    if (platform::GameObject* v = visual.get()) v->SetActive(false);
}

void BestRunFlag::LateUpdate() {
    if (!m_Armed) return;
    const TrackManager* tm = trackManager ? trackManager.get() : TrackManager::instance();
    platform::GameObject* v = visual.get();
    if (!tm || !v || tm->segments().empty()) {
        Hide();
        return;
    }
    const float ahead = m_Distance - tm->worldDistance();
    if (ahead < -behindDistance) {
        // Passed and out of sight: this run has no more use for it.
        Disarm();
        return;
    }
    if (ahead > viewDistance || ahead < 0) {
        // Behind the donut the point lies on segments already passed; it is out of sight anyway.
        if (ahead > viewDistance) Hide();
        return;
    }
    // Walk the loaded segments from the donut's point on the current one.
    float along = tm->currentSegmentDistance() + ahead;
    for (const platform::Ref<TrackSegment>& ref : tm->segments()) {
        const TrackSegment* segment = ref.get();
        if (!segment) continue;
        const float length = segment->worldLength();
        if (along > length) {
            along -= length;
            continue;
        }
        platform::Vector3 pos{0, 0, 0};
        platform::Quaternion rot = platform::QuaternionIdentity();
        segment->GetPointAtInWorldUnit(along, pos, rot);
        v->transform().SetPositionAndRotation(pos + rot * platform::kVectorRight * sideOffset, rot);
        v->SetActive(true);
        return;
    }
    Hide();  // beyond the track loaded so far
}

}  // namespace game
