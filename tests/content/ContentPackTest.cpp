// The game's own content folder, loaded as the game loads it: what a real run relies on must hold
// in the data itself (zones and their segment mixes, every key a segment, zone or power-up names,
// the power-up catalogue's order, the sprinkle weights, the difficulty table, fair obstacles).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "character/CharacterRunTypes.h"
#include "character/ThemeData.h"
#include "character/UpgradableProperty.h"
#include "flow/GameTypes.h"
#include "obstacles/AllLaneObstacle.h"
#include "obstacles/GravityEnabler.h"
#include "obstacles/Mug.h"
#include "obstacles/Obstacle.h"
#include "obstacles/ObstacleTypes.h"
#include "obstacles/Platform.h"
#include "obstacles/SimpleBarricade.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/SphereCollider.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "powerups/PowerupTypes.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/CollectibleTypes.h"
#include "track/Difficulty.h"
#include "track/TrackSegment.h"
#include "track/TrackTypes.h"

using namespace platform;

namespace {

void RegisterEverythingContentNames() {
    game::RegisterGameTypes();
    game::RegisterTrackTypes();
    game::RegisterCollectibleTypes();
    game::RegisterObstacleTypes();
    game::RegisterCharacterRunTypes();
    game::RegisterPowerupTypes();
}

// The donut's body and the track's spacing, as the content was tuned for them: the standing body
// is at least this high, the sliding one at most this.
constexpr float kStandingTop = 0.6f;
constexpr float kSlidingTop = 0.4f;
constexpr float kMinSlotMargin = 6.0f;    // an obstacle slot from either end of its segment
constexpr float kMinSlotSpacing = 12.0f;  // two obstacles on one lane, joins included
constexpr float kLaneWidth = 1.0f;

class ContentPack : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterEverythingContentNames();
        Content::SetRoot(CW_SOURCE_CONTENT_DIR);
        scene = std::make_unique<Scene>();
    }
    void TearDown() override {
        for (const AsyncOperation& op : held) AssetCatalogue::For(*scene).Release(op);
        scene.reset();
        GameTest::TearDown();
    }

    // The asset under a key, loaded through the catalogue as the game loads it; null on failure.
    Object* Load(const std::string& key) {
        if (auto it = loaded.find(key); it != loaded.end()) return it->second;
        AsyncOperation op = AssetCatalogue::For(*scene).LoadAssetAsync(key);
        backend.StepUntil(*scene, [&] { return op.isDone(); }, 20);
        Object* result = op.succeeded() ? op.result() : nullptr;
        if (result) held.push_back(op);
        loaded[key] = result;
        return result;
    }
    // Many assets in one go: every request completes within the same few frames.
    void LoadAll(const std::vector<std::string>& keys) {
        std::vector<std::pair<std::string, AsyncOperation>> ops;
        for (const std::string& key : keys)
            if (!loaded.count(key)) ops.emplace_back(key, AssetCatalogue::For(*scene).LoadAssetAsync(key));
        backend.StepUntil(*scene, [&] {
            return std::all_of(ops.begin(), ops.end(), [](const auto& o) { return o.second.isDone(); });
        }, 20);
        for (const auto& [key, op] : ops) {
            Object* result = op.succeeded() ? op.result() : nullptr;
            if (result) held.push_back(op);
            loaded[key] = result;
        }
    }
    // Every segment of both themes, with what they name.
    void LoadThemesAndSegments() {
        std::vector<std::string> keys;
        for (const char* name : {"House", "Bakery"})
            if (game::ThemeData* theme = Theme(name))
                for (const game::ThemeZone& zone : theme->zones)
                    for (const AssetRef& ref : zone.prefabList) keys.push_back(ref.key);
        LoadAll(keys);
        keys.clear();
        for (const auto& [key, object] : loaded)
            if (auto* go = dynamic_cast<GameObject*>(object))
                if (auto* segment = go->GetComponent<game::TrackSegment>()) {
                    for (const AssetRef& ref : segment->possibleObstacles) keys.push_back(ref.key);
                    for (const AssetRef& ref : segment->possiblePlatforms) keys.push_back(ref.key);
                }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        LoadAll(keys);
    }
    template <class T>
    T* LoadAs(const std::string& key) {
        Object* o = Load(key);
        if (auto* t = dynamic_cast<T*>(o)) return t;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetComponent<T>();
        }
        return nullptr;
    }
    game::ThemeData* Theme(const std::string& name) { return LoadAs<game::ThemeData>("themes/" + name); }

    HeadlessBackend backend;
    std::unique_ptr<Scene> scene;
    std::vector<AsyncOperation> held;
    std::map<std::string, Object*> loaded;
};

