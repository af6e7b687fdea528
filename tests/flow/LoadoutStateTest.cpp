// The menu on the shipped game scene: it opens with the donut on its pedestal and "Roll!" once
// everything is shown, its selectors cycle and wrap, a family change takes the icing off, the
// power-up stock is spent and saved when a run starts, no donut means no run, fast arrow presses
// end on the last choice, and the popups come when they are due.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "app/ShowcaseScene.h"
#include "character/Character.h"
#include "character/CharacterInputController.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/LoadoutState.h"
#include "meta/AvaiableDonutsCountdown.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "powerups/Consumable.h"
#include "profile/PlayerData.h"
#include "services/DataDeleteConfirmation.h"
#include "services/SettingPopup.h"
#include "support/EngineTest.h"
#include "track/SelectDifficulty.h"
#include "track/TrackManager.h"

using game::ConsumableType;
using game::LoadoutState;
using game::PlayerData;
using platform::HeadlessBackend;

namespace {

// Drives the real menu of the loaded game scene without a window: a test opens the scene, calls
// the menu's own methods, steps frames, then reads the result back from the profile, the widgets
// and the state on top of the manager. Open has to come first, since the manager and menu pointers
// are null until it has run.
class LoadoutFixture : public cwtest::GameSceneTest {
protected:
    // A profile past the menu's tutorials, changed by `setup` and saved, then the game scene.
    void Open(const std::function<void(PlayerData&)>& setup = {}) {
        PlayerData::Create();
        PlayerData& p = *PlayerData::instance();
        p.tutorialStep1Done = p.tutorialStep2Done = p.tutorialStep3Done = true;
        p.hasChosenDifficulty = true;
        p.loggedToday = true;
        // Runs after the defaults above, so a test can overrule them, as the difficulty test does
        // by setting hasChosenDifficulty back to false.
        if (setup) setup(p);
        // Saved before the scene loads, so the file and the profile in memory agree when the menu
        // starts.
        ASSERT_TRUE(p.Save());
        std::string error;
        ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "main", error)) << error;
        manager = game::GameManager::instance();
        ASSERT_NE(manager, nullptr);
        menu = dynamic_cast<LoadoutState*>(manager->FindState(LoadoutState::k_Name));
        ASSERT_NE(menu, nullptr);
        // The button becomes ready over several frames, so this polls for up to 300 of them
        // instead of assuming a fixed delay.
        ASSERT_TRUE(StepUntil([&] { return menu->runButtonReady(); }, 300)) << "the menu never became ready";
        Step(2);
    }
    void Step(int frames = 1) { backend.Step(*scene, frames); }
    bool StepUntil(const std::function<bool()>& done, int frames) { return backend.StepUntil(*scene, done, frames); }
    // Looked up at each call rather than kept, because tests drop and recreate the instance.
    PlayerData& profile() const { return *PlayerData::instance(); }
    // An unassigned reference gives a readable mismatch in the failure text instead of a null
    // dereference.
    std::string Label(const platform::Ref<platform::Text>& text) const { return text ? text->text : "<unset>"; }
    std::string RunLabel() const {
        const auto* label = menu->runButton->gameObject().GetComponentInChildren<platform::Text>(true);
        return label ? label->text : "<none>";
    }
    // The menu's shown model has settled on the profile's character.
    bool ShowsSelected() const {
        // The name alone is not enough: a load still pending could yet change the model.
        // usedCharacter is an index into the profile's characters and must be in range here.
        const game::Character* c = menu->shownCharacter();
        return c && !menu->isLoadingCharacter() &&
               c->characterName == profile().characters[static_cast<std::size_t>(profile().usedCharacter)];
    }

    HeadlessBackend backend;
    // Both pointers only observe objects that belong to the scene; Open fills them in.
    game::GameManager* manager = nullptr;
    LoadoutState* menu = nullptr;
};

TEST_F(LoadoutFixture, OpensOnTheDonutWithRollUsable) {
    Open();
    EXPECT_EQ(manager->topState(), menu);
    EXPECT_EQ(RunLabel(), "Roll!");
    EXPECT_TRUE(menu->runButton->IsInteractable());
    ASSERT_NE(menu->shownCharacter(), nullptr);
    EXPECT_EQ(Label(menu->charNameDisplay), "Donut");
    EXPECT_TRUE(menu->shownCharacter()->transform().IsChildOf(menu->charPosition->transform()));
    EXPECT_NE(menu->shownThemeBackground(), nullptr);
    EXPECT_NE(menu->shownDecoration(), nullptr);
    EXPECT_EQ(Label(menu->themeNameDisplay), "House");
    EXPECT_TRUE(menu->inventoryCanvas->activeSelf());
    // One character and one theme owned: nothing to cycle.
    EXPECT_FALSE(menu->charSelect->activeSelf());
    EXPECT_FALSE(menu->themeSelect->activeSelf());
}

