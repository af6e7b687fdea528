// The game-over screen built from its content: what it shows and reports on entering, the
// doubling video, the name and the score it enters, and closing the run when it is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/CharacterInputController.h"
#include "flow/AState.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/GameTypes.h"
#include "meta/HighscoreUI.h"
#include "meta/Leaderboard.h"
#include "missions/MissionUI.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Analytics.h"
#include "platform/services/GamesService.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "profile/PlayerData.h"
#include "services/ADSupport.h"
#include "services/GameServices.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

using game::GameOverState;
using game::PlayerData;
using platform::AdNetwork;
using platform::AdScreen;
using platform::AdScript;
using platform::Analytics;
using platform::ShowResult;

namespace {

// The placement the doubling video is scripted under; it has to match the one the screen asks for,
// or the scripted outcomes won't apply.
constexpr const char* kDoubling = "DoubleRunRewardsVideo";

// Gives the screen somewhere to go when it is left. The entry count shows which neighbour was
// reached, and how often.
class CountingState : public game::AState {
public:
    explicit CountingState(std::string name) : m_Name(std::move(name)) {}
    void Enter(AState*) override { ++entered; }
    void Exit(AState*) override {}
    void Tick() override {}
    std::string GetName() const override { return m_Name; }
    int entered = 0;

private:
    std::string m_Name;
};

// Returns pointers to the recorded events, oldest first, not copies. Read them before more events
// are reported or the record is cleared.
std::vector<const platform::AnalyticsEvent*> Events(std::string_view name) {
    std::vector<const platform::AnalyticsEvent*> out;
    for (const auto& e : Analytics::events())
        if (e.name == name) out.push_back(&e);
    return out;
}

class GameOverFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Comes before the screen is instantiated, since its content carries game components such
        // as GameOverState.
        game::RegisterGameTypes();
        // The list of unlocked achievements is shared beyond a single scene, and the tests compare
        // it exactly, so it must start empty.
        game::GameServices::ClearUnlockedThisRun();
        AdNetwork::SetInitDelay(0.1f);
        // The delays are short enough to wait out in a few frames, yet the video is not ready at
        // the moment of entering, which is when the first test expects the loading caption.
        AdNetwork::SetScript(kDoubling, AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f));
        scene = std::make_unique<platform::Scene>();
        // Every draw goes to the placement-based service, whose outcomes the scripts decide.
        scene->CreateObject("ADSupport")->AddComponent<game::ADSupport>()->unitAdPercentage = 0;
        scene->CreateObject("GameServices")->AddComponent<game::GameServices>();
        track = scene->CreateObject("TrackManager")->AddComponent<game::TrackManager>();
        platform::GameObject* player = scene->CreateObject("Player");
        // The controller is here to hold the run's sprinkles, candies and stars, so its object
        // stays inactive.
        player->SetActive(false);
        controller = player->AddComponent<game::CharacterInputController>();
        track->characterController = controller;

        // Instantiation finishes over several frames, so the scene is stepped, at most 20 times,
        // before the object is read.
        const platform::AsyncOperation op = platform::Assets::InstantiateAsync("ui/GameOverScreen");
        ASSERT_TRUE(backend.StepUntil(*scene, [op] { return op.isDone(); }, 20));
        ASSERT_NE(op.gameObject(), nullptr);
        screen = op.gameObject();
        state = screen->transform().Find("State")->gameObject().GetComponent<GameOverState>();
        ASSERT_NE(state, nullptr);

        managerObject = scene->CreateObject("GameManager");
        // Stays inactive until GameOver has set the run's numbers, because entering the screen
        // reads them.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<game::GameManager>();
        loadout = scene->CreateObject("Loadout")->AddComponent<CountingState>("Loadout");
        game = scene->CreateObject("Game")->AddComponent<CountingState>("Game");
        // The order matters: the manager enters the first state when enabled, so the game-over
        // screen has to lead the list.
        manager->states = {state, loadout, game};
    }
    void TearDown() override {
        // The scene goes first, while the advert service its components use is still set up; the
        // scripts are cleared after it.
        scene.reset();
        AdNetwork::Reset();
        GameTest::TearDown();
    }

    // A run that ended: its numbers, then the manager enters the game-over state first.
    void GameOver(int score, int coins, int candies, int stars, bool tutorial = false) {
        track->m_Score = score;
        track->SetIsTutorial(tutorial);
        controller->m_Coins = coins;
        controller->m_PremiumCandy = candies;
        controller->m_PremiumStar = stars;
        managerObject->SetActive(true);  // loads the profile and enters states[0]
        // Can be taken only now, since enabling the manager is what creates the profile.
        profile = PlayerData::instance();
    }
    void Step(int frames = 1) { backend.Step(*scene, frames); }
    bool StepUntil(const std::function<bool()>& done, int frames = 600) { return backend.StepUntil(*scene, done, frames); }
    // A fatal failure in a helper returns from the helper only; the test that called it records
    // the failure and goes on.
    void WaitForDoubling() { ASSERT_TRUE(StepUntil([this] { return state->doubleAd().ready(); })); }
    void WatchToTheEnd() {
        // Waiting for the start comes first: just after the click no video may be showing yet, and
        // a wait for its end alone would succeed at once.
        ASSERT_TRUE(StepUntil([] { return AdScreen::showing(); }, 10));
        ASSERT_TRUE(StepUntil([] { return !AdScreen::showing(); }));
        // A few more frames let the result reach the state and its labels after the video has
        // closed.
        Step(3);
    }

    platform::Text* Find(const char* path) const {
        platform::Transform* t = screen->transform().Find(path);
        return t ? t->gameObject().GetComponent<platform::Text>() : nullptr;
    }
    // A wrong path yields a readable mismatch in the failed check instead of a null dereference.
    std::string Shown(const char* path) const {
        const platform::Text* t = Find(path);
        return t ? t->text : "<missing>";
    }
    // The player's name is typed in the short table's own row; this is the field read when the
    // screen is left.
    platform::InputField& NameField() const { return *state->miniLeaderboard->playerEntry->inputName; }
    bool DoubleButtonShown() const { return state->adsButton->gameObject().activeSelf(); }

    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend;
    game::TrackManager* track = nullptr;
    game::CharacterInputController* controller = nullptr;
    platform::GameObject* screen = nullptr;
    GameOverState* state = nullptr;
    platform::GameObject* managerObject = nullptr;
    game::GameManager* manager = nullptr;
    CountingState* loadout = nullptr;
    CountingState* game = nullptr;
    // Null until GameOver has run, which one test uses to enter the screen just once. After
    // ResetInstanceForTests it has to be fetched again.
    PlayerData* profile = nullptr;
};

