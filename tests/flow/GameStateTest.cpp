// The running game state over the shipped game scene: the menu's run button starts a run with the
// profile's loadout, the run screen follows the run, pause stops game time and sound, the death
// leads to the one revive (candies spent once, a second death goes on to the game over), the
// first run is the tutorial, and the record flag shows "New best!" when the best run is passed.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>
#include <string>

#include "app/ShowcaseScene.h"
#include "character/Character.h"
#include "character/CharacterDatabase.h"
#include "character/CharacterInputController.h"
#include "flow/BestRunFlag.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/GameTypes.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/audio/AudioListener.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "profile/PlayerData.h"
#include "services/MusicPlayer.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/TrackManager.h"

using namespace platform;
using game::AState;
using game::CharacterInputController;
using game::GameManager;
using game::GameState;
using game::PlayerData;
using game::TrackManager;

namespace {

constexpr int kFps = 30;  // the headless backend's fixed frame time

class GameStateFixture : public cwtest::GameSceneTest {
protected:
    // The profile as the game manager will read it from disk, then the game scene.
    void Open(bool tutorialDone = true, int candies = 0, float best = 0) {
        PlayerData::Create();
        PlayerData* profile = PlayerData::instance();
        profile->tutorialStep1Done = tutorialDone;
        profile->premiumCandy = candies;
        profile->maxSingleDistanceRolled = best;
        ASSERT_TRUE(profile->Save());
        std::string error;
        ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "main", error)) << error;
        gm = GameManager::instance();
        ASSERT_NE(gm, nullptr);
        state = dynamic_cast<GameState*>(gm->FindState("Game"));
        ASSERT_NE(state, nullptr);
        tm = state->trackManager.get();
        ASSERT_NE(tm, nullptr);
        controller = tm->characterController.get();
        ASSERT_NE(controller, nullptr);
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames) { return backend.StepUntil(*scene, done, maxFrames); }
    void Step(int frames = 1) { backend.Step(*scene, frames); }
    bool RunOnTop() const { return gm->topState() == state; }
    // The menu's run button, once the menu has everything shown.
    bool Roll() {
        auto* menu = dynamic_cast<game::LoadoutState*>(gm->FindState("Loadout"));
        if (!menu || !StepUntil([&] { return gm->topState() == menu && menu->runButtonReady(); }, 300)) return false;
        return menu->StartGame() && RunOnTop();
    }
    void OpenAndRoll(bool tutorialDone = true, int candies = 0, float best = 0) {
        Open(tutorialDone, candies, best);
        ASSERT_TRUE(Roll()) << "the menu never started the run";
        ASSERT_TRUE(StepUntil([&] { return RunOnTop() && tm->isMoving(); }, 600)) << "the run never started moving";
    }
    // The last life goes; the revive offer comes two game seconds later.
    void Die() {
        controller->CheatInvincible(false);
        controller->m_CurrentLife = 0;
        Step();
    }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

    HeadlessBackend backend;
    GameManager* gm = nullptr;
    GameState* state = nullptr;
    TrackManager* tm = nullptr;
    CharacterInputController* controller = nullptr;
};

}  // namespace