// Three characters make both wraps visible: from index 0 a step back lands on 2, and a step
// forward from 2 lands on 0.
TEST_F(LoadoutFixture, CharacterArrowsWrapAndFastPressesEndOnTheLastChoice) {
    Open([](PlayerData& p) { p.characters = {"Donut", "Cruller", "Mochi"}; });
    EXPECT_TRUE(menu->charSelect->activeSelf());
    const struct {
        int dir;
        int expected;
    } steps[] = {{-1, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 0}};
    for (const auto& s : steps) {
        menu->ChangeCharacter(s.dir);
        // Checked before any frame is stepped: the choice is written to the profile at once, while
        // the model follows in later frames.
        EXPECT_EQ(profile().usedCharacter, s.expected);
        ASSERT_TRUE(StepUntil([&] { return ShowsSelected(); }, 120));
    }
    // Two presses in one frame, while the first model is still loading.
    menu->ChangeCharacter(1);
    // The loop left index 0 selected, so the two presses go 0 to 1 to 2 and Mochi must win over
    // the Cruller requested first.
    menu->ChangeCharacter(1);
    ASSERT_TRUE(StepUntil([&] { return ShowsSelected(); }, 120));
    EXPECT_EQ(profile().usedCharacter, 2);
    EXPECT_EQ(Label(menu->charNameDisplay), "Mochi");
    // Gives an overtaken load ten more frames in which to arrive.
    Step(10);
    EXPECT_TRUE(ShowsSelected()) << "a late load replaced the last choice";
}

TEST_F(LoadoutFixture, IcingsCycleThroughNoneAndAFamilyChangeTakesTheIcingOff) {
    Open([](PlayerData& p) {
        p.characters = {"Donut", "Mochi"};
        p.characterAccessories = {"DforDonut:Icing Chocolate", "DforDonut:Icing Strawberry"};
    });
    // Both icings belong to the donut, the character selected at index 0.
    ASSERT_EQ(menu->ownedAccessories().size(), 2u);
    EXPECT_TRUE(menu->accessoriesSelector->activeSelf());
    const std::vector<int>& owned = menu->ownedAccessories();
    // None, first, second, none; backwards from none to the second.
    const int forward[] = {owned[0], owned[1], -1};
    // The entries of owned are the accessory values the profile stores, not positions in the list;
    // -1 stands for no icing.
    for (int expected : forward) {
        menu->ChangeAccessory(1);
        EXPECT_EQ(profile().usedAccessory, expected);
    }
    menu->ChangeAccessory(-1);
    EXPECT_EQ(profile().usedAccessory, owned[1]);
    EXPECT_NE(Label(menu->accesoryNameDisplay), "None");

    menu->ChangeCharacter(1);  // to the Mochi: another family
    // The icing is gone as soon as the character changes, before the new model has been waited
    // for.
    EXPECT_EQ(profile().usedAccessory, -1);
    ASSERT_TRUE(StepUntil([&] { return ShowsSelected(); }, 120));
    EXPECT_TRUE(menu->ownedAccessories().empty());
    EXPECT_FALSE(menu->accessoriesSelector->activeSelf());
    EXPECT_EQ(Label(menu->accesoryNameDisplay), "None");
}

// The selector is walked in both directions around the single usable power-up, then a run is
// started with it equipped.
TEST_F(LoadoutFixture, PowerupSelectorSkipsEmptyStockAndARunSpendsTheEquippedOne) {
    Open([](PlayerData& p) {
        // The magnet has an entry with a count of zero, so the first step forward from none must
        // pass over it and land on the invincibility.
        p.consumables = {{ConsumableType::COIN_MAG, 0}, {ConsumableType::INVINCIBILITY, 2}};
    });
    EXPECT_TRUE(menu->powerupSelect->activeSelf());
    menu->ChangeConsumable(1);
    EXPECT_EQ(menu->powerupToUse(), ConsumableType::INVINCIBILITY);
    EXPECT_EQ(Label(menu->powerupCount), "2");
    menu->ChangeConsumable(1);
    EXPECT_EQ(menu->powerupToUse(), ConsumableType::NONE);
    menu->ChangeConsumable(-1);
    EXPECT_EQ(menu->powerupToUse(), ConsumableType::INVINCIBILITY);

    ASSERT_TRUE(menu->StartGame());
    // The new state is looked for one frame after StartGame has accepted the run.
    Step();
    EXPECT_EQ(manager->topState()->GetName(), "Game");
    // Two in stock, one handed to the controller's inventory, one left.
    EXPECT_EQ(profile().consumables[ConsumableType::INVINCIBILITY], 1);
    const game::CharacterInputController* controller = game::TrackManager::instance()->characterController.get();
    ASSERT_NE(controller->inventory.get(), nullptr);
    EXPECT_EQ(controller->inventory->GetConsumableType(), ConsumableType::INVINCIBILITY);
    // Spent in the file too, not only in memory.
    PlayerData::ResetInstanceForTests();
    // With the instance dropped, Create has to read the file again, so the count below is the
    // saved one.
    PlayerData::Create();
    EXPECT_EQ(PlayerData::instance()->consumables[ConsumableType::INVINCIBILITY], 1);
}

