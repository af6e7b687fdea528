// The quick run over the shipped run scene: the loadout reaches both controllers, a death ends the
// run two seconds later with the statistics saved, and the next run starts seeded one on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "character/CharacterCollider.h"
#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "flow/GameTypes.h"
#include "flow/QuickRun.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "powerups/Consumable.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/TrackManager.h"

using namespace platform;
using game::CharacterInputController;
using game::PlayerData;
using game::QuickRun;
using game::QuickRunResult;
using game::TrackManager;

namespace {

// A power-up that lasts half a second; the run's frame ticks it and ends it.
class ShortPowerup : public game::Consumable {
public:
    ConsumableType GetConsumableType() const override { return ConsumableType::COIN_MAG; }
    std::string GetConsumableName() const override { return "Short"; }
    // Counted outside the object: the run releases the power-up once it has ended.
    void Ended(CharacterInputController&) override { ++ended; }
    static inline int ended = 0;
};

class QuickRunFixture : public cwtest::GameSceneTest {
protected:
    // The shipped run scene, with the quick run told how many runs to play before it starts.
    void Open(int runs, float maxSeconds = 0) {
        std::string error;
        ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "run", error)) << error;
        GameObject* object = scene->Find("QuickRun");
        ASSERT_NE(object, nullptr);
        quick = object->GetComponent<QuickRun>();
        ASSERT_NE(quick, nullptr);
        quick->runs = runs;
        quick->firstTrackSeed = 40;
        quick->maxRunSeconds = maxSeconds;
        quick->runEnded = [this](const QuickRunResult& r) { results.push_back(r); };
        tm = quick->trackManager.get();
        controller = quick->characterController.get();
        ASSERT_NE(tm, nullptr);
        ASSERT_NE(controller, nullptr);
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames) { return backend.StepUntil(*scene, done, maxFrames); }

    HeadlessBackend backend;
    QuickRun* quick = nullptr;
    TrackManager* tm = nullptr;
    CharacterInputController* controller = nullptr;
    std::vector<QuickRunResult> results;
};

}  // namespace

TEST_F(QuickRunFixture, ARunStartsWithTheLoadoutAndADeathEndsItTwoSecondsLater) {
    PlayerData::Create();
    PlayerData* profile = PlayerData::instance();
    profile->usedAccessory = 0;  // the donut's first icing
    Open(2);
    ASSERT_TRUE(StepUntil([&] { return tm->isMoving(); }, 400)) << "the countdown never ended";

    // The character's and the icing's modifiers, as the menu hands them over.
    game::Character* donut = game::CharacterDatabase::GetCharacter(profile->characters[0]);
    ASSERT_NE(donut, nullptr);
    int lifes = 0;
    float speed = 0, movement = 0;
    donut->GetCharacterModifiers(lifes, speed, movement);
    EXPECT_FLOAT_EQ(tm->minSpeedRAW, tm->baseMinSpeed * speed);
    EXPECT_EQ(controller->maxLife, lifes);
    EXPECT_EQ(controller->m_CurrentLife, lifes);
    EXPECT_FLOAT_EQ(controller->laneChangeSpeed, controller->baseLaneChangeSpeed * movement);
    ASSERT_FALSE(donut->accessories.empty());
    float spawn = 0, duration = 0, poolTime = 0, poolValue = 0, radiation = 0, premium = 0;
    donut->accessories[0]->GetAccessoryModifiers(spawn, duration, poolTime, poolValue, radiation, premium);
    EXPECT_FLOAT_EQ(tm->magnetSpawnMultiplier, spawn);
    EXPECT_FLOAT_EQ(tm->extraLifeSpawnMultiplier, spawn);
    EXPECT_FLOAT_EQ(tm->invincibilityDurationMult, duration);
    EXPECT_FLOAT_EQ(tm->coinPoolUpgradeValueMultiplier, poolValue);
    EXPECT_FLOAT_EQ(tm->obstacleSpawnMultiplier, radiation);
    EXPECT_EQ(tm->trackSeed(), 40);
    EXPECT_FALSE(tm->isTutorial()) << "a quick run is a normal run, whatever the profile's tutorial says";
    EXPECT_FALSE(tm->segments().empty());

    backend.Step(*scene, 15);
    controller->m_CurrentLife = 0;
    backend.Step(*scene);
    EXPECT_TRUE(quick->dead());
    EXPECT_FALSE(tm->isMoving());
    const float distance = tm->worldDistance();
    EXPECT_GT(distance, 0);
    // Two seconds of game time (60 frames) pass before the run ends; the world stands still.
    backend.Step(*scene, 58);
    EXPECT_TRUE(results.empty());
    EXPECT_FLOAT_EQ(tm->worldDistance(), distance);
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }, 4));

    const QuickRunResult& first = results[0];
    EXPECT_EQ(first.seed, 40);
    EXPECT_FLOAT_EQ(first.distance, distance);
    EXPECT_TRUE(first.death.has_value());
    EXPECT_GT(first.frames, 16);
    EXPECT_NEAR(first.gameSeconds, first.frames / 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(profile->maxSingleDistanceRolled, distance);
    EXPECT_FLOAT_EQ(profile->maxTotalDistanceRolled, distance);
    // End saved the statistics: a profile read back from the file has them.
    ASSERT_TRUE(PlayerData::Create());
    EXPECT_FLOAT_EQ(PlayerData::instance()->maxSingleDistanceRolled, distance);

    // The next run, seeded one on, with its lives back.
    ASSERT_TRUE(StepUntil([&] { return tm->isMoving(); }, 400));
    EXPECT_EQ(tm->trackSeed(), 41);
    EXPECT_EQ(controller->m_CurrentLife, controller->maxLife);
    EXPECT_FALSE(quick->dead());
    EXPECT_FALSE(quick->finished());
}