// These paths start at the root of the instantiated screen, so moving or renaming an object in its
// content breaks the lookup, and Shown then returns "<missing>".
constexpr const char* kCoins = "Canvas/Panel/Currencies/Sprinkles/Value";
constexpr const char* kCandies = "Canvas/Panel/Currencies/Candies/Value";
constexpr const char* kStars = "Canvas/Panel/Currencies/Stars/Value";
constexpr const char* kScore = "Canvas/Panel/ScoreBubble/Value";
constexpr const char* kCaption = "Canvas/Panel/Double/Caption";

}  // namespace

TEST_F(GameOverFixture, EnteringShowsTheRunAndReportsItOnce) {
    // 2001 is the lowest score that earns the first achievement. Zero sprinkles shows that a
    // currency with nothing earned is still displayed as "0" but sends no event.
    GameOver(2001, 0, 2, 1);
    EXPECT_TRUE(state->canvas->activeSelf());
    EXPECT_EQ(Shown(kScore), "2001");
    EXPECT_EQ(Shown(kCoins), "0");
    EXPECT_EQ(Shown(kCandies), "2");
    EXPECT_EQ(Shown(kStars), "1");
    EXPECT_EQ(Shown(kCaption), "loading AD...");
    EXPECT_FALSE(DoubleButtonShown());
    // The profile's never-typed name is the field's hint, not its text.
    EXPECT_EQ(NameField().text, "");

    // No sprinkles: two events, candies and stars, one transaction.
    const auto acquired = Events("item_acquired");
    // Must stop the test on a wrong count, because the next lines index both entries.
    ASSERT_EQ(acquired.size(), 2u);
    EXPECT_EQ(acquired[0]->GetString("item_id"), "candies");
    EXPECT_EQ(acquired[1]->GetString("item_id"), "stars");
    EXPECT_FALSE(acquired[0]->GetString("transaction_id").empty());
    EXPECT_EQ(acquired[0]->GetString("transaction_id"), acquired[1]->GetString("transaction_id"));
    EXPECT_EQ(platform::GamesService::BestScore(game::GameServices::ServiceId("Leaderboard")), 2001);
    EXPECT_EQ(game::GameServices::unlockedThisRun(), std::vector<std::string>{"Score2000Points"});
}

