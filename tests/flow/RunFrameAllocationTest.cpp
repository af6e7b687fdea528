// A steady run frame allocates nothing: the shipped run scene, and the game scene with its HUD and
// missions, with the perfect bot at speed, counted over the frames that load nothing, make no
// object and record nothing (loading a segment, a new cloud, a log or analytics line may allocate;
// the frames in between may not).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/ShowcaseScene.h"
#include "flow/AutoplayBot.h"
#include "flow/AutoplayPlayer.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/GameTypes.h"
#include "flow/QuickRun.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/Analytics.h"
#include "profile/PlayerData.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/TrackManager.h"

namespace {

class RunFrameAllocations : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
        scene = std::make_unique<platform::Scene>();
    }
    void TearDown() override {
        scene.reset();
        game::Coin::coinPool.reset();
        GameTest::TearDown();
    }

    bool Loading() const {
        return static_cast<int>(tm->segments().size()) < game::TrackManager::k_DesiredSegmentCount ||
               platform::AssetCatalogue::For(*scene).pendingCount() != 0;
    }

    struct Count {
        int quietFrames = 0;
        long allocations = 0;
    };
    // Steps the frames, counting the allocations of those that neither follow nor do any loading,
    // object making or recording.
    Count CountQuietFrames(int frames) {
        const platform::LogCapture log;
        Count count;
        bool calmBefore = false;
        for (int frame = 0; frame < frames; ++frame) {
            const bool calm = !Loading() && calmBefore;
            const std::uint64_t created = scene->createdCount();
            const std::uint64_t events = platform::Analytics::sentCount();
            const std::size_t lines = log.lines().size();
            const std::size_t segments = tm->segments().size();
            testsupport::AllocationCounter::Start();
            backend.Step(*scene);
            const long counted = testsupport::AllocationCounter::Stop();
            // A frame after one that loaded or made objects still hands copies over.
            const bool calmAfter =
                !Loading() && scene->createdCount() == created && tm->segments().size() == segments;
            if (calm && calmAfter && platform::Analytics::sentCount() == events && log.lines().size() == lines) {
                ++count.quietFrames;
                count.allocations += counted;
            }
            calmBefore = calmAfter;
        }
        return count;
    }

    std::unique_ptr<platform::Scene> scene;
    game::TrackManager* tm = nullptr;
    platform::HeadlessBackend backend;
};

TEST_F(RunFrameAllocations, QuietFramesOfARunAtSpeedAllocateNothing) {
    std::string error;
    ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "run", error)) << error;
    auto* quick = scene->Find("QuickRun")->GetComponent<game::QuickRun>();
    ASSERT_NE(quick, nullptr);
    quick->firstTrackSeed = 11;
    auto* bot = scene->CreateObject("AutoplayBot")->AddComponent<game::AutoplayBot>();
    bot->characterController = quick->characterController;
    bot->SetSkill(game::BotSkill::Perfect);
    tm = quick->trackManager.get();
    ASSERT_NE(tm, nullptr);
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return tm->isMoving(); }, 600));
    backend.Step(*scene, 600);  // every buffer at its working size, the first pickups and swipes made

    const Count count = CountQuietFrames(900);
    EXPECT_TRUE(tm->isMoving());
    EXPECT_GT(count.quietFrames, 600) << "most frames of a run are steady";
    EXPECT_EQ(count.allocations, 0) << "over " << count.quietFrames << " quiet frames";
}

// The game scene: the running game's screen keeps its HUD and the missions up to date each frame,
// and the bot plays through the real screens; a normal run (the tutorial is done).
TEST_F(RunFrameAllocations, QuietFramesOfTheGameSceneWithItsHudAllocateNothing) {
    ASSERT_TRUE(game::PlayerData::Create());
    game::PlayerData::instance()->tutorialStep1Done = true;
    game::PlayerData::instance()->Save();
    std::string error;
    ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "main", error)) << error;
    platform::GameObject* hands = scene->CreateObject("Autoplay");
    auto* bot = hands->AddComponent<game::AutoplayBot>();
    bot->SetSkill(game::BotSkill::Perfect);
    auto* player = hands->AddComponent<game::AutoplayPlayer>();
    player->bot = bot;
    player->runs = 1;
    player->firstTrackSeed = 11;
    player->maxRunSeconds = 0;
    const game::GameState* game = nullptr;
    ASSERT_TRUE(backend.StepUntil(*scene, [&] {
        const game::GameManager* gm = game::GameManager::instance();
        game = gm ? dynamic_cast<const game::GameState*>(gm->topState()) : nullptr;
        tm = game ? game->trackManager.get() : nullptr;
        return tm && tm->isMoving();
    }, 900));
    ASSERT_FALSE(game->isTutorial());
    backend.Step(*scene, 600);

    const Count count = CountQuietFrames(900);
    EXPECT_TRUE(tm->isMoving());
    EXPECT_EQ(game::GameManager::instance()->topState(), game) << "the run is still on";
    EXPECT_GT(count.quietFrames, 600) << "most frames of a run are steady";
    EXPECT_EQ(count.allocations, 0) << "over " << count.quietFrames << " quiet frames";
}

}  // namespace
