#include "track/TrackSegment.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "track/Coin.h"
#include "track/Pooler.h"

namespace game {

namespace {

// Normalised linear interpolation, taking the short way round: two path points may store the same
// orientation with opposite signs, and a plain blend of those would pass through a zero rotation.
platform::Quaternion Nlerp(const platform::Quaternion& a, platform::Quaternion b, float u) {
    if (glm::dot(a, b) < 0) b = -b;
    const platform::Quaternion q = a * (1 - u) + b * u;
    const float len = glm::length(q);
    return len > 0 ? q / len : a;
}

}  // namespace

std::size_t TrackSegment::pathPointCount() const {
    const platform::GameObject* path = pathParent.get();
    return path ? path->transform().childCount() : 0;
}

void TrackSegment::GetPointAt(float t, platform::Vector3& pos, platform::Quaternion& rot) const {
    const std::size_t n = pathPointCount();
    if (n == 0) {
        // No path at all (content check reports it): the segment's own placement, never a crash.
        pos = transform().position();
        rot = transform().rotation();
        return;
    }
    const platform::Transform& path = pathParent->transform();
    // NaN would survive the clamp and make the index below undefined.
    const float clamped = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const float f = clamped * static_cast<float>(n - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(f), n - 1);
    if (i == n - 1) {
        const platform::Transform& last = *path.GetChild(n - 1);
        pos = last.position();
        rot = last.rotation();
        return;
    }
    const float u = f - static_cast<float>(i);
    const platform::Transform& a = *path.GetChild(i);
    const platform::Transform& b = *path.GetChild(i + 1);
    pos = glm::mix(a.position(), b.position(), u);
    rot = Nlerp(a.rotation(), b.rotation(), u);
}

void TrackSegment::GetPointAtInWorldUnit(float wt, platform::Vector3& pos, platform::Quaternion& rot) const {
    GetPointAt(m_WorldLength > 0 ? wt / m_WorldLength : 0, pos, rot);
}

void TrackSegment::UpdateWorldLength() {
    m_WorldLength = 0;
    const std::size_t n = pathPointCount();
    if (n < 2) return;
    const platform::Transform& path = pathParent->transform();
    platform::Vector3 previous = path.GetChild(0)->position();
    for (std::size_t i = 1; i < n; ++i) {
        const platform::Vector3 current = path.GetChild(i)->position();
        m_WorldLength += glm::distance(previous, current);
        previous = current;
    }
}

void TrackSegment::Cleanup() {
    if (platform::GameObject* collectibles = collectibleTransform.get()) {
        platform::Transform& root = collectibles->transform();
        while (root.childCount() > 0) {
            platform::GameObject& coin = root.GetChild(0)->gameObject();
            // Detached here so the loop always ends, whatever the pool does with the sprinkle.
            coin.transform().SetParent(nullptr, true);
            if (Coin::coinPool) Coin::coinPool->Free(&coin);
            else coin.scene().Destroy(&coin);
        }
    }
    CleanHandles();
    platform::Assets::ReleaseInstance(&gameObject());
}

void TrackSegment::CleanHandles() {
    for (const platform::AsyncOperation& op : usedHandles) platform::Assets::Release(op);
    usedHandles.clear();
}

void TrackSegment::OnEnable() {
    UpdateWorldLength();
    // A segment enabled again keeps the nodes it made the first time (and what hangs under them).
    if (objectRoot) return;
    platform::Scene& scene = gameObject().scene();
    platform::GameObject* root = scene.CreateObject("ObjectRoot");
    root->transform().SetParent(&transform(), true);
    objectRoot = root;
    platform::GameObject* collectibles = scene.CreateObject("Collectibles");
    collectibles->transform().SetParent(&root->transform(), true);
    collectibleTransform = collectibles;
}

}  // namespace game