TEST_F(LoadoutFixture, WithNoStockTheSelectorIsHiddenAndComesBackToNone) {
    Open([](PlayerData& p) { p.consumables.clear(); });
    EXPECT_FALSE(menu->powerupSelect->activeSelf());
    menu->ChangeConsumable(1);
    EXPECT_EQ(menu->powerupToUse(), ConsumableType::NONE);
    // Index 0 is the "none" slot, so stepping an empty selector stays there.
    EXPECT_EQ(menu->usedPowerupIndex(), 0);
}

TEST_F(LoadoutFixture, NoDonutNoRun) {
    Open([](PlayerData& p) { p.avaiableDonuts = 0; });
    game::AvaiableDonutsCountdown* energy = game::AvaiableDonutsCountdown::instance();
    ASSERT_NE(energy, nullptr);
    Step(2);
    EXPECT_EQ(energy->avaiableDonuts(), 0);
    EXPECT_FALSE(menu->runButton->IsInteractable());
    // The refusal comes from StartGame itself as well as from the disabled button, so calling it
    // directly starts nothing either.
    EXPECT_FALSE(menu->StartGame());
    Step();
    EXPECT_EQ(manager->topState(), menu);

    // The video donut unblocks the button.
    energy->AddDonut();
    // The count goes from 0 to 1 here, and the run started below spends it, which is why the last
    // check expects 0 again.
    Step(2);
    EXPECT_TRUE(menu->runButton->IsInteractable());
    ASSERT_TRUE(menu->StartGame());
    Step();
    EXPECT_EQ(manager->topState()->GetName(), "Game");
    EXPECT_EQ(energy->avaiableDonuts(), 0);
}

// At most one blocker shows at a time, the one for the first step not yet done; with all three
// done none shows.
TEST_F(LoadoutFixture, TutorialOverlaysFollowTheProfile) {
    const struct {
        bool t1, t2, t3;
        bool blocker1, blocker2, blocker3;
    } cases[] = {
        {false, false, false, true, false, false},
        {true, false, false, false, true, false},
        {true, true, false, false, false, true},
        {true, true, true, false, false, false},
    };
    Open();
    for (const auto& c : cases) {
        // Only the profile in memory is changed; SetTutorialOverlays is then called by hand to
        // apply it, with no frame stepped.
        profile().tutorialStep1Done = c.t1;
        profile().tutorialStep2Done = c.t2;
        profile().tutorialStep3Done = c.t3;
        menu->SetTutorialOverlays();
        EXPECT_EQ(menu->tutorialBlocker->activeSelf(), c.blocker1);
        EXPECT_EQ(menu->tutorial2Blocker->activeSelf(), c.blocker2);
        EXPECT_EQ(menu->tutorial3Blocker->activeSelf(), c.blocker3);
    }
}

TEST_F(LoadoutFixture, TheRatingPopupNeverComesAtRankFourOrBelow) {
    Open([](PlayerData& p) { p.rank = 4; });
    // One call that opens nothing would prove little, so the rank limit is tried 200 times.
    for (int i = 0; i < 200; ++i) menu->OpenRateUsPopup();
    EXPECT_FALSE(menu->rateUsPopUp->activeSelf());
    profile().rank = 5;
    // A single call need not open the popup even at rank 5, so this repeats until it shows, with
    // 200 calls as the bound.
    for (int i = 0; i < 200 && !menu->rateUsPopUp->activeSelf(); ++i) menu->OpenRateUsPopup();
    EXPECT_TRUE(menu->rateUsPopUp->activeSelf());
}

TEST_F(LoadoutFixture, TheDifficultyPanelComesAfterTheThirdTutorialUntilChosen) {
    // The fixture's three finished tutorials stay as they are, leaving the unchosen difficulty as
    // the one thing outstanding.
    Open([](PlayerData& p) { p.hasChosenDifficulty = false; });
    ASSERT_NE(menu->selectDifficulty.get(), nullptr);
    EXPECT_TRUE(menu->selectDifficulty->gameObject().activeSelf());
}

