// The background clouds: kept at the theme's number under `parallaxRoot`, following half of the
// donut's motion so they seem far away, and replaced once they fall behind.
#include <algorithm>

#include "character/CharacterInputController.h"
#include "character/ThemeData.h"
#include "platform/GameObject.h"
#include "platform/Instantiate.h"
#include "platform/Scene.h"
#include "track/TrackManager.h"

namespace game {

namespace {

// Compared with a cloud's local z minus the run point's z. With the point at z 20, a cloud at -30
// stays and one at -31 goes.
constexpr float k_CloudRemovalDistance = -50;

bool HasAnyCloud(const ThemeData& theme) {
    return std::any_of(theme.cloudPrefabs.begin(), theme.cloudPrefabs.end(),
                       [](const platform::Ref<platform::GameObject>& c) { return static_cast<bool>(c); });
}

}  // namespace

// Tops the clouds up in one call. The target is checked against `_parallaxRootChildren`, not the
// child count, because a destroyed cloud can still hang under the root until the frame ends.
void TrackManager::UpdateClouds() {
    platform::GameObject* root = parallaxRoot.get();
    const ThemeData* theme = m_CurrentThemeData.get();
    // A list of only empty entries would be drawn from for ever: such a theme has no clouds.
    if (!root || !theme || !HasAnyCloud(*theme)) return;
    platform::Transform& parent = root->transform();
    platform::Random& random = RunRandom();
    const int last = static_cast<int>(theme->cloudPrefabs.size()) - 1;
    while (_parallaxRootChildren < theme->cloudNumber) {
        // Each cloud is placed beyond the last child, or from 0 under an empty root. A last child
        // at z 40 and a minimum distance of 10 give a base of 50.
        float lastZ = 0;
        if (parent.childCount() > 0)
            lastZ = parent.GetChild(parent.childCount() - 1)->position().z + theme->cloudMinimumDistance.z;
        const platform::GameObject* prefab = nullptr;
        while (!prefab) prefab = theme->cloudPrefabs[static_cast<std::size_t>(random.Range(0, last))].get();
        platform::GameObject* cloud = platform::Instantiate(*prefab, &parent);
        // A failed copy is not counted, so the next call tries again.
        if (!cloud) return;
        // Drawn in separate statements because C++ leaves the order of operands in one sum open; a
        // seed must give the same layout.
        const float r1 = random.Value();
        const float r2 = random.Value();
        const float r3 = random.Value();
        const platform::Vector3& least = theme->cloudMinimumDistance;
        const platform::Vector3& spread = theme->cloudSpread;
        platform::Transform& node = cloud->transform();
        // Subtracting 0.5 centres the spread: a least height of 10 with a spread of 4 gives
        // heights from 8 to 12.
        node.SetLocalPosition(platform::kVectorUp * (least.y + (r1 - 0.5f) * spread.y) +
                              platform::kVectorForward * (lastZ + (r2 - 0.5f) * spread.z) +
                              platform::kVectorRight * (least.x + (r3 - 0.5f) * spread.x));
        // Scales the prefab's own size by 0.75 to 1.25.
        node.SetLocalScale(node.localScale() * (1 + (random.Value() - 0.5f) * 0.5f));
        node.Rotate({0, random.Value() * 360, 0});
        _parallaxRootChildren += 1;
    }
}

// Must run before the character is moved to `pos`; afterwards the difference, and so the parallax
// shift, would be zero.
void TrackManager::MoveClouds(const platform::Vector3& pos, bool recentre) {
    platform::GameObject* root = parallaxRoot.get();
    if (!root) return;
    const platform::Vector3 before =
        characterController ? characterController->transform().position() : platform::Vector3{0, 0, 0};
    const platform::Vector3 shift = (pos - before) * parallaxRatio;
    // Example with a ratio of 0.5: going from z 8 to z 10 shifts clouds by 1, and re-centring
    // makes that 1 - 10 = -9.
    const platform::Vector3 delta = shift - (recentre ? pos : platform::Vector3{0, 0, 0});
    for (platform::Transform* cloud : root->transform().children()) cloud->Translate(delta);
}

void TrackManager::RemoveFarClouds(const platform::Vector3& pos) {
    platform::GameObject* root = parallaxRoot.get();
    const ThemeData* theme = m_CurrentThemeData.get();
    if (!root || !theme || !HasAnyCloud(*theme)) return;
    for (platform::Transform* cloud : root->transform().children()) {
        platform::GameObject& object = cloud->gameObject();
        // Already on its way out (destruction waits for the end of the frame).
        if (object.destroyPending()) continue;
        if ((cloud->localPosition() - pos).z >= k_CloudRemovalDistance) continue;
        object.scene().Destroy(&object);
        // Lowered at once, so the next UpdateClouds can already add the replacement.
        _parallaxRootChildren -= 1;
    }
}

void TrackManager::DestroyClouds() {
    platform::GameObject* root = parallaxRoot.get();
    if (!root) return;
    for (platform::Transform* cloud : root->transform().children()) {
        platform::GameObject& object = cloud->gameObject();
        // RemoveFarClouds has already subtracted these; counting them twice would let too many
        // clouds spawn later.
        if (object.destroyPending()) continue;
        object.scene().Destroy(&object);
        _parallaxRootChildren -= 1;
    }
}

}  // namespace game