// The extent of a template's trigger box along y (bottom, top) and its width, in template space.
struct BoxExtent {
    float bottom = 0, top = 0, width = 0;
};
BoxExtent ExtentOf(const BoxCollider& box) {
    return {box.center().y - box.size().y * 0.5f, box.center().y + box.size().y * 0.5f, box.size().x};
}

// Whether some part of the piece can hurt: a trigger on the obstacle layer, on the root or on a part.
bool HurtsOnTheObstacleLayer(const GameObject& go) {
    std::vector<platform::Collider*> colliders;
    go.GetComponentsInChildren<platform::Collider>(colliders, true);
    return std::any_of(colliders.begin(), colliders.end(), [](const platform::Collider* c) {
        return c->isTrigger() && c->gameObject().layer == LayerMask::kObstacle;
    });
}

// Pieces whose hitbox is its root's box from the moment they are placed. The others build their
// hitboxes from parts (hob flames, the quiz walls) or start off the track (a pan on its shelf);
// their own tests check their shapes.
bool StandsInItsLaneAsPlaced(const GameObject& go) {
    return go.GetComponent<BoxCollider>() && go.layer == LayerMask::kObstacle &&
           !go.GetComponent<game::GravityEnabler>();
}

std::vector<std::string> Keys(const std::vector<AssetRef>& refs) {
    std::vector<std::string> out;
    for (const AssetRef& r : refs) out.push_back(r.key);
    return out;
}

}  // namespace

TEST_F(ContentPack, EveryAssetAndSceneOfOursLoadsWithoutAContentError) {
    const ContentCheckReport report = Content::Check(CW_SOURCE_CONTENT_DIR);
    // The run and game scenes are being written alongside; every other file is this pack's.
    for (const ContentError& e : report.errors) {
        if (e.file.find("scenes/run.json") != std::string::npos || e.file.find("scenes/main.json") != std::string::npos)
            continue;
        ADD_FAILURE() << e.ToString();
    }
    EXPECT_GT(report.assetsLoaded, 250u);
}

TEST_F(ContentPack, ThemesHaveTheirZonesAndEveryZoneMixesAtLeastFourSegmentTemplates) {
    LoadThemesAndSegments();
    struct Expect {
        const char* theme;
        std::size_t minZones;
    };
    for (const Expect& e : {Expect{"House", 8}, Expect{"Bakery", 3}}) {
        SCOPED_TRACE(e.theme);
        game::ThemeData* theme = Theme(e.theme);
        ASSERT_NE(theme, nullptr);
        EXPECT_EQ(theme->themeName, e.theme);
        ASSERT_GE(theme->zones.size(), e.minZones);
        std::set<std::string> seenInTheme;
        for (std::size_t z = 0; z < theme->zones.size(); ++z) {
            const game::ThemeZone& zone = theme->zones[z];
            SCOPED_TRACE("zone " + std::to_string(z));
            const std::vector<std::string> keys = Keys(zone.prefabList);
            const std::set<std::string> distinct(keys.begin(), keys.end());
            EXPECT_GE(distinct.size(), 4u);
            // A zone ends after its length; runs last minutes, so a zone must be long enough to
            // be seen and short enough that a run sees several.
            EXPECT_GE(zone.length, 150);
            EXPECT_LE(zone.length, 600);
            for (const std::string& key : keys) {
                EXPECT_NE(LoadAs<game::TrackSegment>(key), nullptr) << key;
                seenInTheme.insert(key);
            }
        }
        // Each zone has a look of its own: no two zones share a segment template.
        std::size_t total = 0;
        for (const game::ThemeZone& zone : theme->zones) total += zone.prefabList.size();
        EXPECT_EQ(seenInTheme.size(), total);
    }
}

