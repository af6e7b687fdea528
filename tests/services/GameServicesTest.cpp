// The achievements reporter and the local games service behind it.
#include <gtest/gtest.h>

#include "platform/assets/SceneManager.h"

#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/GamesService.h"
#include "profile/ProfileTestSupport.h"
#include "services/GameServices.h"

using game::GameServices;
using platform::GamesService;
using platform::GamesServiceCall;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Built on the profile fixture because the service's file lies in that fixture's temporary
// directory, dir.path. The aliases below give the same fixture two suite names.
class GameServicesFixture : public cwtest::ProfileFixture {
protected:
    // The object is active, so the component wakes inside AddComponent, and a test can read
    // instance() without stepping a frame.
    GameServices* MakeReporter(const char* name = "services") {
        return scene.CreateObject(name)->AddComponent<GameServices>();
    }
    // Counts the requests that reached the service, not the achievements that are unlocked. This
    // is how a test sees that a repeated award is stopped in the reporter.
    std::size_t UnlockCalls(std::string_view id) const {
        std::size_t n = 0;
        for (const auto& c : GamesService::calls()) n += c.kind == GamesServiceCall::Kind::Unlock && c.id == id;
        return n;
    }

    platform::Scene scene;
    platform::HeadlessBackend backend;
};

using GameServicesReporter = GameServicesFixture;
using GameServicesLocalStore = GameServicesFixture;

}  // namespace

// Each operation is called twice through its member pointer. The achievement must be unlocked,
// with a single request sent to the service for the two calls.
TEST_F(GameServicesReporter, EveryOperationUnlocksItsOwnAchievementOnce) {
    struct Row {
        void (GameServices::*op)();
        const char* achievement;
        const char* logLine;  // written on every call, unlocked or not
    };
    const Row rows[] = {
        {&GameServices::Award10000Sprinkles, "Gather10000Sprinkles", nullptr},
        {&GameServices::Award20000Sprinkles, "Gather20000Sprinkles", nullptr},
        {&GameServices::Award50000Sprinkles, "Gather50000Sprinkles", nullptr},
        {&GameServices::Award2000Score, "Score2000Points", nullptr},
        {&GameServices::Award10000Score, "Score10000Points", nullptr},
        {&GameServices::Award20000Score, "Score20000Points", nullptr},
        {&GameServices::AwardRolled1000MetersSingle, "Roll1000MetersSingle", "awarded something, class call succeeded"},
        {&GameServices::AwardRolled5000MetersSingle, "Roll5000MetersSingle", nullptr},
        {&GameServices::AwardRolled10000MetersSingle, "Roll10000MetersSingle", nullptr},
        {&GameServices::AwardRolled20000MetersTotal, "Run20000MetersTotal", nullptr},
        {&GameServices::AwardRolled100000MetersTotal, "Run100000MetersTotal", nullptr},
        {&GameServices::AwardRolled200000MetersTotal, "Run200000MetersTotal", nullptr},
        {&GameServices::Award30Missions, "Complete30Missions", nullptr},
        {&GameServices::Award60Missions, "Complete60Missions", nullptr},
        {&GameServices::Award120Missions, "Complete120Missions", nullptr},
        {&GameServices::Throw60Obstacles, "Throw60Obstacles", nullptr},
        {&GameServices::Throw150Obstacles, "Throw150Obstacles", nullptr},
        {&GameServices::Throw300Obstacles, "Throw300Obstacles", nullptr},
        {&GameServices::AwardFullyUpgradedGadget, "FullyUpgradeGadget", "awarded full gadget"},
        {&GameServices::AwardFullyUpgradedDonut, "FullyUpgradeDonut", "awarded full donut"},
        {&GameServices::AwardFullyUpgradedIcing, "FullyUpgradeIcing", "awarded full icing"},
        {&GameServices::AwardUpgraded10Times, "Upgrade10Times", nullptr},
        {&GameServices::AwardUpgraded25Times, "Upgrade25Times", nullptr},
        {&GameServices::AwardUpgraded50Times, "Upgrade50Times", "awarded 50times"},
    };
    GameServices* reporter = MakeReporter();
    ASSERT_EQ(GameServices::instance(), reporter);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.achievement);
        LogCapture log;
        // Comparing the size before and after shows that an operation adds exactly one
        // achievement. A row that reused another row's id would add none and be caught here.
        const auto unlockedBefore = GamesService::UnlockedAchievements().size();
        (reporter->*row.op)();
        (reporter->*row.op)();
        EXPECT_TRUE(GamesService::IsUnlocked(row.achievement));
        EXPECT_EQ(UnlockCalls(row.achievement), 1u);
        EXPECT_EQ(GamesService::UnlockedAchievements().size(), unlockedBefore + 1);
        if (row.logLine) {
            // The count is two because the line is written on both calls, although only the first
            // one unlocks. Rows with a null line make no claim about the log.
            EXPECT_EQ(log.Count(LogLevel::Info, row.logLine), 2u);
        }
    }
    // The table has 24 rows, so this total also shows that nothing was unlocked before the first
    // row.
    EXPECT_EQ(GamesService::UnlockedAchievements().size(), 24u);
}

