#pragma once
// A theme: the look of a run (sky, fog, clouds, menu scenery) and the pieces its track and
// pickups are drawn from. One data asset per theme.
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/content/Reflection.h"
#include "platform/render/Mesh.h"

namespace game {

// One stretch of track with its own segment templates.
struct ThemeZone {
    // Distance the run covers in this zone before it moves to the next.
    int length = 0;
    std::vector<platform::AssetRef> prefabList;
    int cameraHeightID = 0;
};

class ThemeData : public platform::Object {
public:
    std::string themeName;
    int cost = 0;
    int premiumCost = 0;
    int premium2Cost = 0;
    // Sprite key of the loadout and shop icon.
    std::string themeIcon;
    platform::AssetRef menuBackgroundAsset;
    std::vector<ThemeZone> zones;
    platform::AssetRef RadioactiveBlob;
    std::vector<platform::Ref<platform::GameObject>> collectiblePrefabsStart;
    std::vector<platform::Ref<platform::GameObject>> collectiblePrefabsUpgrade;
    std::vector<float> collectibleSP;
    std::vector<platform::Ref<platform::GameObject>> premiumCollectible;
    float coinUpgradeDistance = 0;
    std::vector<platform::Ref<platform::GameObject>> cloudPrefabs;
    platform::Vector3 cloudMinimumDistance{0, 20, 15};
    platform::Vector3 cloudSpread{5, 0, 1};
    int cloudNumber = 10;
    std::shared_ptr<const platform::Mesh> skyMesh;
    std::shared_ptr<const platform::Mesh> UIGroundMesh;
    platform::Color fogColor{1, 1, 1, 1};
};

}  // namespace game