TEST_F(LoadoutFixture, ARunEndsBackOnTheMenuWithTheDonutShown) {
    Open();
    ASSERT_TRUE(menu->StartGame());
    auto* game = dynamic_cast<game::GameState*>(manager->FindState("Game"));
    // Quitting waits until the track is moving, so the return to the menu is tested from a run
    // truly under way.
    ASSERT_TRUE(StepUntil([&] { return game::TrackManager::instance()->isMoving(); }, 300));
    EXPECT_FALSE(menu->inventoryCanvas->activeSelf());
    game->QuitToLoadout();
    // Being on top is not enough, the menu must also have its button ready again; the model is
    // waited for separately below.
    ASSERT_TRUE(StepUntil([&] { return manager->topState() == menu && menu->runButtonReady(); }, 300));
    ASSERT_TRUE(StepUntil([&] { return ShowsSelected(); }, 120));
    EXPECT_TRUE(menu->inventoryCanvas->activeSelf());
}

TEST_F(LoadoutFixture, ErasingTheDataFromTheSettingsLeavesANewProfileOnARefreshedMenu) {
    Open([](PlayerData& p) {
        p.coins = 900;
        p.characters = {"Donut", "Mochi"};
        p.usedCharacter = 1;
        p.consumables = {{ConsumableType::COIN_MAG, 2}};
    });
    ASSERT_TRUE(ShowsSelected());
    // Equips the magnet first, so that the later check for NONE shows the erase resetting the
    // menu's choice too.
    menu->ChangeConsumable(1);
    ASSERT_EQ(menu->powerupToUse(), ConsumableType::COIN_MAG);
    // The path is resolved from the canvas's parent, so moving Settings or the canvas in the scene
    // hierarchy breaks this lookup.
    platform::Transform* settings = menu->inventoryCanvas->transform().parent()->Find("Settings/State");
    ASSERT_NE(settings, nullptr);
    auto* popup = settings->gameObject().GetComponent<game::SettingPopup>();
    ASSERT_NE(popup, nullptr);
    popup->Open();
    popup->DeleteData();
    ASSERT_NE(popup->confirmationPopup.get(), nullptr);
    popup->confirmationPopup->Confirm();

    // Profile and equipped power-up are checked without stepping a frame; only the model and
    // labels get time to catch up.
    EXPECT_EQ(profile().coins, 0);
    EXPECT_EQ(profile().characters, std::vector<std::string>{"Donut"});
    EXPECT_EQ(menu->powerupToUse(), ConsumableType::NONE);
    ASSERT_TRUE(StepUntil([&] { return ShowsSelected(); }, 120));
    EXPECT_EQ(Label(menu->charNameDisplay), "Donut");
    EXPECT_EQ(Label(menu->coinText), "0");
    EXPECT_FALSE(menu->powerupSelect->activeSelf());
    // The new profile is the file's too.
    PlayerData::ResetInstanceForTests();
    PlayerData::Create();
    EXPECT_EQ(PlayerData::instance()->coins, 0);
}

// A game killed right after its run started keeps the donut it spent: the start writes the count.
TEST_F(LoadoutFixture, KilledRightAfterARunStartsTheDonutStaysSpent) {
    Open();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child gets its own copy of the scene and profile but shares the file system, so the save
    // file is the only way its spent donut can reach the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        const bool started = menu->StartGame();
        backend.Step(*scene, 1);
        const char byte = started ? 'y' : 'n';
        // _exit skips the exit handlers and stream flushing inherited from the test process.
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        // Never returns, so the child cannot run on into the parent's checks.
        for (;;) backend.Step(*scene, 1);  // rolling on until the kill
    }
    // With the parent's write end closed, a child that dies before reporting makes the read return
    // 0 instead of blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so the child gets no chance to save on its way out.
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child, so it is certainly gone before the file is read.
    waitpid(child, &status, 0);
    ASSERT_EQ(byte, 'y');
    // Confirms that the signal ended it and not an exit of its own.
    ASSERT_TRUE(WIFSIGNALED(status));

    PlayerData::ResetInstanceForTests();
    // The parent's profile never saw the run, so it is dropped and read back from the file; one
    // donut of a full stock must be missing.
    PlayerData::Create();
    EXPECT_EQ(PlayerData::instance()->avaiableDonuts, game::AvaiableDonutsCountdown::k_MaxDonuts - 1);
}

}  // namespace