TEST_F(QuickRunFixture, ARunAliveAtTheCapEndsThereWithNoDeathAndNoMoreRunsFollow) {
    Open(1, 4.5f);
    ASSERT_TRUE(StepUntil([&] { return quick->finished(); }, 200));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].death.has_value());
    EXPECT_NEAR(results[0].gameSeconds, 4.5f, 1.0f / 30.0f + 1e-4f);
    EXPECT_FALSE(quick->failed());
    EXPECT_FALSE(quick->runInProgress());
    backend.Step(*scene, 150);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(tm->gameObject().activeSelf());
}

TEST_F(QuickRunFixture, PowerupsInEffectAreTickedEndedAndCountedOncePerStart) {
    Open(1, 6);
    ASSERT_TRUE(StepUntil([&] { return tm->isMoving(); }, 400));
    GameObject* holder = scene->CreateObject("Short power-up", &controller->transform());
    auto* powerup = holder->AddComponent<ShortPowerup>();
    ShortPowerup::ended = 0;
    powerup->duration = 0.5f;
    controller->m_ActiveConsumables.emplace_back(powerup);
    backend.Step(*scene, 5);
    powerup->ResetTime();  // a second pickup of the kind restarts the first
    backend.Step(*scene, 5);
    EXPECT_EQ(ShortPowerup::ended, 0);
    ASSERT_TRUE(StepUntil([&] { return controller->m_ActiveConsumables.empty(); }, 20));
    EXPECT_EQ(ShortPowerup::ended, 1);
    ASSERT_TRUE(StepUntil([&] { return quick->finished(); }, 200));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].powerups, 2);
}

TEST_F(QuickRunFixture, ACharacterThatCantBeLoadedStopsThePlayInsteadOfLoopingForever) {
    PlayerData::Create();
    PlayerData::instance()->characters = {"Nobody"};
    LogCapture log;
    Open(5);
    ASSERT_TRUE(StepUntil([&] { return quick->finished(); }, 200));
    EXPECT_TRUE(quick->failed());
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unable to load character Nobody."));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The run could not start; no more runs are played."));
}

TEST_F(QuickRunFixture, TheEquippedPowerupIsTakenFromTheStockAtEachRunStartAndAnUnusedOneComesBack) {
    using game::ConsumableType;
    PlayerData::Create();
    PlayerData::instance()->consumables[ConsumableType::COIN_MAG] = 1;
    Open(3, 5);
    quick->powerupToUse = static_cast<int>(ConsumableType::COIN_MAG);
    const auto stock = [] {
        const auto& c = PlayerData::instance()->consumables;
        const auto it = c.find(ConsumableType::COIN_MAG);
        return it == c.end() ? 0 : it->second;
    };
    // What the save file says, read without touching the profile in use.
    const auto savedStock = [] {
        std::ifstream file(Files::DataDir() / PlayerData::k_SaveFileName, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        PlayerData saved;
        EXPECT_TRUE(PlayerData::ReadFromBytes(bytes, saved).ok());
        const auto it = saved.consumables.find(ConsumableType::COIN_MAG);
        return it == saved.consumables.end() ? 0 : it->second;
    };

    // Run 1: the reserve is an inactive copy of the catalogue's magnet, paid for from the stock.
    ASSERT_TRUE(StepUntil([&] { return tm->isMoving(); }, 400));
    game::Consumable* reserve = controller->inventory.get();
    ASSERT_NE(reserve, nullptr);
    EXPECT_EQ(reserve->GetConsumableType(), ConsumableType::COIN_MAG);
    EXPECT_FALSE(reserve->gameObject().activeSelf());
    EXPECT_EQ(stock(), 0);
    EXPECT_EQ(savedStock(), 0);
    // Never used: the run's end gives it back.
    ASSERT_TRUE(StepUntil([&] { return results.size() == 1; }, 400));
    EXPECT_EQ(controller->inventory.get(), nullptr);
    EXPECT_EQ(stock(), 1);

    // Run 2: taken again, and this time used; nothing comes back.
    ASSERT_TRUE(StepUntil([&] { return tm->isMoving(); }, 400));
    ASSERT_NE(controller->inventory.get(), nullptr);
    EXPECT_EQ(stock(), 0);
    controller->UseInventory();
    EXPECT_EQ(controller->inventory.get(), nullptr);
    ASSERT_EQ(controller->consumables().size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }, 400));
    EXPECT_EQ(stock(), 0);
    EXPECT_GE(results[1].powerups, 1);

    // Run 3: the stock has run out, so the power-up is unequipped and the run starts without one.
    ASSERT_TRUE(StepUntil([&] { return tm->isMoving(); }, 400));
    EXPECT_EQ(controller->inventory.get(), nullptr);
    EXPECT_EQ(quick->powerupToUse, 0);
    EXPECT_EQ(savedStock(), 0);
}