TEST_F(GameOverFixture, ScoreAchievementsFollowTheirThresholdsInOrder) {
    // Scores stand on or just past a threshold, and the comparison is strict: 2000 earns nothing,
    // 2001 earns the first. A high score also earns the lower ones, lowest first, so 20001 gives
    // all three.
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {2000, {}},
        {2001, {"Score2000Points"}},
        {10001, {"Score2000Points", "Score10000Points"}},
        {20001, {"Score2000Points", "Score10000Points", "Score20000Points"}},
    };
    for (const auto& [score, expected] : cases) {
        SCOPED_TRACE(score);
        // File and memory are both cleared, so that achievements from the previous case can't
        // carry over into this one.
        std::filesystem::remove(platform::Files::DataDir() / platform::GamesService::k_FileName);
        platform::GamesService::ClearMemory();
        game::GameServices::ClearUnlockedThisRun();
        // Called directly, with the manager never enabled: awarding a score does not depend on the
        // screen being entered.
        state->AwardScore(score);
        EXPECT_EQ(game::GameServices::unlockedThisRun(), expected);
    }
}

TEST_F(GameOverFixture, ATutorialRunCreditsAndReportsNothingButItsScoreIsStillEntered) {
    GameOver(300, 5, 0, 0, /*tutorial=*/true);
    EXPECT_TRUE(Events("item_acquired").empty());
    EXPECT_TRUE(game::GameServices::unlockedThisRun().empty());

    manager->SwitchState("Loadout");
    // The score enters the table when the screen is left, so the switch above has to come first.
    ASSERT_EQ(profile->highscores.size(), 1u);
    EXPECT_EQ(profile->highscores[0].score, 300);
    // Dropping the instance and creating it again reads the profile back from its file, which
    // shows that the score was saved and not merely held in memory.
    PlayerData::ResetInstanceForTests();
    PlayerData::Create();
    ASSERT_EQ(PlayerData::instance()->highscores.size(), 1u);
}

TEST_F(GameOverFixture, TheDoublingVideoPaysTheRunOnceAndOnlyOnce) {
    GameOver(500, 120, 2, 1);
    // Balances are taken after the screen is entered, so any difference below comes from the video
    // alone.
    const int coins = profile->coins, candies = profile->premiumCandy, stars = profile->premiumStar;
    WaitForDoubling();
    EXPECT_TRUE(DoubleButtonShown());
    EXPECT_EQ(Shown(kCaption), "double?");

    state->adsButton->Click();
    WatchToTheEnd();
    // The label shows the run's doubled amount, 2 x 120 = 240, while the profile gains only the
    // second share of 120.
    EXPECT_EQ(Shown(kCoins), "240");
    EXPECT_EQ(Shown(kCandies), "4");
    EXPECT_EQ(Shown(kStars), "2");
    EXPECT_EQ(profile->coins, coins + 120);
    EXPECT_EQ(profile->premiumCandy, candies + 2);
    EXPECT_EQ(profile->premiumStar, stars + 1);
    EXPECT_FALSE(DoubleButtonShown());
    EXPECT_EQ(Shown(kCaption), "doubled!!!");
    EXPECT_TRUE(state->adRewClaimed);

    // A second report of a finished video, and the button pressed from code: nothing more.
    state->DoubleRunReward();
    state->ShowAd();
    Step(60);
    EXPECT_EQ(profile->coins, coins + 120);

    // Saved when the screen is left; the next game-over screen offers no doubling.
    manager->SwitchState("Game");
    PlayerData::ResetInstanceForTests();
    PlayerData::Create();
    // The old pointer belonged to the dropped instance, so it is fetched again before the balance
    // is checked.
    profile = PlayerData::instance();
    EXPECT_EQ(profile->coins, coins + 120);
    manager->SwitchState("GameOver");
    Step(60);
    EXPECT_FALSE(DoubleButtonShown());
    // On this second screen the caption is hidden as well, whereas the first one kept it to say
    // that the run was doubled.
    EXPECT_FALSE(Find(kCaption)->gameObject().activeSelf());
}