TEST_F(GameStateFixture, RollStartsARunWithTheLoadoutAndTheRunScreenCountsDown) {
    Open();
    ASSERT_TRUE(Roll());
    EXPECT_EQ(gm->stackDepth(), 1u);
    EXPECT_TRUE(Shown(state->canvas));
    EXPECT_TRUE(Shown(state->pauseButton));
    EXPECT_FALSE(Shown(state->pauseMenu));
    EXPECT_FALSE(Shown(state->gameOverPopup));
    EXPECT_FALSE(state->isTutorial());
    EXPECT_FALSE(tm->isTutorial());

    game::Character* donut = game::CharacterDatabase::GetCharacter(PlayerData::instance()->characters[0]);
    ASSERT_NE(donut, nullptr);
    int lifes = 0;
    float speed = 0, movement = 0;
    donut->GetCharacterModifiers(lifes, speed, movement);
    EXPECT_FLOAT_EQ(tm->minSpeedRAW, tm->baseMinSpeed * speed);
    EXPECT_EQ(controller->maxLife, lifes);
    EXPECT_EQ(controller->m_CurrentLife, lifes);

    // The countdown reads each whole number down to 1, the digit growing within its second.
    Text* countdown = state->countdownText.get();
    ASSERT_NE(countdown, nullptr);
    std::set<std::string> digits;
    bool scaleInRange = true;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (tm->timeToStart() >= 0) {
                digits.insert(countdown->text);
                const float s = countdown->gameObject().transform().localScale().x;
                scaleInRange = scaleInRange && s >= 0 && s <= 1;
            }
            return tm->isMoving();
        },
        300));
    // The screen follows the run controller a frame late: the countdown's first frame shows nothing yet.
    digits.erase("");
    EXPECT_EQ(digits, (std::set<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(scaleInRange);
    Step();
    // Over, the digit is shrunk to nothing but stays active.
    EXPECT_TRUE(countdown->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(countdown->gameObject().transform().localScale().x, 0);

    Step(20);
    EXPECT_EQ(state->scoreText->text, std::to_string(tm->score()));
    EXPECT_EQ(state->distanceText->text, std::to_string(static_cast<int>(tm->worldDistance())) + "m");
    EXPECT_EQ(state->multiplierText->text, "x " + std::to_string(tm->multiplier()));
    EXPECT_EQ(state->coinText->text, std::to_string(controller->m_Coins));
}

TEST_F(GameStateFixture, HeartsShowTheLivesLeft) {
    OpenAndRoll();
    controller->maxLife = 5;
    controller->m_CurrentLife = 3;
    Step();
    const auto& hearts = state->lifeHearts();
    for (int i = 0; i < GameState::k_MaxLives; ++i) {
        ASSERT_NE(hearts[static_cast<std::size_t>(i)].get(), nullptr) << i;
        const Color c = hearts[static_cast<std::size_t>(i)]->color;
        EXPECT_FLOAT_EQ(c.r, i < 3 ? 1.0f : 0.0f) << "heart " << i;
    }
}

TEST_F(GameStateFixture, PauseStopsGameTimeAndSoundUntilResumed) {
    OpenAndRoll();
    Step(10);
    state->Pause(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(AudioListener::pause.load());
    EXPECT_TRUE(Shown(state->pauseMenu));
    EXPECT_FALSE(Shown(state->wholeUI));
    EXPECT_FALSE(tm->isMoving());
    const float distance = tm->worldDistance();
    const float runTime = state->timeSinceStart();
    Step(45);
    EXPECT_FLOAT_EQ(tm->worldDistance(), distance);
    EXPECT_FLOAT_EQ(state->timeSinceStart(), runTime);

    state->Resume();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::pause.load());
    EXPECT_FALSE(Shown(state->pauseMenu));
    EXPECT_TRUE(Shown(state->wholeUI));
    EXPECT_TRUE(tm->isMoving());
    Step(5);
    EXPECT_GT(tm->worldDistance(), distance);

    // The window losing the game (Escape, the phone's home button) opens the pause menu.
    scene->SendApplicationPause(true);
    EXPECT_TRUE(Shown(state->pauseMenu));
    state->Resume();
}

TEST_F(GameStateFixture, PausingDuringTheDeathWaitDoesNothing) {
    OpenAndRoll(true, 0);
    Die();
    EXPECT_TRUE(state->finished());
    scene->SendApplicationPause(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Shown(state->pauseMenu));
}

TEST_F(GameStateFixture, ACandyReviveSpendsThreeOnceAndTheSecondDeathGoesToTheGameOver) {
    OpenAndRoll(true, 3);
    controller->m_PremiumCandy = 2;  // picked up in this run (already in the profile's count)
    const int continued = tm->continuedTimes;
    Die();
    EXPECT_FALSE(Shown(state->pauseButton));
    // Two game seconds of waiting, then the offer.
    Step(2 * kFps - 3);
    EXPECT_FALSE(Shown(state->gameOverPopup));
    ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 5));
    EXPECT_TRUE(state->premiumForLifeButton->interactable);
    EXPECT_EQ(state->premiumCurrencyOwned->text, "3");

    state->PremiumForLife();
    state->PremiumForLife();  // a double tap acts once
    EXPECT_EQ(PlayerData::instance()->premiumCandy, 0);
    EXPECT_EQ(controller->m_PremiumCandy, 0) << "the run's own candies, net of the price";
    EXPECT_EQ(controller->m_CurrentLife, 1);
    EXPECT_TRUE(tm->isRerun());
    EXPECT_EQ(tm->continuedTimes, continued + 1);
    EXPECT_FALSE(Shown(state->gameOverPopup));
    EXPECT_FALSE(state->finished());
    // The revive is saved: a profile read back has paid.
    ASSERT_TRUE(PlayerData::Create());
    EXPECT_EQ(PlayerData::instance()->premiumCandy, 0);

    ASSERT_TRUE(StepUntil([&] { return tm->isMoving(); }, 300)) << "the revived run never rolled again";
    Die();
    Step(2 * kFps - 3);
    EXPECT_TRUE(RunOnTop()) << "the second death waits its two seconds too";
    Step(5);
    EXPECT_FALSE(Shown(state->gameOverPopup)) << "one revive per run";
    EXPECT_EQ(gm->topState()->GetName(), "GameOver");
}