TEST_F(ContentPack, SegmentsHaveAnEvenLevelPathAndFairlySpacedSlotsWhoseKeysResolve) {
    LoadThemesAndSegments();
    for (const char* themeName : {"House", "Bakery"}) {
        game::ThemeData* theme = Theme(themeName);
        ASSERT_NE(theme, nullptr);
        for (const game::ThemeZone& zone : theme->zones) {
            for (const std::string& key : Keys(zone.prefabList)) {
                SCOPED_TRACE(key);
                game::TrackSegment* segment = LoadAs<game::TrackSegment>(key);
                ASSERT_NE(segment, nullptr);
                ASSERT_TRUE(segment->pathParent);
                const Transform& path = segment->pathParent->transform();
                ASSERT_GE(path.childCount(), 2u);

                // Evenly spaced points (the run spreads a fraction over the points, not the
                // length), and a segment ends where it began in height and heading, so a chain
                // of them never drifts.
                std::vector<float> stretches;
                float length = 0;
                for (std::size_t i = 1; i < path.childCount(); ++i) {
                    const float d = glm::length(path.GetChild(i)->position() - path.GetChild(i - 1)->position());
                    stretches.push_back(d);
                    length += d;
                }
                ASSERT_GT(length, 0.f);
                const auto [shortest, longest] = std::minmax_element(stretches.begin(), stretches.end());
                EXPECT_LT(*longest - *shortest, 0.05f);
                const Transform& first = *path.GetChild(0);
                const Transform& last = *path.GetChild(path.childCount() - 1);
                EXPECT_NEAR(first.position().y, last.position().y, 1e-3f);
                EXPECT_NEAR(glm::dot(first.forward(), Vector3(0, 0, 1)), 1.f, 1e-4f);
                EXPECT_NEAR(glm::dot(last.forward(), Vector3(0, 0, 1)), 1.f, 1e-4f);

                // Obstacle slots: inside both ends by half the spacing, and apart by all of it.
                ASSERT_FALSE(segment->obstaclePositions.empty());
                std::vector<float> slots = segment->obstaclePositions;
                std::sort(slots.begin(), slots.end());
                EXPECT_GE(slots.front() * length, kMinSlotMargin - 0.1f);
                EXPECT_LE(slots.back() * length, length - kMinSlotMargin + 0.1f);
                for (std::size_t i = 1; i < slots.size(); ++i)
                    EXPECT_GE((slots[i] - slots[i - 1]) * length, kMinSlotSpacing - 0.1f);
                for (float p : segment->platformPositions) {
                    EXPECT_GE(p, 0.f);
                    EXPECT_LE(p, 1.f);
                }

                ASSERT_FALSE(segment->possibleObstacles.empty());
                for (const std::string& obstacle : Keys(segment->possibleObstacles)) {
                    auto* component = LoadAs<game::Obstacle>(obstacle);
                    ASSERT_NE(component, nullptr) << obstacle;
                    EXPECT_TRUE(HurtsOnTheObstacleLayer(component->gameObject())) << obstacle;
                    EXPECT_EQ(component->gameObject().GetComponent<game::Platform>(), nullptr) << obstacle;
                }
                if (!segment->platformPositions.empty()) {
                    EXPECT_FALSE(segment->possiblePlatforms.empty());
                }
                for (const std::string& platform : Keys(segment->possiblePlatforms)) {
                    GameObject* go = dynamic_cast<GameObject*>(Load(platform));
                    ASSERT_NE(go, nullptr) << platform;
                    EXPECT_NE(go->GetComponent<game::Obstacle>(), nullptr) << platform << " cannot place itself";
                    EXPECT_NE(go->GetComponent<game::Platform>(), nullptr) << platform;
                    // Rolled over, never hit, and never in the way of a sprinkle line.
                    EXPECT_NE(go->layer, LayerMask::kObstacle) << platform;
                }
            }
        }
    }
}

