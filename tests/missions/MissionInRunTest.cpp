// Every mission kind in real runs of the shipped run scene, played by the perfect bot: the run
// controller starts and updates them, and each counts what the runs really did.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "flow/AutoplayBot.h"
#include "flow/GameTypes.h"
#include "flow/QuickRun.h"
#include "missions/MissionFactory.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "profile/MissionBase.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/TrackManager.h"

using game::MissionBase;
using T = MissionBase::MissionType;

namespace {

class MissionInRun : public cwtest::GameSceneTest {
protected:
    platform::HeadlessBackend backend;
};

}  // namespace

TEST_F(MissionInRun, EveryKindCountsWhatTheRunsDid) {
    ASSERT_TRUE(game::PlayerData::Create() || game::PlayerData::instance());
    game::PlayerData& profile = *game::PlayerData::instance();
    profile.missions.clear();
    std::map<T, std::shared_ptr<MissionBase>> byKind;
    for (int type = 0; type < static_cast<int>(T::MAX); ++type) {
        auto m = MissionBase::GetNewMissionFromType(static_cast<T>(type));
        ASSERT_NE(m, nullptr);
        m->max = 100000;
        byKind[static_cast<T>(type)] = m;
        profile.missions.push_back(m);
    }

    std::string error;
    ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "run", error)) << error;
    auto* quick = scene->Find("QuickRun")->GetComponent<game::QuickRun>();
    quick->runs = 2;
    quick->firstTrackSeed = 3;
    quick->maxRunSeconds = 100;
    std::vector<game::QuickRunResult> results;
    quick->runEnded = [&](const game::QuickRunResult& r) { results.push_back(r); };
    auto* bot = scene->CreateObject("AutoplayBot")->AddComponent<game::AutoplayBot>();
    bot->characterController = quick->characterController;
    bot->SetSkill(game::BotSkill::Perfect);

    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return results.size() == 2; }, 30 * 240));
    float seconds = 0;
    int coins = 0;
    for (const auto& r : results) {
        seconds += r.gameSeconds;
        coins += r.coins;
    }
    auto progress = [&](T type) { return byKind[type]->progress; };

    // The run's seconds count while it moves, not during the countdown before it.
    const float countdown = game::TrackManager::k_CountdownToStartLength / game::TrackManager::k_CountdownSpeed;
    EXPECT_LE(progress(T::TIME), seconds);
    EXPECT_GE(progress(T::TIME), seconds - 2 * (countdown + 4.0f / 30.0f));
    EXPECT_EQ(progress(T::PICKUP), static_cast<float>(coins));
    EXPECT_EQ(progress(T::PICKUPSPRI), static_cast<float>(coins));
    // Each run counts as it ends, before the run is saved.
    EXPECT_EQ(progress(T::PLAYS), 2.0f);
    EXPECT_FLOAT_EQ(progress(T::SINGLE_RUN), results.back().distance);
    EXPECT_GE(progress(T::MULTIPLIER), 2.0f);
    EXPECT_EQ(progress(T::CONTINUE), 0.0f);
    // The bot jumps the hurdles and rolls over the platforms and blenders of these two tracks.
    EXPECT_GE(progress(T::OBSTACLE_JUMP), 1.0f);
    EXPECT_GE(progress(T::PLATFORMS), 1.0f);
    EXPECT_GE(progress(T::BLENDERPLUGS), 1.0f);
    for (auto& [type, m] : byKind) EXPECT_GE(m->progress, 0.0f) << MissionBase::MissionTypeName(type);
}