TEST_F(GameStateFixture, TheCandyReviveNeedsThreeCandies) {
    OpenAndRoll(true, 2);
    Die();
    ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
    EXPECT_FALSE(state->premiumForLifeButton->interactable);
    EXPECT_EQ(state->premiumCurrencyOwned->text, "2");
    state->PremiumForLife();  // a stale tap: nothing is taken, no revive
    EXPECT_EQ(PlayerData::instance()->premiumCandy, 2);
    EXPECT_TRUE(state->finished());
    EXPECT_TRUE(Shown(state->gameOverPopup));
}

TEST_F(GameStateFixture, QuitToMenuEndsTheRunAndRollStartsTheNext) {
    OpenAndRoll();
    state->Pause(true);
    state->QuitToLoadout();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::pause.load());
    EXPECT_EQ(gm->topState()->GetName(), "Loadout");
    EXPECT_FALSE(tm->isRerun());
    EXPECT_FALSE(Shown(state->canvas));
    ASSERT_TRUE(Roll());
    ASSERT_TRUE(StepUntil([&] { return RunOnTop() && tm->isMoving(); }, 600));
    EXPECT_EQ(controller->m_CurrentLife, controller->maxLife);
}

TEST_F(GameStateFixture, NewBestShowsForTwoSecondsWhenTheBestRunIsPassed) {
    OpenAndRoll(true, 0, 12);
    game::BestRunFlag* flag = state->bestRunFlag.get();
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->armed());
    EXPECT_FLOAT_EQ(flag->distance(), 12);
    controller->CheatInvincible(true);
    EXPECT_TRUE(flag->shown()) << "the record is within sight from the start";
    EXPECT_FALSE(Shown(state->newBestText));
    ASSERT_TRUE(StepUntil([&] { return tm->worldDistance() >= 12; }, 300));
    Step();
    EXPECT_TRUE(Shown(state->newBestText));
    Step(2 * kFps - 3);
    EXPECT_TRUE(Shown(state->newBestText));
    Step(4);
    EXPECT_FALSE(Shown(state->newBestText));
}

TEST_F(GameStateFixture, NoBestFlagWithoutABestRunOrInTheTutorial) {
    struct Case {
        bool tutorialDone;
        float best;
    };
    for (const Case c : {Case{true, 0}, Case{false, 50}}) {
        SCOPED_TRACE(c.tutorialDone ? "no best yet" : "tutorial");
        TearDown();
        SetUp();
        Open(c.tutorialDone, 0, c.best);
        ASSERT_TRUE(Roll());
        EXPECT_EQ(state->isTutorial(), !c.tutorialDone);
        EXPECT_FALSE(state->bestRunFlag->armed());
        Step(60);
        EXPECT_FALSE(state->bestRunFlag->shown());
        EXPECT_FALSE(Shown(state->newBestText));
    }
}