TEST_F(GameOverFixture, AVideoThatFailsOrIsSkippedGrantsNothingAndTheOfferStays) {
    for (const ShowResult outcome : {ShowResult::Skipped, ShowResult::Failed}) {
        SCOPED_TRACE(platform::ShowResultName(outcome));
        AdNetwork::SetScript(kDoubling, AdScript().ReadyAfter(0.2f).Lasting(1.0f, 0.5f).Outcome(outcome));
        // The screen is entered in the first round only. The second outcome plays on the same open
        // screen, which shows that an unsuccessful video does not use up the offer.
        if (!profile) GameOver(500, 120, 0, 0);
        const int coins = profile->coins;
        WaitForDoubling();
        state->ShowAd();
        // A failed video never reaches the screen; either way its result arrives.
        ASSERT_TRUE(StepUntil([this] { return !state->doubleAd().showing(); }));
        Step(3);
        EXPECT_EQ(profile->coins, coins);
        EXPECT_EQ(Shown(kCoins), "120");
        // The claim flag must stay false, or the offer could not come back below.
        EXPECT_FALSE(state->adRewClaimed);
        // The next advert loads and the button comes back.
        WaitForDoubling();
        EXPECT_TRUE(DoubleButtonShown());
    }
}

TEST_F(GameOverFixture, AVideoResultAfterTheScreenClosedChangesNothing) {
    GameOver(500, 120, 0, 0);
    WaitForDoubling();
    state->ShowAd();
    // The video has to be on screen before the switch, so that its result is still pending when
    // the state exits.
    ASSERT_TRUE(StepUntil([] { return AdScreen::showing(); }, 10));
    manager->SwitchState("Game");
    // Taken after leaving, so that only a late payment from the video could change it.
    const int coins = profile->coins;
    ASSERT_TRUE(StepUntil([] { return !AdScreen::showing(); }));
    Step(5);
    EXPECT_EQ(profile->coins, coins);
    EXPECT_FALSE(state->adRewClaimed);
}

TEST_F(GameOverFixture, LeavingEntersTheScoreUnderTheTypedNameSavesAndClosesTheRun) {
    GameOver(4000, 10, 0, 0);
    // Set after the screen was entered, so the new place is worked out on leaving. The table runs
    // from high to low: 4000 falls between 5000 and 1000 and lands at index 2 of four.
    profile->highscores = {{"A", 9000}, {"B", 5000}, {"C", 1000}};
    // Leaving adds one to this count, so it is noted beforehand.
    const int played = track->playedTimes;
    // The spaces around the name are trimmed before it is stored, both in the table and as the
    // previous name.
    NameField().AppendText("  Sugar ");
    manager->SwitchState("Game");

    EXPECT_EQ(game->entered, 1);
    EXPECT_FALSE(state->canvas->activeSelf());
    ASSERT_EQ(profile->highscores.size(), 4u);
    EXPECT_EQ(profile->highscores[2].name, "Sugar");
    EXPECT_EQ(profile->highscores[2].score, 4000);
    EXPECT_EQ(profile->previousName, "Sugar");
    EXPECT_EQ(track->playedTimes, played + 1);  // the run controller ended the run
    const auto over = Events("game_over");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]->Find("level"), nullptr);
    EXPECT_NE(over[0]->Find("distance"), nullptr);

    PlayerData::ResetInstanceForTests();
    PlayerData::Create();
    EXPECT_EQ(PlayerData::instance()->highscores.size(), 4u);
    EXPECT_EQ(PlayerData::instance()->previousName, "Sugar");
}

TEST_F(GameOverFixture, AnEmptyNameIsSavedAsTheProductNameAndKeepsThePreviousName) {
    GameOver(100, 0, 0, 0);
    profile->previousName = "Maple";
    // A name of spaces alone counts as empty. The previous name was set after the screen was
    // entered, so the field had not picked it up.
    NameField().SetTextWithoutNotify("   ");
    manager->SwitchState("Loadout");
    EXPECT_EQ(loadout->entered, 1);
    ASSERT_EQ(profile->highscores.size(), 1u);
    EXPECT_EQ(profile->highscores[0].name, "Crumblewick");
    // The product name fills the table entry only; storing it here too would lose the player's
    // earlier name.
    EXPECT_EQ(profile->previousName, "Maple");

    // The next screen offers the kept name.
    manager->SwitchState("GameOver");
    EXPECT_EQ(NameField().text, "Maple");
}

