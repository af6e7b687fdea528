// The bot's hands on the shipped game scene: it answers the revive offer as told (candies, a
// video, or no thanks), a revive is taken once, the second death goes on to the game-over screen,
// where it types its name and leaves; the run it reports matches what the profile kept.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "character/CharacterInputController.h"
#include "flow/AutoplayBot.h"
#include "flow/AutoplayPlayer.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/GameTypes.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdNetwork.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/TrackManager.h"

using namespace platform;
using game::AutoplayPlayer;
using game::AutoplayRun;
using game::GameState;
using game::PlayerData;
using game::ReviveChoice;

namespace {

class AutoplayPlayerFixture : public cwtest::GameSceneTest {
protected:
    // A profile past its tutorial with some candies, the game scene, and the bot on it.
    void Open(ReviveChoice revive, int candies, std::string previousName = "Enter Name") {
        reported.clear();
        PlayerData::Create();
        PlayerData* profile = PlayerData::instance();
        profile->tutorialStep1Done = true;
        profile->premiumCandy = candies;
        profile->highscores.clear();  // the cases of a table share one data folder
        profile->previousName = std::move(previousName);
        ASSERT_TRUE(profile->Save());
        std::string error;
        ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "main", error)) << error;
        game::GameManager* gm = game::GameManager::instance();
        ASSERT_NE(gm, nullptr);
        state = dynamic_cast<GameState*>(gm->FindState("Game"));
        ASSERT_NE(state, nullptr);
        GameObject* hands = scene->CreateObject("Autoplay");
        auto* bot = hands->AddComponent<game::AutoplayBot>();
        bot->SetSkill(game::BotSkill::Perfect);
        player = hands->AddComponent<AutoplayPlayer>();
        player->bot = bot;
        player->runs = 1;
        player->firstTrackSeed = 7;
        player->revive = revive;
        player->runEnded = [this](const AutoplayRun& run) { reported.push_back(run); };
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames) { return backend.StepUntil(*scene, done, maxFrames); }
    game::CharacterInputController* controller() const { return state->trackManager->characterController.get(); }
    // The last life goes while the donut rolls (the perfect bot would not lose it for a long time).
    void DieWhileRolling() {
        ASSERT_TRUE(StepUntil([&] { return state->trackManager->isMoving(); }, 30 * 10)) << "the run never rolled";
        controller()->CheatInvincible(false);
        controller()->m_CurrentLife = 0;
    }

    HeadlessBackend backend;
    GameState* state = nullptr;
    AutoplayPlayer* player = nullptr;
    std::vector<AutoplayRun> reported;
};

}  // namespace

TEST_F(AutoplayPlayerFixture, TheReviveOfferIsAnsweredAsToldAndTheRunEndsOnTheGameOverScreen) {
    struct Case {
        const char* what;
        ReviveChoice revive;
        int candies;
        std::optional<ShowResult> video;  // the revive video's outcome, when one is scripted
        bool revived;
        int candiesLeft;
    };
    const Case cases[] = {
        {"no thanks", ReviveChoice::Never, 5, std::nullopt, false, 5},
        {"three candies", ReviveChoice::Candy, 5, std::nullopt, true, 2},
        {"too few candies: no thanks", ReviveChoice::Candy, 2, std::nullopt, false, 2},
        {"a video watched to the end", ReviveChoice::Video, 0, ShowResult::Finished, true, 0},
        {"a video that fails: no thanks after it", ReviveChoice::Video, 0, ShowResult::Failed, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.video) {
            const AdScript script = AdScript().ReadyAfter(0.2f).Outcome(*c.video).Lasting(1, 0.5f);
            AdNetwork::SetDefaultScript(script);
        }
        Open(c.revive, c.candies);
        DieWhileRolling();
        if (c.revived) {
            // Revived: the run rolls again, and its second death needs no offer.
            ASSERT_TRUE(StepUntil([&] { return state->trackManager->isRerun() && state->trackManager->isMoving(); },
                                  30 * 20));
            DieWhileRolling();
        }
        ASSERT_TRUE(StepUntil([&] { return player->finished(); }, 30 * 40)) << "the run was never left";
        ASSERT_EQ(reported.size(), 1u);
        const AutoplayRun& run = reported[0];
        EXPECT_EQ(run.seed, 7);
        EXPECT_FALSE(run.tutorial);
        EXPECT_EQ(run.revived, c.revived);
        EXPECT_TRUE(run.death.has_value()) << "it ended in a death";
        EXPECT_EQ(run.rank, std::optional<int>(1)) << "the first score of the table";
        EXPECT_EQ(game::GameManager::instance()->topState()->GetName(), "Loadout") << "the last run leaves to the menu";

        ASSERT_TRUE(PlayerData::Create());
        const PlayerData& saved = *PlayerData::instance();
        EXPECT_EQ(saved.premiumCandy, c.candiesLeft);
        ASSERT_EQ(saved.highscores.size(), 1u);
        EXPECT_EQ(saved.highscores[0].name, "Bot") << "typed over the field's hint";
        EXPECT_EQ(saved.highscores[0].score, run.score);
        EXPECT_EQ(saved.previousName, "Bot");
    }
}

TEST_F(AutoplayPlayerFixture, ANameAlreadyInTheFieldIsReplacedByTheBotsOwn) {
    Open(ReviveChoice::Never, 0, "Grandma");
    player->playerName = "Sprinkle Bot";
    DieWhileRolling();
    ASSERT_TRUE(StepUntil([&] { return player->finished(); }, 30 * 20));
    ASSERT_TRUE(PlayerData::Create());
    ASSERT_EQ(PlayerData::instance()->highscores.size(), 1u);
    EXPECT_EQ(PlayerData::instance()->highscores[0].name, "Sprinkle Bot");
}