TEST_F(GameStateFixture, TheTutorialStopsBeforeAnObstacleUntilTheGestureIsMade) {
    Open(false);
    ASSERT_TRUE(Roll());
    EXPECT_TRUE(state->isTutorial());
    EXPECT_TRUE(tm->isTutorial());
    EXPECT_FALSE(Shown(state->pauseButton));
    ASSERT_NE(state->tutorialValidatedObstacles.get(), nullptr);
    EXPECT_TRUE(state->tutorialValidatedObstacles->gameObject().activeInHierarchy());
    EXPECT_EQ(state->tutorialValidatedObstacles->text, "0/3");

    // The first lesson: the game stops before the obstacle with the lane-change overlay.
    ASSERT_TRUE(StepUntil([&] { return Shown(state->sideSlideTuto); }, 1200));
    EXPECT_TRUE(GameState::paused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(controller->tutorialWaitingForValidation);
    EXPECT_FALSE(Shown(state->pauseMenu)) << "the overlay stops the game without the pause menu";
    // A swipe that is not the lesson's gesture leaves it waiting; a sideways one goes on.
    backend.ScriptSwipe({540, 600}, {540, 1200});
    Step(6);
    EXPECT_TRUE(controller->tutorialWaitingForValidation);
    backend.ScriptSwipe({400, 900}, {900, 900});
    ASSERT_TRUE(StepUntil([&] { return !GameState::paused(); }, 20));
    EXPECT_FALSE(Shown(state->sideSlideTuto));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(GameStateFixture, FinishingTheTutorialSavesItDoneAndTheNextRunIsNormal) {
    Open(false);
    ASSERT_TRUE(Roll());
    state->FinishTutorial();
    EXPECT_EQ(gm->topState()->GetName(), "Loadout");
    ASSERT_TRUE(PlayerData::Create());
    EXPECT_TRUE(PlayerData::instance()->tutorialStep1Done);
    ASSERT_TRUE(Roll());
    EXPECT_FALSE(state->isTutorial());
    EXPECT_FALSE(tm->isTutorial());
}

TEST_F(GameStateFixture, OnlyAVideoWatchedToTheEndRevives) {
    struct Case {
        const char* name;
        ShowResult outcome;
        bool revives;
    };
    for (const Case c : {Case{"finished", ShowResult::Finished, true}, Case{"skipped", ShowResult::Skipped, false},
                         Case{"failed", ShowResult::Failed, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Whichever of the two advert services the offer draws, it plays this advert.
        const AdScript script = AdScript().ReadyAfter(0.1f).Outcome(c.outcome).Lasting(0.5f, 0.2f);
        AdNetwork::SetScript("reviveVideo", script);
        AdNetwork::SetScript(std::string(kAdSettings.reviveUnitId), script);
        OpenAndRoll(true, 0);
        const int continued = tm->continuedTimes;
        Die();
        ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
        Button* video = state->adsForLifeButton.get();
        ASSERT_NE(video, nullptr);
        ASSERT_TRUE(StepUntil([&] { return video->IsInteractable(); }, 30)) << "the video never became ready";
        video->Click();
        Step(2 * kFps);
        EXPECT_FALSE(AdScreen::showing());
        EXPECT_EQ(tm->continuedTimes, continued + (c.revives ? 1 : 0));
        EXPECT_EQ(tm->isRerun(), c.revives);
        EXPECT_EQ(Shown(state->gameOverPopup), !c.revives) << "a video that gives nothing leaves the offer open";
        if (!c.revives) {
            // Giving up still works.
            state->GameOver();
            EXPECT_EQ(gm->topState()->GetName(), "GameOver");
        }
    }
}

TEST_F(GameStateFixture, AVideoThatEndsAfterTheRunWasLeftRevivesNothing) {
    const AdScript script = AdScript().ReadyAfter(0.1f).Lasting(1.0f, 0.5f);
    AdNetwork::SetScript("reviveVideo", script);
    AdNetwork::SetScript(std::string(kAdSettings.reviveUnitId), script);
    OpenAndRoll(true, 0);
    const int continued = tm->continuedTimes;
    Die();
    ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
    ASSERT_TRUE(StepUntil([&] { return state->adsForLifeButton->IsInteractable(); }, 30));
    state->adsForLifeButton->Click();
    Step(2);
    state->QuitToLoadout();  // the run is left while the advert still plays
    Step(2 * kFps);
    EXPECT_EQ(tm->continuedTimes, continued);
    EXPECT_FALSE(tm->isRerun());
}

TEST_F(GameStateFixture, TheRunScreensFramesAllocateNothing) {
    OpenAndRoll(true, 0, 15);
    controller->CheatInvincible(true);
    // The state's frame is counted on its own: the manager stands still and the test ticks the
    // state itself, once per frame as the manager would. The rest of the frame (segments
    // arriving, obstacles placed) is not this screen's to count.
    gm->SetEnabled(false);
    long allocations = 0;
    bool newBestShown = false;
    for (int i = 0; i < 200; ++i) {
        newBestShown = newBestShown || Shown(state->newBestText);
        testsupport::AllocationCounter::Start();
        state->Tick();
        allocations += testsupport::AllocationCounter::Stop();
        scene->Tick(HeadlessBackend::kDefaultFrameTime);
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(newBestShown);
    // Meanwhile the screen followed the run, and "New best!" came and went.
    EXPECT_EQ(state->scoreText->text, std::to_string(tm->score()));
    EXPECT_GT(tm->worldDistance(), 15);
    EXPECT_FALSE(Shown(state->newBestText));
    gm->SetEnabled(true);
}

namespace {
// Where a player's finger would land on a widget: the middle of its rectangle on screen.
Vector2 Centre(const Component& widget) {
    const RectTransform* rect = widget.gameObject().GetComponent<RectTransform>();
    return rect ? rect->GetScreenRect().center() : Vector2{-1, -1};
}
}  // namespace

TEST_F(GameStateFixture, TheScreensAnswerTapsOnTheirButtons) {
    OpenAndRoll(true, 4);
    auto tap = [&](const Component& widget) {
        backend.ScriptTap(Centre(widget));
        ASSERT_TRUE(StepUntil([&] { return backend.scriptIdle(); }, 10));
        Step();
    };
    GameObject* pause = state->pauseButton.get();
    ASSERT_NE(pause, nullptr);
    tap(*pause->GetComponent<Button>());
    EXPECT_TRUE(GameState::paused());
    EXPECT_TRUE(Shown(state->pauseMenu));
    Transform* menu = &state->pauseMenu->transform();
    Transform* resume = menu->Find("Panel/Resume");
    ASSERT_NE(resume, nullptr);
    tap(*resume->gameObject().GetComponent<Button>());
    EXPECT_FALSE(GameState::paused());
    EXPECT_FALSE(Shown(state->pauseMenu));

    // The revive popup: the candy button revives.
    Die();
    ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
    tap(*state->premiumForLifeButton);
    EXPECT_EQ(PlayerData::instance()->premiumCandy, 1);
    EXPECT_TRUE(tm->isRerun());

    // The pause menu's quit leads back to the menu.
    ASSERT_TRUE(StepUntil([&] { return tm->isMoving(); }, 300));
    tap(*pause->GetComponent<Button>());
    Transform* quit = menu->Find("Panel/Quit");
    ASSERT_NE(quit, nullptr);
    backend.ScriptTap(Centre(*quit->gameObject().GetComponent<Button>()));
    ASSERT_TRUE(StepUntil([&] { return gm->topState()->GetName() == "Loadout"; }, 10));
    EXPECT_FALSE(GameState::paused());
}

TEST_F(GameStateFixture, GivingUpOnThePopupGoesToTheGameOver) {
    OpenAndRoll(true, 0);
    Die();
    ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
    Transform* giveUp = state->gameOverPopup->transform().Find("Panel/GiveUp");
    ASSERT_NE(giveUp, nullptr);
    backend.ScriptTap(Centre(*giveUp->gameObject().GetComponent<Button>()));
    Step(4);
    EXPECT_EQ(gm->topState()->GetName(), "GameOver");
    EXPECT_FALSE(Shown(state->canvas)) << "the run screen goes with its state";
}

TEST_F(GameStateFixture, TheTutorialTeachesEachGestureInTurnAndEndsOnTheFinalOverlay) {
    Open(false);
    ASSERT_TRUE(Roll());
    controller->CheatInvincible(true);
    std::set<std::string> counts;
    std::vector<int> lessons;
    // The player makes whatever gesture the overlay on screen asks for.
    const bool finished = StepUntil(
        [&] {
            counts.insert(state->tutorialValidatedObstacles->text);
            if (Shown(state->finishTuto)) return true;
            if (!backend.scriptIdle() || !controller->tutorialWaitingForValidation) return false;
            const int level = controller->currentTutorialLevel;
            if (lessons.empty() || lessons.back() != level) lessons.push_back(level);
            if (level == 0) backend.ScriptSwipe({400, 900}, {900, 900});
            else if (level == 1) backend.ScriptSwipe({540, 600}, {540, 1200});
            else if (level == 2) backend.ScriptSwipe({540, 1200}, {540, 600});
            return false;
        },
        30 * kFps * 6);
    ASSERT_TRUE(finished) << "the final overlay never came";
    EXPECT_EQ(lessons, (std::vector<int>{0, 1, 2}));
    for (const char* count : {"0/3", "1/3", "2/3", "Passed!"}) EXPECT_TRUE(counts.contains(count)) << count;
    EXPECT_FALSE(counts.contains("3/3")) << "the last count is replaced in the same frame";
    EXPECT_EQ(controller->currentTutorialLevel, 3);
    // The final overlay stays until its button is pressed.
    Step(60);
    EXPECT_TRUE(Shown(state->finishTuto));
    EXPECT_TRUE(GameState::paused());
    Transform* go = state->finishTuto->transform().Find("Go");
    ASSERT_NE(go, nullptr);
    backend.ScriptTap(Centre(*go->gameObject().GetComponent<Button>()));
    ASSERT_TRUE(StepUntil([&] { return gm->topState()->GetName() == "Loadout"; }, 10));
    EXPECT_FALSE(GameState::paused());
    ASSERT_TRUE(PlayerData::Create());
    EXPECT_TRUE(PlayerData::instance()->tutorialStep1Done);
}

// Enter and Escape as the window sends them: straight to the panel on top, and to the pause only
// when no panel takes the key.
TEST_F(GameStateFixture, PanelKeysPauseResumeGiveUpAndRevive) {
    using Key = UISystem::PanelKey;
    OpenAndRoll(true, 3);
    const auto press = [&](Key key) {
        backend.ScriptPanelKey(key);
        Step();
    };
    press(Key::Confirm);  // nothing to confirm mid-run
    EXPECT_FALSE(GameState::paused());

    press(Key::Cancel);
    EXPECT_TRUE(GameState::paused());
    EXPECT_TRUE(Shown(state->pauseMenu));
    press(Key::Cancel);  // Escape on the pause menu resumes; it does not pause again
    EXPECT_FALSE(GameState::paused());
    EXPECT_FALSE(Shown(state->pauseMenu));
    press(Key::Cancel);
    press(Key::Confirm);
    EXPECT_FALSE(GameState::paused());
    EXPECT_TRUE(tm->isMoving());

    // Escape on the revive offer gives up, even with the candies to revive, and pauses nothing.
    Die();
    ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
    press(Key::Cancel);
    EXPECT_EQ(gm->topState()->GetName(), "GameOver");
    EXPECT_EQ(PlayerData::instance()->premiumCandy, 3);
    EXPECT_FALSE(GameState::paused());

    // Enter on the game-over panel rolls again; Enter on the next offer takes the candy revive.
    press(Key::Confirm);
    ASSERT_TRUE(StepUntil([&] { return RunOnTop() && tm->isMoving(); }, 600));
    Die();
    ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
    press(Key::Confirm);
    EXPECT_EQ(PlayerData::instance()->premiumCandy, 0);
    EXPECT_TRUE(tm->isRerun());
    EXPECT_FALSE(Shown(state->gameOverPopup));
}

TEST_F(GameStateFixture, EnterOnTheReviveOfferWithoutCandiesPlaysTheVideoOrDoesNothing) {
    for (const bool videoLoads : {true, false}) {
        SCOPED_TRACE(videoLoads ? "a video is ready" : "no video");
        TearDown();
        SetUp();
        const AdScript script = videoLoads ? AdScript().ReadyAfter(0.1f).Lasting(1.0f, 0.5f) : AdScript().FailToLoad("No fill.");
        AdNetwork::SetScript("reviveVideo", script);
        AdNetwork::SetScript(std::string(kAdSettings.reviveUnitId), script);
        OpenAndRoll(true, 2);
        Die();
        ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
        Step(kFps);
        ASSERT_EQ(state->adsForLifeButton->gameObject().activeInHierarchy(), videoLoads);

        EXPECT_EQ(UISystem::SendPanelKey(*scene, UISystem::PanelKey::Confirm), videoLoads);
        EXPECT_EQ(StepUntil([] { return AdScreen::showing(); }, 5), videoLoads);
        EXPECT_EQ(PlayerData::instance()->premiumCandy, 2);
        EXPECT_EQ(gm->topState(), state);
    }
}

TEST_F(GameStateFixture, EachScreenPutsItsThemeOnTheMusicPlayer) {
    OpenAndRoll(true, 0);
    game::MusicPlayer* music = game::MusicPlayer::instance();
    ASSERT_NE(music, nullptr) << "the game scene holds the music player";
    EXPECT_EQ(music->GetStem(0), state->gameTheme) << "the run's theme is stem 0 while the run plays";
    ASSERT_NE(state->gameTheme, nullptr);

    Die();
    ASSERT_TRUE(StepUntil([&] { return Shown(state->gameOverPopup); }, 2 * kFps + 5));
    Transform* giveUp = state->gameOverPopup->transform().Find("Panel/GiveUp");
    ASSERT_NE(giveUp, nullptr);
    backend.ScriptTap(Centre(*giveUp->gameObject().GetComponent<Button>()));
    Step(4);
    ASSERT_EQ(gm->topState()->GetName(), "GameOver");
    auto* over = dynamic_cast<game::GameOverState*>(gm->topState());
    ASSERT_NE(over, nullptr);
    ASSERT_NE(over->gameOverTheme, nullptr);
    EXPECT_EQ(music->GetStem(0), over->gameOverTheme) << "the game-over screen swaps in its own theme";
}