TEST_F(GameOverFixture, ButtonsLeadOnOrStayWithAClearLine) {
    GameOver(100, 0, 0, 0);
    // Set so that rolling again can be seen to clear it at the end; otherwise the new run would
    // still count as a rerun.
    track->SetIsRerun(true);
    // The shop and the fryer open over the screen, which stays on top.
    state->GoToStore();
    state->GoToFryer();
    // The shop and the fryer load as scenes of their own, so a few frames pass before they are
    // looked up.
    Step(3);
    platform::SceneManager& scenes = platform::SceneManager::For(*scene);
    EXPECT_TRUE(scenes.IsLoaded("shop"));
    EXPECT_TRUE(scenes.IsLoaded("fryer"));
    EXPECT_EQ(manager->topState(), state);

    state->OpenLeaderboard();
    game::Leaderboard* full = state->fullLeaderboard.get();
    EXPECT_TRUE(full->gameObject().activeSelf());
    // Nothing was typed, so the full table's row for the player falls back to the product name,
    // just as the saved entry does.
    EXPECT_EQ(full->playerEntry->playerName->text, "Crumblewick");
    EXPECT_EQ(full->playerEntry->score->text, "100");
    state->OnApplicationPause(true);  // back closes the popup on top
    EXPECT_FALSE(full->gameObject().activeSelf());
    EXPECT_TRUE(state->canvas->activeSelf());

    state->RunAgain();
    EXPECT_EQ(game->entered, 1);
    EXPECT_FALSE(track->isRerun());
}

// Enter and Escape as the window sends them: the popup on top closes first, the bare panel rolls
// again or goes to the menu, and a name being typed is finished before anything else.
TEST_F(GameOverFixture, PanelKeysCloseThePopupOnTopThenLeaveThePanel) {
    using Key = platform::UISystem::PanelKey;
    // Sends a key to the scene's panels as the window would; the result tells whether something
    // took it.
    const auto press = [&](Key key) { return platform::UISystem::SendPanelKey(*scene, key); };
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    // Each popup is opened once for either key, since Enter and Escape must both close it without
    // also triggering the panel's own action.
    const Case popups[] = {
        {"missions", [&] { state->OpenMissions(); }, [&] { return state->missionPopup->isOpen(); }},
        {"full table", [&] { state->OpenLeaderboard(); }, [&] { return state->fullLeaderboard->gameObject().activeSelf(); }},
    };
    GameOver(100, 0, 0, 0);
    for (const Case& c : popups) {
        SCOPED_TRACE(c.name);
        for (const Key key : {Key::Cancel, Key::Confirm}) {
            c.open();
            Step();
            ASSERT_TRUE(c.isOpen());
            EXPECT_TRUE(press(key));
            EXPECT_FALSE(c.isOpen());
            EXPECT_EQ(manager->topState(), state) << "one key closes the popup and nothing more";
        }
    }

    // With the field focused, Enter only ends the typing. Were it passed on to the panel, the run
    // would restart while the player was still entering a name.
    NameField().ActivateInputField();
    platform::UISystem::For(*scene).TypeText("Jo");
    EXPECT_TRUE(press(Key::Confirm));
    EXPECT_FALSE(NameField().isFocused());
    EXPECT_EQ(manager->topState(), state);

    EXPECT_TRUE(press(Key::Cancel));  // the bare panel's Escape is its Menu button
    EXPECT_EQ(loadout->entered, 1);
    // The text typed before Enter was kept, and leaving the screen put it in the table.
    EXPECT_EQ(profile->highscores.front().name, "Jo");
}

TEST_F(GameOverFixture, EnterOnTheBarePanelRollsAgain) {
    // With no popup open and no field focused, nothing stands before the panel, so a single Enter
    // reaches its own action and enters the game state once.
    GameOver(100, 0, 0, 0);
    EXPECT_TRUE(platform::UISystem::SendPanelKey(*scene, platform::UISystem::PanelKey::Confirm));
    EXPECT_EQ(game->entered, 1);
}
