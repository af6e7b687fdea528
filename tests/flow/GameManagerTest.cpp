/*
 * Drives the state manager through enabling, switching, pushing, popping and quitting, and checks
 * its stack and the calls its states receive. The fixture builds the manager on an inactive
 * object; a test adds its states and then activates the object, which registers them, loads the
 * profile and the catalogue, and enters the first state. Recording states write to one shared
 * journal, and each line holds the call, its argument and the top of the stack at that moment.
 * Comparing the journal with a list of strings therefore checks call order and stack timing
 * together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "character/CharacterDatabase.h"
#include "character/ThemeDatabase.h"
#include "flow/AState.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/TutorialState.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/Analytics.h"
#include "powerups/Consumable.h"
#include "powerups/ConsumableDatabase.h"
#include "profile/PlayerData.h"
#include "support/EngineTest.h"

using namespace platform;
using game::AState;
using game::GameManager;

namespace {

// Shared by reference among the recording states of a test, so calls on different states keep
// their order relative to each other.
struct Journal {
    std::vector<std::string> lines;
};

// Writes every Enter and Exit with its argument and what the manager reports on top meanwhile.
class RecordingState : public AState {
public:
    RecordingState(std::string name, Journal& journal) : m_Name(std::move(name)), m_Journal(journal) {}

    void Enter(AState* from) override { Record("Enter", from); }
    void Exit(AState* to) override { Record("Exit", to); }
    // Kept out of the journal, so stepping frames leaves the expected lines alone.
    void Tick() override { ++ticks; }
    std::string GetName() const override { return m_Name; }

    int ticks = 0;

private:
    void Record(const char* what, AState* other) {
        // The top is read during the call, not after it; this is how the tests see whether the
        // stack has changed yet. No manager, or an empty stack, is written as "none".
        const AState* top = manager ? manager->topState() : nullptr;
        m_Journal.lines.push_back(m_Name + "." + what + "(" + (other ? other->GetName() : "none") + ") top=" +
                                  (top ? top->GetName() : "none"));
    }
    std::string m_Name;
    Journal& m_Journal;
};

class MagnetTemplate : public game::Consumable {
public:
    ConsumableType GetConsumableType() const override { return ConsumableType::COIN_MAG; }
    std::string GetConsumableName() const override { return "Magnet"; }
};

class GameManagerFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();

        // Filled before any test enables the manager, because enabling is what makes the catalogue
        // available to lookups by type.
        catalogue.consumbales.emplace_back(scene.CreateObject("Magnet")->AddComponent<MagnetTemplate>());
        // Configured while inactive: enabling is the entry point under test.
        managerObject = scene.CreateObject("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        manager->m_ConsumableDatabase = &catalogue;
    }

    // States are listed in call order, and the first one listed is the one entered on enabling.
    // One added later is picked up at the next enabling.
    template <class T, class... Args>
    T* AddState(const std::string& objectName, Args&&... args) {
        T* state = scene.CreateObject(objectName)->AddComponent<T>(std::forward<Args>(args)...);
        manager->states.emplace_back(state);
        return state;
    }
    // The name goes in twice: once for the scene object and once for the state's own GetName,
    // which is the name the manager looks up.
    RecordingState* AddRecording(const std::string& name) { return AddState<RecordingState>(name, name, journal); }
    void Enable() { managerObject->SetActive(true); }
    void Reenable() {
        managerObject->SetActive(false);
        managerObject->SetActive(true);
    }
    // Reads force_exit with true as the fallback, so an event without that field fails a caller
    // that expects false. A missing event records a failure and returns false instead of
    // dereferencing null.
    bool ForceExitReported() {
        scene.SendApplicationQuit();
        const AnalyticsEvent* quit = Analytics::Last("user_end_session");
        EXPECT_NE(quit, nullptr);
        return quit && quit->GetBool("force_exit", true);
    }
    // The data folder is the fixture's own fresh one.
    std::filesystem::path SavePath() const { return Files::DataDir() / game::PlayerData::k_SaveFileName; }

    // Declared before the scene and so destroyed after it: the recording states hold a reference
    // to this journal.
    Journal journal;
    game::ConsumableDatabase catalogue;  // outlives the scene that holds its templates
    Scene scene;
    HeadlessBackend backend;
    GameObject* managerObject = nullptr;
    GameManager* manager = nullptr;
};

}  // namespace

TEST_F(GameManagerFixture, EnablingLoadsProfileAndCatalogueThenEntersFirstStateOnly) {
    RecordingState* loadout = AddRecording("Loadout");
    RecordingState* over = AddRecording("GameOver");
    // The component already exists here, so the instance is published by enabling and not by
    // construction.
    EXPECT_EQ(GameManager::instance(), nullptr);

    Enable();

    ASSERT_NE(game::PlayerData::instance(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_NE(game::ConsumableDatabase::GetConsumbale(game::Consumable::ConsumableType::COIN_MAG), nullptr);
    EXPECT_EQ(GameManager::instance(), manager);
    EXPECT_EQ(loadout->manager, manager);
    EXPECT_EQ(over->manager, manager);
    EXPECT_EQ(manager->FindState("GameOver"), over);
    // The top is still "none" inside the first Enter, because the state goes on the stack only
    // after that call.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Loadout.Enter(none) top=none"}));
    EXPECT_EQ(manager->topState(), loadout);
    EXPECT_EQ(manager->stackDepth(), 1u);

    // Only the top is ticked: three frames give Loadout 3 ticks and GameOver 0, although both are
    // registered.
    backend.Step(scene, 3);
    EXPECT_EQ(loadout->ticks, 3);
    EXPECT_EQ(over->ticks, 0);
}

TEST_F(GameManagerFixture, SwitchRunsOldExitThenNewEnterBeforeTheStackChanges) {
    RecordingState* loadout = AddRecording("Loadout");
    RecordingState* over = AddRecording("GameOver");
    Enable();
    // Drops the Enter logged by enabling, so the journal holds the switch alone.
    journal.lines.clear();

    manager->SwitchState("GameOver");

    // Both calls see Loadout on top. A state that asks for the top inside its Enter therefore gets
    // its predecessor, not itself.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Loadout.Exit(GameOver) top=Loadout",
                                                       "GameOver.Enter(Loadout) top=Loadout"}));
    EXPECT_EQ(manager->topState(), over);
    EXPECT_EQ(manager->stackDepth(), 1u);
    backend.Step(scene, 2);
    EXPECT_EQ(over->ticks, 2);
    EXPECT_EQ(loadout->ticks, 0);
}

TEST_F(GameManagerFixture, SwitchingToTheStateOnTopExitsAndReentersItself) {
    RecordingState* loadout = AddRecording("Loadout");
    Enable();
    journal.lines.clear();

    manager->SwitchState("Loadout");

    // A switch to the current state is not skipped: it gets Exit and then Enter, each with itself
    // as the argument, so a state must cope with being entered right after its own exit.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Loadout.Exit(Loadout) top=Loadout",
                                                       "Loadout.Enter(Loadout) top=Loadout"}));
    EXPECT_EQ(manager->topState(), loadout);
    EXPECT_EQ(manager->stackDepth(), 1u);
}

TEST_F(GameManagerFixture, UnknownNameLogsErrorAndLeavesCurrentStateRunning) {
    RecordingState* loadout = AddRecording("Loadout");
    Enable();
    journal.lines.clear();
    LogCapture log;

    // The name is looked up before anything is told to exit, so a failed switch or push leaves the
    // journal empty and the old state still ticking.
    manager->SwitchState("Shop");
    manager->PushState("Fryer");

    EXPECT_EQ(log.Count(LogLevel::Error, "Can't find the state named Shop"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "Can't find the state named Fryer"), 1u);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(manager->topState(), loadout);
    EXPECT_EQ(manager->stackDepth(), 1u);
    backend.Step(scene);
    EXPECT_EQ(loadout->ticks, 1);
}

TEST_F(GameManagerFixture, PushThenPopReturnsToTheStateBelowAndALastStateCannotBePopped) {
    RecordingState* loadout = AddRecording("Loadout");
    RecordingState* over = AddRecording("GameOver");
    Enable();
    journal.lines.clear();

    manager->PushState("GameOver");
    EXPECT_EQ(manager->stackDepth(), 2u);
    EXPECT_EQ(manager->topState(), over);
    manager->PopState();

    // Every line shows the top from before the change: the push still reports Loadout, and the pop
    // reports GameOver until Loadout has been entered again. The state below gets a full Exit when
    // covered and a full Enter when uncovered.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Loadout.Exit(GameOver) top=Loadout",
                                                       "GameOver.Enter(Loadout) top=Loadout",
                                                       "GameOver.Exit(Loadout) top=GameOver",
                                                       "Loadout.Enter(GameOver) top=GameOver"}));
    EXPECT_EQ(manager->topState(), loadout);
    EXPECT_EQ(manager->stackDepth(), 1u);

    journal.lines.clear();
    LogCapture log;
    // At depth 1 the pop is refused with an error, and the remaining state receives no Exit.
    manager->PopState();
    EXPECT_EQ(log.Count(LogLevel::Error, "Can't pop states, only one in stack."), 1u);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(manager->topState(), loadout);
}

TEST_F(GameManagerFixture, EmptyStateListStillLoadsEverythingButEntersNothing) {
    Enable();

    EXPECT_NE(game::PlayerData::instance(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_NE(game::ConsumableDatabase::consumablesDict(), nullptr);
    EXPECT_EQ(GameManager::instance(), manager);
    EXPECT_EQ(manager->topState(), nullptr);
    // Frames must also pass harmlessly with an empty stack, where there is no top to tick.
    backend.Step(scene, 3);
    EXPECT_EQ(manager->stackDepth(), 0u);
    // A quit without a top state still sends its event, marked as not forced.
    EXPECT_FALSE(ForceExitReported());
}

TEST_F(GameManagerFixture, ReenablingRereadsProfileAndEntersFirstStateWithoutExitingTheOldTop) {
    AddRecording("Loadout");
    AddRecording("GameOver");
    Enable();
    manager->SwitchState("GameOver");

    // The file says 77 sprinkles; memory says otherwise until the profile is read again.
    game::PlayerData& profile = *game::PlayerData::instance();
    profile.coins = 77;
    ASSERT_TRUE(profile.Save());
    profile.coins = 3;
    RecordingState* added = AddRecording("Fryer");
    journal.lines.clear();

    Reenable();

    // Asked for through instance() again, since enabling reads the profile anew. 77 comes from the
    // file; 3 would mean the value in memory had survived.
    EXPECT_EQ(game::PlayerData::instance()->coins, 77);
    // GameOver was on top but gets no Exit, and Loadout is entered with an empty stack: enabling
    // drops the old stack instead of unwinding it.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Loadout.Enter(none) top=none"}));
    EXPECT_EQ(manager->topState()->GetName(), "Loadout");
    EXPECT_EQ(manager->stackDepth(), 1u);
    EXPECT_EQ(manager->FindState("Fryer"), added);
}

TEST_F(GameManagerFixture, TwoStatesWithOneNameStopRegistrationAndEnterNothing) {
    RecordingState* first = AddRecording("Loadout");
    AddRecording("Loadout");
    AddRecording("GameOver");
    LogCapture log;

    Enable();

    EXPECT_EQ(log.CountContaining("Two states are named \"Loadout\""), 1u);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(manager->topState(), nullptr);
    // The first of the two keeps the name. Registration stops at the duplicate, so GameOver,
    // listed after it, can't be found either.
    EXPECT_EQ(manager->FindState("Loadout"), first);
    EXPECT_EQ(manager->FindState("GameOver"), nullptr);

    // A switch with nothing on the stack enters the state rather than exiting a missing one.
    manager->SwitchState("Loadout");
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Loadout.Enter(none) top=none"}));
    EXPECT_EQ(manager->stackDepth(), 1u);
}

TEST_F(GameManagerFixture, QuitReportsForcedExitOnlyDuringARealRun) {
    struct Case {
        const char* target;
        bool tutorial;
        bool forceExit;
    };
    const Case cases[] = {
        {"Loadout", false, false},
        {"GameOver", false, false},
        {"Game", false, true},
        {"Game", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.tutorial ? " (tutorial)" : ""));
        // Each case gets its own scene and manager; the fixture's manager stays inactive
        // throughout this test.
        Scene local;
        GameObject* object = local.CreateObject("GameManager");
        object->SetActive(false);
        auto* m = object->AddComponent<GameManager>();
        m->m_ConsumableDatabase = &catalogue;
        m->states.emplace_back(local.CreateObject("Loadout")->AddComponent<RecordingState>("Loadout", journal));
        m->states.emplace_back(local.CreateObject("GameOver")->AddComponent<RecordingState>("GameOver", journal));
        // The tutorial state takes the place of the game state and does not stand beside it: both
        // go by the name "Game", and two states with one name would stop registration.
        if (c.tutorial)
            m->states.emplace_back(local.CreateObject("Tutorial")->AddComponent<game::TutorialState>());
        else
            m->states.emplace_back(local.CreateObject("Game")->AddComponent<game::GameState>());
        object->SetActive(true);
        backend.Step(local, 10);
        m->SwitchState(c.target);
        ASSERT_EQ(m->topState()->GetName(), c.target);

        // Empties the recorded events so that Last can't return one from an earlier case.
        Analytics::ClearMemory();
        // The timer is wall seconds since start, whatever the ten frames above add up to.
        Time::SetRealtimeOverride([] { return 754.25; });
        local.SendApplicationQuit();
        const AnalyticsEvent* quit = Analytics::Last("user_end_session");
        ASSERT_NE(quit, nullptr);
        // The fallback is the opposite of the expected value, so a missing field fails in every
        // case: where false is expected, it would read as true.
        EXPECT_EQ(quit->GetBool("force_exit", !c.forceExit), c.forceExit);
        EXPECT_NEAR(quit->GetNumber("timer", -1), 754.25, 1e-3);
        // Puts the clock back before the next case steps its own frames.
        Time::Reset();
    }
}
