/*
 * Checks how a difficulty choice travels from a table of presets through the selection panel into
 * the profile and the run controller. The fixture puts three presets on an inactive controller,
 * and OpenPanel adds a panel with as many rows as a test asks for, then steps one frame so that it
 * starts. Switching alters the profile in memory and the highlighted row; confirming also saves
 * the choice and sets the controller's multipliers. Calling PlayerData::Create a second time drops
 * what memory holds and shows what reached the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Reflection.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "support/EngineTest.h"
#include "track/CollectibleTypes.h"
#include "track/Difficulty.h"
#include "track/DifficultyEntry.h"
#include "track/SelectDifficulty.h"
#include "track/TrackManager.h"

using platform::GameObject;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Values are percentages passed by position, so two swapped floats would still compile. 100 leaves
// a factor at 1, and a spacing of 150 reaches the controller as 1.5.
game::Difficulty Preset(const char* name, float obstacles, float spacing, float score, float pickUps, float minSpeed,
                        float maxSpeed, float acceleration) {
    return {name, obstacles, spacing, score, pickUps, minSpeed, maxSpeed, acceleration};
}

// The raw pointers refer to objects created in scene, so they must not be used after TearDown
// resets it. Each test gets a new fixture, so a test may change the table without affecting the
// next.
class DifficultyTest : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::RegisterEngineTypes();
        game::RegisterCollectibleTypes();
        scene = std::make_unique<platform::Scene>();
        game::PlayerData::Create();
        GameObject* tmObject = scene->CreateObject("TrackManager");
        tmObject->SetActive(false);  // the run controller only receives the preset here
        tm = tmObject->AddComponent<game::TrackManager>();
        table = scene->CreateObject("Difficulties")->AddComponent<game::Difficulties>();
        // The position in this list is the number the profile stores: 0 Relaxed, 1 Normal, 2
        // Spicy. Relaxed has speeds of 90 but an acceleration of 75, so a test can tell which of
        // them a label shows.
        table->difficulties = {Preset("Relaxed", 75, 150, 80, 125, 90, 90, 75),
                               Preset("Normal", 100, 100, 100, 100, 100, 100, 100),
                               Preset("Spicy", 125, 50, 112.5f, 80, 110, 112.5f, 112.5f)};
        tm->difficulties = table;
    }
    void TearDown() override {
        GameTest::TearDown();
        scene.reset();
    }

    // The panel as the menu's content lays it out: one row per entry, each with two labels and
    // a border; started on the next frame.
    game::SelectDifficulty* OpenPanel(std::size_t rows) {
        panel = scene->CreateObject("DifficultyPanel");
        // Kept inactive while it is wired, so the component can't start before its rows and
        // trackManager are set.
        panel->SetActive(false);
        auto* select = panel->AddComponent<game::SelectDifficulty>();
        select->trackManager = tm;
        // A decoy that the panel must replace with the controller's table when it starts. If it
        // stayed, the panel would hold 1 preset instead of 3.
        select->difficulties = {Preset("Stale", 1, 1, 1, 1, 1, 1, 1)};
        for (std::size_t i = 0; i < rows; ++i) {
            GameObject* row = scene->CreateObject("Row", &panel->transform());
            auto* entry = row->AddComponent<game::DifficultyEntry>();
            auto label = [&](const char* name) {
                return scene->CreateObject(name, &row->transform())->AddComponent<platform::Text>();
            };
            entry->gameChallenges = label("Challenges");
            entry->gameBonuses = label("Bonuses");
            entry->selectedBorder = scene->CreateObject("Border", &row->transform());
            select->difficultyEntries.emplace_back(entry);
        }
        panel->SetActive(true);
        backend.Step(*scene);
        return select;
    }

    static std::vector<bool> Borders(const game::SelectDifficulty& select) {
        std::vector<bool> shown;
        for (const auto& entry : select.difficultyEntries) shown.push_back(entry->selectedBorder->activeSelf());
        return shown;
    }

    cwtest::TempDataDir dir;
    std::unique_ptr<platform::Scene> scene;
    platform::HeadlessBackend backend;
    game::TrackManager* tm = nullptr;
    game::Difficulties* table = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(DifficultyTest, RowsShowEachPresetAndTheNewProfilesPresetIsSelected) {
    game::SelectDifficulty* select = OpenPanel(3);

    ASSERT_EQ(select->difficulties.size(), 3u) << "the panel reads the run controller's table";
    const auto& rows = select->difficultyEntries;
    // Speed shows the acceleration of 75, not the minimum or maximum speed of 90.
    EXPECT_EQ(rows[0]->gameChallenges->text, "Obstacles: 75% \n Speed: 75% \n Score: 80% ");
    // Sprinkles shows the spacing, 150, while Premium and PowerUps both show pickUps, 125.
    EXPECT_EQ(rows[0]->gameBonuses->text, "Sprinkles: 150% \n Premium: 125% \n PowerUps: 125%");
    EXPECT_EQ(rows[1]->gameChallenges->text, "Obstacles: 100% \n Speed: 100% \n Score: 100% ");
    EXPECT_EQ(rows[2]->gameChallenges->text, "Obstacles: 125% \n Speed: 112.5% \n Score: 112.5% ");
    EXPECT_EQ(rows[2]->gameBonuses->text, "Sprinkles: 50% \n Premium: 80% \n PowerUps: 80%");
    EXPECT_EQ(game::PlayerData::instance()->difficulty, 1);
    EXPECT_EQ(Borders(*select), (std::vector<bool>{false, true, false}));
}

TEST_F(DifficultyTest, SelectingWithoutConfirmingChangesTheProfileInMemoryOnly) {
    game::SelectDifficulty* select = OpenPanel(3);
    // As a row's button does it.
    ASSERT_TRUE(platform::TypeRegistry::Invoke(*select, "SwitchDifficulty", 2));

    EXPECT_EQ(game::PlayerData::instance()->difficulty, 2);
    EXPECT_EQ(Borders(*select), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(game::PlayerData::instance()->hasChosenDifficulty);
    // A run start applies what memory holds, confirmed or not.
    tm->GrabDifficultyValues(game::PlayerData::instance()->difficulty);
    // Spicy has a spacing of 50, and 50 / 100 = 0.5.
    EXPECT_FLOAT_EQ(tm->diffSpawnDist, 0.5f);

    game::PlayerData::Create();  // reads the file again
    EXPECT_EQ(game::PlayerData::instance()->difficulty, 1) << "the file keeps the old choice until a save";
}

TEST_F(DifficultyTest, ConfirmingHidesThePanelAppliesThePresetAndSavesTheChoice) {
    game::SelectDifficulty* select = OpenPanel(3);
    // Preset 0 differs from the 1 a new profile starts with, so reading 0 back at the end proves a
    // save and not a default.
    select->SwitchDifficulty(0);
    ASSERT_TRUE(platform::TypeRegistry::Invoke(*select, "ConfirmDifficulty"));

    EXPECT_FALSE(panel->activeSelf());
    // These are Relaxed's percentages over 100: obstacles 75, spacing 150, score 80, pickUps 125,
    // acceleration 75.
    EXPECT_FLOAT_EQ(tm->diffObsSpawnMult, 0.75f);
    EXPECT_FLOAT_EQ(tm->diffSpawnDist, 1.5f);
    EXPECT_FLOAT_EQ(tm->diffscoreMult, 0.8f);
    EXPECT_FLOAT_EQ(tm->diffpickUpsSpawnMult, 1.25f);
    EXPECT_FLOAT_EQ(tm->diffSpeedIncrMult, 0.75f);
    game::PlayerData::Create();
    EXPECT_EQ(game::PlayerData::instance()->difficulty, 0);
    EXPECT_TRUE(game::PlayerData::instance()->hasChosenDifficulty);
}

TEST_F(DifficultyTest, APresetPastTheTableAndAShortTableAreRefusedWithAWarning) {
    // Has to come before OpenPanel, because the panel compares its rows with the presets as it
    // starts. Without Spicy, 0 and 1 are the valid choices.
    table->difficulties.pop_back();
    LogCapture log;
    game::SelectDifficulty* select = OpenPanel(3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The difficulty panel has 3 rows for 2 presets."));
    EXPECT_TRUE(select->difficultyEntries[2]->gameChallenges->text.empty());

    // With two presets left, 2 is the first index past the end and -1 lies just below the start,
    // so both bounds are tested.
    select->SwitchDifficulty(2);
    select->SwitchDifficulty(-1);
    EXPECT_EQ(log.CountContaining("There is no difficulty preset"), 2u);
    EXPECT_EQ(game::PlayerData::instance()->difficulty, 1);
}

}  // namespace