// Every obstacle a zone can place, by what the donut must do about it: a piece that fills all three
// lanes can be jumped or slid under, a lane piece fits its lane, and a piece to slide under leaves
// the sliding donut through and stops the standing one.
TEST_F(ContentPack, ObstaclesAlwaysLeaveAWayThroughAndFitTheirLanes) {
    LoadThemesAndSegments();
    std::set<std::string> obstacles;
    std::set<std::string> platforms;
    bool anyBlender = false;
    bool anyMug = false;
    for (const char* themeName : {"House", "Bakery"}) {
        game::ThemeData* theme = Theme(themeName);
        ASSERT_NE(theme, nullptr);
        obstacles.insert(theme->RadioactiveBlob.key);
        for (const game::ThemeZone& zone : theme->zones)
            for (const std::string& key : Keys(zone.prefabList)) {
                game::TrackSegment* segment = LoadAs<game::TrackSegment>(key);
                ASSERT_NE(segment, nullptr) << key;
                for (const std::string& o : Keys(segment->possibleObstacles)) obstacles.insert(o);
                for (const std::string& p : Keys(segment->possiblePlatforms)) platforms.insert(p);
            }
    }
    EXPECT_GE(obstacles.size(), 10u);
    for (const std::string& key : obstacles) {
        SCOPED_TRACE(key);
        auto* obstacle = LoadAs<game::Obstacle>(key);
        ASSERT_NE(obstacle, nullptr);
        GameObject& go = obstacle->gameObject();
        EXPECT_TRUE(HurtsOnTheObstacleLayer(go));
        EXPECT_TRUE(obstacle->impactedSound) << "no impact sound";
        EXPECT_GE(obstacle->hitScore, 1);
        anyMug = anyMug || go.GetComponent<game::Mug>() != nullptr;
        if (!StandsInItsLaneAsPlaced(go)) continue;
        const auto* box = go.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        EXPECT_EQ(go.layer, LayerMask::kObstacle);

        const BoxExtent e = ExtentOf(*box);
        const bool jumpable = e.top <= 0.5f;
        const bool slidable = e.bottom > kSlidingTop + 0.099f && e.bottom < kStandingTop - 0.099f;
        const auto* barricade = dynamic_cast<const game::SimpleBarricade*>(obstacle);
        const bool allLanes = dynamic_cast<const game::AllLaneObstacle*>(obstacle) != nullptr ||
                              (barricade && barricade->useAlternativeCount &&
                               (barricade->forceToNumber ? barricade->numberToForceTo >= 3 : barricade->altCountMax >= 3));
        if (allLanes) {
            EXPECT_TRUE(jumpable || slidable) << "fills all three lanes with no way over or under";
        }
        if (barricade) {
            EXPECT_LE(e.width, 0.9f * kLaneWidth) << "wider than its lane";
        }
        // Every piece stops a standing donut that meets it.
        EXPECT_LT(e.bottom, kStandingTop);
        EXPECT_GT(e.top, 0.2f);
    }
    EXPECT_TRUE(anyMug);
    for (const std::string& key : platforms) {
        GameObject* go = dynamic_cast<GameObject*>(Load(key));
        ASSERT_NE(go, nullptr) << key;
        const auto* platform = go->GetComponent<game::Platform>();
        ASSERT_NE(platform, nullptr) << key;
        anyBlender = anyBlender || platform->isBlenderPlatform;
    }
    EXPECT_TRUE(anyBlender) << "the blender missions need blender platforms";
}

TEST_F(ContentPack, SprinklePoolAndPremiumTemplatesAreThePickupsThePoolAndSpawnerExpect) {
    for (const char* themeName : {"House", "Bakery"}) {
        SCOPED_TRACE(themeName);
        game::ThemeData* theme = Theme(themeName);
        ASSERT_NE(theme, nullptr);
        // The pool's upgrade recognises the two basic sprinkles by their template names.
        ASSERT_EQ(theme->collectiblePrefabsStart.size(), 2u);
        EXPECT_EQ(theme->collectiblePrefabsStart[0]->name, "Pickup Blue");
        EXPECT_EQ(theme->collectiblePrefabsStart[1]->name, "Pickup Blue B");
        ASSERT_LE(theme->collectiblePrefabsUpgrade.size(), 8u);
        // One weight per upgrade index; the pool zeroes the indices the start set takes, so the
        // weights that count are those after it, and together they must pick something.
        ASSERT_EQ(theme->collectibleSP.size(), theme->collectiblePrefabsUpgrade.size());
        float counted = 0;
        for (std::size_t i = 0; i < theme->collectibleSP.size(); ++i) {
            EXPECT_GE(theme->collectibleSP[i], 0.f);
            if (i >= theme->collectiblePrefabsStart.size()) {
                EXPECT_GT(theme->collectibleSP[i], 0.f) << "upgrade " << i << " can never be drawn";
                counted += theme->collectibleSP[i];
            }
        }
        EXPECT_GT(counted, 0.f);
        EXPECT_GT(theme->coinUpgradeDistance, 0.f);

        int bestUpgrade = 0;
        for (const auto& sprinkle : theme->collectiblePrefabsUpgrade) {
            ASSERT_TRUE(sprinkle);
            const auto* coin = sprinkle->GetComponent<game::Coin>();
            ASSERT_NE(coin, nullptr) << sprinkle->name;
            EXPECT_FALSE(coin->isPremium);
            EXPECT_EQ(sprinkle->layer, LayerMask::kCollectable);
            const auto* sphere = sprinkle->GetComponent<SphereCollider>();
            ASSERT_NE(sphere, nullptr) << sprinkle->name;
            EXPECT_TRUE(sphere->isTrigger());
            // Within reach of the sliding donut, and clear of the gap under a slide piece.
            EXPECT_LT(sphere->center().y - sphere->radius(), kSlidingTop);
            bestUpgrade = std::max(bestUpgrade, coin->value);
        }
        EXPECT_GT(bestUpgrade, 1);

        bool candy = false, star = false;
        for (const auto& premium : theme->premiumCollectible) {
            ASSERT_TRUE(premium);
            const auto* coin = premium->GetComponent<game::Coin>();
            ASSERT_NE(coin, nullptr) << premium->name;
            EXPECT_TRUE(coin->isPremium);
            EXPECT_EQ(premium->layer, LayerMask::kCollectable);
            candy = candy || coin->isPremiumCandy;
            star = star || coin->isPremiumStar;
        }
        EXPECT_TRUE(candy);
        EXPECT_TRUE(star);
        EXPECT_FALSE(theme->cloudPrefabs.empty());
        EXPECT_TRUE(theme->skyMesh);
    }
}

