#pragma once
// Shared by the pool and collectible tests: a scene whose asset catalogue reads the small fixture
// content next to these tests (sprinkles, premium items, two power-up pickups), the pickup types
// registered, and a power-up kind of the tests' own whose spawn chance and set-up are visible.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "powerups/Consumable.h"
#include "support/EngineTest.h"
#include "track/CollectibleTypes.h"
#include "track/Coin.h"

namespace cwtest {

// Points at another node of its own template, so a copy shows whether inner references follow it.
class TestSprinkleLink : public platform::Component {
public:
    platform::Ref<platform::GameObject> sprinkle;
    std::string label;
};

class TestPowerup : public game::Consumable {
public:
    std::string kindName = "Magnet";
    float lastIcingMultiplier = -1;
    int setUpCalls = 0;

    ConsumableType GetConsumableType() const override {
        if (kindName == "Magnet") return ConsumableType::COIN_MAG;
        if (kindName == "Multiplier") return ConsumableType::SCORE_MULTIPLAYER;
        if (kindName == "Invincible") return ConsumableType::INVINCIBILITY;
        if (kindName == "Life") return ConsumableType::EXTRALIFE;
        return ConsumableType::NONE;
    }
    std::string GetConsumableName() const override { return kindName; }
    void SetUpConsumableValues(float icingMultiplier) override {
        lastIcingMultiplier = icingMultiplier;
        ++setUpCalls;
        duration = baseDuration * icingMultiplier;
    }
    float SetSpawnChance() override { return selfSpawnChance; }
};

inline std::filesystem::path CollectiblesFixtureDir() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "collectibles";
}

class CollectiblesFixture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::RegisterEngineTypes();
        game::RegisterCollectibleTypes();
        platform::TypeRegistry::Register<TestSprinkleLink>("TestSprinkleLink")
            .Field("sprinkle", &TestSprinkleLink::sprinkle)
            .Field("label", &TestSprinkleLink::label);
        platform::TypeRegistry::Register<TestPowerup>("TestPowerup")
            .Field("kindName", &TestPowerup::kindName)
            .Field("baseDuration", &TestPowerup::baseDuration)
            .Field("selfSpawnChance", &TestPowerup::selfSpawnChance)
            .Field("canBeSpawned", &TestPowerup::canBeSpawned);
        scene = std::make_unique<platform::Scene>();
        catalogue = scene->AddSystem(std::make_unique<platform::AssetCatalogue>(
            *scene, platform::AssetIndex::Load(CollectiblesFixtureDir())));
    }
    void TearDown() override {
        // The pool is process-wide; its copies belong to this test's scene.
        game::Coin::coinPool.reset();
        GameTest::TearDown();
        scene.reset();
    }

    // A loaded template, as a theme's fields hold it.
    platform::GameObject* Template(std::string_view key) {
        const platform::AsyncOperation op = catalogue->LoadAssetAsync(key);
        backend.StepUntil(*scene, [&] { return op.isDone(); }, 10);
        EXPECT_TRUE(op.succeeded()) << key << ": " << op.error();
        return op.gameObject();
    }

    std::unique_ptr<platform::Scene> scene;
    platform::AssetCatalogue* catalogue = nullptr;
    platform::HeadlessBackend backend;
};

}  // namespace cwtest