TEST_F(GameServicesReporter, ASecondReporterLeavesTheFirstAsInstance) {
    GameServices* first = MakeReporter("first");
    platform::GameObject* secondObject = scene.CreateObject("second");
    secondObject->AddComponent<GameServices>();
    // Checked before any frame runs: the second one must not take over the instance even for the
    // short time that it still exists.
    EXPECT_EQ(GameServices::instance(), first);

    // The reference turns empty when its object is destroyed, where the raw pointer would dangle.
    // It watches the object, so the test shows that the whole object goes and not just the
    // component.
    const platform::Ref<platform::GameObject> second(secondObject);
    backend.Step(scene);
    EXPECT_FALSE(second);
    EXPECT_EQ(GameServices::instance(), first);
    // The survivor is kept through scene loads.
    EXPECT_TRUE(platform::SceneManager::For(scene).IsPersistent(&first->gameObject()));
}

TEST_F(GameServicesReporter, EveryScoreIsSubmittedEvenZero) {
    GameServices* reporter = MakeReporter();
    reporter->SubmitScoreToLeaderboard(0);
    // Exactly one call also means that creating the reporter sends nothing by itself.
    ASSERT_EQ(GamesService::calls().size(), 1u);
    EXPECT_EQ(GamesService::calls()[0].kind, GamesServiceCall::Kind::SubmitScore);
    EXPECT_EQ(GamesService::calls()[0].id, "Leaderboard");
    EXPECT_EQ(GamesService::calls()[0].score, 0);
    // A best score of 0 is a real entry. A leaderboard without scores gives nullopt instead, as
    // the restart test checks for "Other".
    EXPECT_EQ(GamesService::BestScore("Leaderboard"), 0);

    // The largest 32-bit int must pass through unchanged, and the 15 after it is submitted without
    // lowering the best.
    reporter->SubmitScoreToLeaderboard(2147483647);
    reporter->SubmitScoreToLeaderboard(15);
    EXPECT_EQ(GamesService::BestScore("Leaderboard"), 2147483647);
}

TEST_F(GameServicesLocalStore, UnlocksAndScoresOutliveARestart) {
    GamesService::Unlock("Upgrade10Times");
    GamesService::SubmitScore("Leaderboard", 800);
    // The lower score comes last on purpose: after the reload the best must be 800, so the file
    // holds the maximum and not the latest score.
    GamesService::SubmitScore("Leaderboard", 300);
    EXPECT_TRUE(std::filesystem::exists(dir.path / GamesService::k_FileName));

    // Stands in for a restart: what was in memory is gone, so the answers below have to come from
    // the file.
    GamesService::ClearMemory();
    EXPECT_TRUE(GamesService::IsUnlocked("Upgrade10Times"));
    EXPECT_FALSE(GamesService::IsUnlocked("Upgrade25Times"));
    EXPECT_EQ(GamesService::BestScore("Leaderboard"), 800);
    EXPECT_EQ(GamesService::BestScore("Other"), std::nullopt);
}

TEST_F(GameServicesLocalStore, ADamagedFileIsSetAsideAndTheServiceStartsEmpty) {
    // The texts fail at different depths: the first is not JSON, the second has an array at its
    // root, and the third is a valid object whose content is still refused.
    for (const char* text : {"{not json", "[1, 2]", R"({"leaderboards": {"Leaderboard": 5}})"}) {
        SCOPED_TRACE(text);
        // Without this the service would answer from the memory of the previous round and not look
        // at the file written next.
        GamesService::ClearMemory();
        ASSERT_TRUE(platform::Files::WriteAtomic(dir.path / GamesService::k_FileName, std::string_view(text)));
        LogCapture log;
        // This first question makes the service load the file, so the log capture has to exist
        // before it.
        EXPECT_FALSE(GamesService::IsUnlocked("Upgrade10Times"));
        EXPECT_EQ(log.CountContaining("can't be read"), 1u);
        EXPECT_TRUE(std::filesystem::exists(dir.path / (std::string(GamesService::k_FileName) + ".bad")));
        // After a damaged file the service must be able to write again. Clearing the memory
        // afterwards proves that the new unlock reached a readable file.
        GamesService::Unlock("Upgrade10Times");
        GamesService::ClearMemory();
        EXPECT_TRUE(GamesService::IsUnlocked("Upgrade10Times"));
    }
}

TEST_F(GameServicesReporter, TheRunsListNamesEachNewUnlockOnceUntilCleared) {
    GameServices* reporter = MakeReporter();
    // The list is static, so entries from an earlier test could still be in it.
    GameServices::ClearUnlockedThisRun();
    // Unlocking through the service goes round the reporter, so this one isn't listed.
    // Award2000Score then finds it unlocked already and adds nothing either.
    platform::GamesService::Unlock("Score2000Points");  // earned in an earlier session
    reporter->Award2000Score();
    reporter->Award10000Score();
    reporter->Award10000Score();
    reporter->Award30Missions();
    // The order is that of the unlocks, and the repeated Award10000Score appears once.
    EXPECT_EQ(GameServices::unlockedThisRun(), (std::vector<std::string>{"Score10000Points", "Complete30Missions"}));

    // Clearing empties the list but not the achievements. The score award that follows is no
    // longer new, so the list stays empty.
    GameServices::ClearUnlockedThisRun();
    reporter->Award10000Score();
    EXPECT_TRUE(GameServices::unlockedThisRun().empty());
}