TEST_F(ContentPack, PowerUpCatalogueListsTheFourKindsInSpawnerOrderWithTheirRecords) {
    auto* database = LoadAs<game::ConsumableDatabase>("ConsumableDatabase");
    ASSERT_NE(database, nullptr);
    using T = game::Consumable::ConsumableType;
    const T order[] = {T::COIN_MAG, T::SCORE_MULTIPLAYER, T::INVINCIBILITY, T::EXTRALIFE};
    ASSERT_EQ(database->consumbales.size(), 4u);
    std::set<std::string> icons;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        game::Consumable* c = database->consumbales[i].get();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetConsumableType(), order[i]);
        GameObject& go = c->gameObject();
        // The spawner instantiates a pickup under its object's name.
        EXPECT_NE(AssetCatalogue::For(*scene).index().Find(go.name), nullptr) << go.name;
        EXPECT_EQ(go.layer, LayerMask::kPowerup);
        const auto* sphere = go.GetComponent<SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_TRUE(sphere->isTrigger());
        const auto* properties = go.GetComponent<game::UpgradableProperty>();
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(properties->count(), order[i] == T::EXTRALIFE ? 2 : 4);
        for (const game::Property& p : properties->properties) EXPECT_GE(p.maxLevel, 1) << p.name;
        EXPECT_TRUE(c->canBeSpawned);
        EXPECT_GT(c->cost, 0);
        EXPECT_FALSE(c->description.empty());
        EXPECT_FALSE(c->icon.empty());
        icons.insert(c->icon);
        EXPECT_TRUE(c->activatedSound);
        EXPECT_FALSE(c->ActivatedParticleReference.empty());
        EXPECT_NE(Load(c->ActivatedParticleReference.key), nullptr);
    }
    EXPECT_EQ(icons.size(), 4u) << "each power-up has an icon of its own";
}

TEST_F(ContentPack, DifficultyTableHasThreePresetsWithTheMiddleOneAtIndexOne) {
    auto* table = LoadAs<game::Difficulties>("Difficulties");
    ASSERT_NE(table, nullptr);
    const std::vector<game::Difficulty>& d = table->difficulties;
    ASSERT_GE(d.size(), 3u);
    std::set<std::string> names;
    for (const game::Difficulty& p : d) {
        names.insert(p.name);
        EXPECT_GT(p.difficultySpawnsDistance, 0.f) << p.name;  // the sprinkle spacing divides by it
        // The run divides by the speed range, so the maximum must stay above the minimum.
        EXPECT_GT(10.f * p.MaxSpeedMult, 5.f * p.minSpeedMult) << p.name;
    }
    EXPECT_EQ(names.size(), d.size());
    // Harder presets fill more obstacle slots and go faster; index 1 sits between its neighbours.
    for (std::size_t i = 1; i < d.size(); ++i) {
        EXPECT_GT(d[i].difficultyObstacleSpawnPerc, d[i - 1].difficultyObstacleSpawnPerc);
        EXPECT_GE(d[i].MaxSpeedMult, d[i - 1].MaxSpeedMult);
        EXPECT_GT(d[i].scoreMult, d[i - 1].scoreMult);
    }
}
