// Profile operations: power-up stock, data reset, high scores, missions and upgrade levels.
#include <gtest/gtest.h>

#include "profile/MissionBase.h"
#include "flow/GameTypes.h"
#include "missions/MissionFactory.h"
#include "missions/PickupCoinMission.h"
#include "missions/SlidingMission.h"
#include "platform/Scene.h"
#include "platform/services/Analytics.h"
#include "platform/services/GamesService.h"
#include "profile/ProfileTestSupport.h"
#include "services/GameServices.h"

using game::MissionBase;
using game::PlayerData;
using platform::LogCapture;
using platform::LogLevel;
using Type = game::ConsumableType;

namespace {

using ProfileOps = cwtest::ProfileFixture;
using ProfileHighscores = cwtest::ProfileFixture;
using ProfileMissions = cwtest::ProfileFixture;

// Goes through the same factory as the game, so the mission kinds must be registered, but it needs
// no created profile. The values set afterwards replace whatever the factory chose, so a test
// decides how far along the mission is and what it pays.
std::shared_ptr<MissionBase> MakeMission(MissionBase::MissionType type, float progress, float max, int reward) {
    auto m = MissionBase::GetNewMissionFromType(type);
    m->progress = progress;
    m->max = max;
    m->reward = reward;
    return m;
}

// The consumables count is the int32 right after the version and the coins.
std::int32_t SavedConsumableCount(const std::filesystem::path& file) {
    const auto bytes = cwtest::ReadFile(file);
    // Bytes 0-3 are the version and 4-7 the coins, so the count sits at 8-11, low byte first: 02
    // 00 00 00 reads as 2. at() throws on a file shorter than 12 bytes, which fails the test
    // instead of reading past the end.
    return static_cast<std::int32_t>(bytes.at(8) | bytes.at(9) << 8 | bytes.at(10) << 16 | bytes.at(11) << 24);
}

}  // namespace

TEST_F(ProfileOps, FirstStartHoldsTheNewGame) {
    PlayerData::Create();
    const PlayerData& p = Profile();
    EXPECT_EQ(p.saveFile, SavePath().string());
    EXPECT_EQ(p.characters, std::vector<std::string>{"Donut"});
    EXPECT_EQ(p.themes, std::vector<std::string>{"House"});
    EXPECT_EQ(p.missions.size(), 2u);
    EXPECT_EQ(p.avaiableDonuts, 10);
    EXPECT_EQ(p.difficulty, 1);
    // lowest() is the most negative finite float. min() would be the smallest positive one and
    // would not match.
    EXPECT_EQ(p.masterVolume, std::numeric_limits<float>::lowest());
    EXPECT_EQ(p.previousName, "Enter Name");
    // The test never asks for a save, so Create() itself must have written the file.
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

TEST_F(ProfileOps, PowerUpStockDropsEmptyKindsFromTheFile) {
    PlayerData::Create();
    PlayerData& p = Profile();
    p.Add(Type::COIN_MAG);
    p.Add(Type::COIN_MAG);
    p.Add(Type::INVINCIBILITY);
    // The count is of kinds, not items: two COIN_MAG and one INVINCIBILITY give 2. Reading it from
    // disk also shows that Add() saves by itself.
    EXPECT_EQ(SavedConsumableCount(SavePath()), 2);

    // This takes the last INVINCIBILITY. Its entry must leave the map rather than stay with a
    // zero, and the file must shrink to one kind.
    p.Consume(Type::INVINCIBILITY);
    EXPECT_EQ(p.consumables, (std::map<Type, std::int32_t>{{Type::COIN_MAG, 2}}));
    EXPECT_EQ(SavedConsumableCount(SavePath()), 1);

    // Nothing in stock: no change and no save.
    std::filesystem::remove(SavePath());
    // With the file deleted beforehand, any save would bring it back, so its absence afterwards
    // proves that none took place.
    p.Consume(Type::EXTRALIFE);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(p.consumables.size(), 1u);
}

TEST_F(ProfileOps, DataResetKeepsEverythingButProgress) {
    PlayerData::Create();
    PlayerData& p = Profile();
    // Everything from here to the reset is moved away from its new-game value. A field left at its
    // default could not show whether NewSave() reset it or kept it.
    p.coins = 10, p.premiumCandy = 11, p.premiumStar = 12, p.rank = 4, p.ftueLevel = 2;
    p.AddCharacter("Raccoon");
    p.AddTheme("Garden");
    p.AddAccessory("Donut:Icing RadGreen");
    p.usedCharacter = 1, p.usedTheme = 1, p.usedAccessory = 0;
    p.consumables[Type::EXTRALIFE] = 3;
    p.propertyDatabase["Donut:0"] = 5;
    p.missions.push_back(MakeMission(MissionBase::MissionType::TIME, 1, 180, 2));
    p.InsertScore(700, "Ann");
    p.previousName = "Ann";
    p.licenceAccepted = p.tutorialStep1Done = p.adsRemoved = p.hasRatedApp = true;
    p.masterVolume = -5.0f;
    p.missionsCompleted = 8, p.avaiableDonuts = 3, p.difficulty = 2, p.lastZoneUsed = 2;

    // The reset works on the existing instance, so the reference p taken earlier is still the
    // profile checked below.
    ASSERT_TRUE(PlayerData::NewSave());

    EXPECT_EQ(p.coins + p.premiumCandy + p.premiumStar + p.rank + p.ftueLevel, 0);
    EXPECT_EQ(p.characters, std::vector<std::string>{"Donut"});
    EXPECT_EQ(p.themes, std::vector<std::string>{"House"});
    EXPECT_TRUE(p.characterAccessories.empty() && p.consumables.empty() && p.propertyDatabase.empty());
    EXPECT_EQ(p.usedCharacter + p.usedTheme, 0);
    // The setup used 0, which is a real index. With the accessory list now empty, 0 would point at
    // nothing, so the reset has to go back to -1.
    EXPECT_EQ(p.usedAccessory, -1);
    EXPECT_EQ(p.missions.size(), 2u);

    EXPECT_EQ(p.highscores.size(), 1u);
    EXPECT_EQ(p.previousName, "Ann");
    EXPECT_TRUE(p.licenceAccepted && p.tutorialStep1Done && p.adsRemoved && p.hasRatedApp);
    EXPECT_EQ(p.masterVolume, -5.0f);
    EXPECT_EQ(p.missionsCompleted, 8);
    EXPECT_EQ(p.avaiableDonuts, 3);
    EXPECT_EQ(p.difficulty, 2);
    EXPECT_EQ(p.lastZoneUsed, 2);
    // The file equals the profile as it is now, so the reset was saved and not only made in
    // memory.
    EXPECT_EQ(cwtest::ReadFile(SavePath()), p.ToSaveBytes());
}

TEST_F(ProfileOps, PropertyLevelsAreCreatedOnDemandAndLogged) {
    PlayerData::Create();
    PlayerData& p = Profile();
    LogCapture log;
    // The first lookup adds the key at level 0 and logs that; the second finds it and stays
    // silent. Both return 0, so only the log count of 1 tells them apart.
    EXPECT_EQ(p.TryGetLevel("Donut:0"), 0);
    EXPECT_EQ(p.TryGetLevel("Donut:0"), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "key requested ( Donut:0 ) not found, so is has been added with level 0"), 1u);
    p.propertyDatabase["Donut:0"] = 3;
    EXPECT_EQ(p.TryGetLevel("Donut:0"), 3);

    log.Clear();
    p.DebugLogPropertyDictionary();
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].text, "reading property dictionary:");
    EXPECT_EQ(log.lines()[1].text, "property dictionary has 1 elements");
    EXPECT_EQ(log.lines()[2].text, "key is: Donut:0and value is: 3");
}

TEST_F(ProfileOps, GeneratedDictionaryHoldsEveryKeyAndStopsAtADuplicate) {
    PlayerData::Create();
    PlayerData& p = Profile();
    // Each owner gives the keys name:0 up to name:count-1, so the total is 3 + 3 + 2 + 1 + 2 + 2 =
    // 13.
    const std::vector<game::PropertyOwnerKeys> owners{
        {"Magnet", 3}, {"Life", 3}, {"Donut", 2}, {"Raccoon", 1}, {"Icing RadGreen", 2}, {"Icing Pink", 2}};
    p.generatePropertyDictionary(owners);
    EXPECT_EQ(p.propertyDatabase.size(), 13u);
    EXPECT_EQ(p.propertyDatabase.count("Icing Pink:1"), 1u);

    LogCapture log;
    p.propertyDatabase.clear();
    p.propertyDatabase["Life:1"] = 4;
    // Owners are handled in list order. Magnet:0-2 and Life:0 go in, then Life:1 is already there
    // and the whole run stops, so Life:2 and all later owners are left out. The existing level 4
    // is not overwritten.
    p.generatePropertyDictionary(owners);
    EXPECT_EQ(log.CountContaining("Key: Life:1"), 1u);
    EXPECT_EQ(p.propertyDatabase.size(), 5u);  // Magnet:0-2, Life:0, and the key that was there
    EXPECT_EQ(p.propertyDatabase["Life:1"], 4);
}

TEST_F(ProfileHighscores, PlaceFollowsTheDescendingOrder) {
    PlayerData p;
    EXPECT_EQ(p.GetScorePlace(10), 0);
    p.highscores = {{"a", 900}, {"b", 500}, {"c", 100}};
    // The place is the number of entries strictly above the score. 700 has only 900 above it and
    // gets 1; 500 ties with b and also gets 1, ahead of the equal entry; 50 gets 3, one past the
    // end.
    const std::pair<int, int> cases[] = {{1000, 0}, {900, 0}, {700, 1}, {500, 1}, {300, 2}, {100, 2}, {50, 3}};
    for (auto [score, place] : cases) {
        EXPECT_EQ(p.GetScorePlace(score), place) << score;
    }

    // The order is reversed on purpose: a higher score counts as less, so an ascending sort puts
    // the best first. Names play no part, so equal scores compare as 0.
    EXPECT_LT(game::HighscoreEntry({"x", 9}), game::HighscoreEntry({"y", 3}));
    EXPECT_EQ(game::HighscoreEntry({"x", 9}).CompareTo({"y", 9}), 0);
}

TEST_F(ProfileHighscores, TheTableKeepsTheTenBest) {
    PlayerData p;
    // The name is appended, not "p" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
    for (int i = 1; i <= 10; ++i) p.InsertScore(i * 100, std::string("p").append(std::to_string(i)));
    ASSERT_EQ(p.highscores.size(), 10u);
    EXPECT_EQ(p.highscores.front().score, 1000);

    // Lower than all ten: it would go in at index 10 and is dropped at once.
    EXPECT_EQ(p.GetScorePlace(50), 10);
    p.InsertScore(50, "low");
    EXPECT_EQ(p.highscores.size(), 10u);
    EXPECT_EQ(p.highscores.back().score, 100);

    // Five scores, 1000 down to 600, are above 550, so it lands at index 5. That makes eleven
    // entries, and the last one, 100, is cut, leaving 200 at the end.
    p.InsertScore(550, "mid");
    ASSERT_EQ(p.highscores.size(), 10u);
    EXPECT_EQ(p.highscores[5].name, "mid");
    EXPECT_EQ(p.highscores.back().score, 200);
    // is_sorted uses the entry's own less-than, so passing here means the scores run from high to
    // low.
    EXPECT_TRUE(std::is_sorted(p.highscores.begin(), p.highscores.end()));
}

TEST_F(ProfileMissions, ClaimPaysCandiesBelow100AndSprinklesFrom100) {
    struct Case {
        MissionBase::MissionType type;
        int reward;
        bool candies;
    };
    // The two PICKUP rows differ only in the reward, 99 against 100, which shows that the amount
    // picks the currency and the mission type does not.
    const Case cases[] = {{MissionBase::MissionType::PICKUP, 99, true},
                          {MissionBase::MissionType::PICKUP, 100, false},
                          {MissionBase::MissionType::PICKUPSPRI, 200, false},
                          {MissionBase::MissionType::ZONE, 3, true}};
    PlayerData::Create();
    PlayerData& p = Profile();
    p.rank = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        // Both balances are set again for each case, since the expected sums below start from
        // exactly 1000 and 10.
        p.coins = 1000, p.premiumCandy = 10;
        // The test holds its own shared pointer, so the mission outlives its removal from the
        // profile and can still be searched for after the claim.
        auto mission = MakeMission(c.type, 5, 5, c.reward);
        p.missions.insert(p.missions.begin(), mission);
        const auto before = p.missions.size();
        const int completed = p.missionsCompleted;

        p.ClaimMission(mission.get());

        EXPECT_EQ(p.premiumCandy, c.candies ? 10 + c.reward : 10);
        EXPECT_EQ(p.coins, c.candies ? 1000 : 1000 + c.reward);
        // Each case starts with two missions and inserts a third, so before is 3 and the claim
        // leaves 2. The max covers the floor of two, below which the list is topped up.
        EXPECT_EQ(p.missions.size(), std::max<std::size_t>(before - 1, 2));
        EXPECT_EQ(std::count(p.missions.begin(), p.missions.end(), mission), 0);
        EXPECT_EQ(p.missionsCompleted, completed + 1);

        const auto* event = platform::Analytics::Last("item_acquired");
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GetString("currency_type"), c.candies ? "premium" : "soft");
        EXPECT_EQ(event->GetString("transaction_context"), "mission");
        EXPECT_EQ(event->GetNumber("amount"), c.reward);
        EXPECT_EQ(event->GetString("item_id"), c.candies ? "candies" : "sprinkles");
        // The balance reported is the one after payment: a reward of 99 gives 109 candies, a
        // reward of 100 gives 1100 sprinkles.
        EXPECT_EQ(event->GetNumber("balance"), c.candies ? 10 + c.reward : 1000 + c.reward);
        EXPECT_EQ(event->GetString("item_type"), "consumable");
        EXPECT_EQ(event->GetString("level"), "6");
        EXPECT_EQ(cwtest::ReadFile(SavePath()), p.ToSaveBytes());
    }
}

TEST_F(ProfileMissions, ListNeverDropsBelowTwoAndASwapKeepsItsLength) {
    PlayerData::Create();
    PlayerData& p = Profile();
    for (int i = 0; i < 5; ++i) {
        // These missions are fresh and have made no progress, yet the claim goes through:
        // ClaimMission() does not check completion, so that is up to the caller. Each claim takes
        // the list to one and a new mission brings it back to two.
        p.ClaimMission(p.missions.front().get());
        ASSERT_EQ(p.missions.size(), 2u);
    }
    // An advert reward can bring a third mission; claiming one leaves two, not three.
    p.AddMission();
    p.ClaimMission(p.missions[1].get());
    EXPECT_EQ(p.missions.size(), 2u);

    // Swap: the second moves up and the new one goes last.
    const auto second = p.missions[1];
    // RemoveMission() adds no replacement of its own. If it did, the AddMission() after it would
    // make the list three long.
    p.RemoveMission(p.missions[0].get());
    p.AddMission();
    ASSERT_EQ(p.missions.size(), 2u);
    EXPECT_EQ(p.missions[0], second);
    EXPECT_EQ(p.missions[1]->progress, 0.0f);
    EXPECT_GT(p.missions[1]->max, 0.0f);
}

TEST_F(ProfileMissions, ClaimingAMissionNoLongerInTheListPaysNothing) {
    PlayerData::Create();
    PlayerData& p = Profile();
    // Complete and worth 8 candies, but never put in the list, so being listed is the only
    // condition it fails.
    auto stale = MakeMission(MissionBase::MissionType::PICKUP, 10, 10, 8);
    const auto saved = cwtest::ReadFile(SavePath());
    LogCapture log;
    p.ClaimMission(stale.get());
    EXPECT_EQ(p.premiumCandy, 0);
    EXPECT_EQ(p.missionsCompleted, 0);
    EXPECT_EQ(cwtest::ReadFile(SavePath()), saved);
    EXPECT_EQ(log.CountContaining("not in the profile"), 1u);
}

TEST_F(ProfileMissions, AnyMissionCompleteLooksAtEveryMission) {
    PlayerData p;
    p.missions = {MakeMission(MissionBase::MissionType::PICKUP, 3, 10, 1),
                  MakeMission(MissionBase::MissionType::TIME, 179, 180, 2)};
    // 179 of 180 is still short. Once the second mission passes its maximum the answer changes
    // although the first is at 3 of 10, so the search must not stop at an incomplete one.
    EXPECT_FALSE(p.AnyMissionComplete());
    p.missions[1]->progress = 181;
    EXPECT_TRUE(p.AnyMissionComplete());
}

TEST_F(ProfileMissions, ClaimsPastTheThresholdsReportTheMissionAchievements) {
    platform::Scene scene;
    // The achievements are reported through this component, so it has to exist before the first
    // claim, and its scene has to last until the end of the test.
    scene.CreateObject("services")->AddComponent<game::GameServices>();
    PlayerData::Create();
    PlayerData& p = Profile();

    p.missionsCompleted = 28;
    // This claim takes the count from 28 to 29, one short of the threshold; the next reaches 30
    // and unlocks the first achievement.
    p.ClaimMission(p.missions[0].get());
    EXPECT_TRUE(platform::GamesService::UnlockedAchievements().empty());
    p.ClaimMission(p.missions[0].get());
    EXPECT_EQ(platform::GamesService::UnlockedAchievements(), std::vector<std::string>{"Complete30Missions"});

    // Jumping from 30 to 119 skips 60. The claim that reaches 120 must unlock the 60 achievement
    // as well, so a threshold counts when reached or passed, not only when hit exactly.
    p.missionsCompleted = 119;
    p.ClaimMission(p.missions[0].get());
    // The names come in text order, where "120" sorts before "30", and not in the order they were
    // unlocked.
    EXPECT_EQ(platform::GamesService::UnlockedAchievements(),
              (std::vector<std::string>{"Complete120Missions", "Complete30Missions", "Complete60Missions"}));
}

// --- what the game hands the profile -------------------------------------------------------------

namespace {
// At file scope so that the hook, a lambda without captures, can reach it.
int g_CreatedCalls = 0;

std::size_t ErrorCount(const LogCapture& log) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.level == LogLevel::Error;
    return n;
}
}  // namespace

TEST_F(ProfileOps, TheCreatedHookRunsOnlyWhenTheProfileIsFirstMadeAndToolsNeedNone) {
    g_CreatedCalls = 0;
    PlayerData::SetCreatedHook([] { ++g_CreatedCalls; });
    EXPECT_TRUE(PlayerData::Create());
    // The second call succeeds too, but finds the profile already made, so the hook does not run
    // again.
    EXPECT_TRUE(PlayerData::Create());
    EXPECT_EQ(g_CreatedCalls, 1);

    // A save tool registers no hook: the profile is made and read all the same, quietly.
    PlayerData::ResetInstanceForTests();
    // Cleared before Create(), as the hook would otherwise run while the new profile is being
    // made.
    PlayerData::SetCreatedHook(nullptr);
    LogCapture log;
    EXPECT_TRUE(PlayerData::Create());
    EXPECT_EQ(Profile().missions.size(), 2u);
    EXPECT_EQ(g_CreatedCalls, 1);
    EXPECT_EQ(ErrorCount(log), 0u);
    // The hook is static and outlives this test, so the game's own is put back for whatever runs
    // next in the process.
    game::InstallProfileHooks();
}

TEST_F(ProfileMissions, WithoutTheMissionKindsNoMissionIsDroppedFromAFile) {
    PlayerData::Create();
    const std::vector<std::uint8_t> bytes = Profile().ToSaveBytes();
    // Removed only after the bytes are taken, so they hold two valid missions and the refusal
    // below comes from the absent factory alone.
    MissionBase::SetFactory(nullptr);

    LogCapture log;
    // Passing the missions over would lose them at the next save: the file is refused instead.
    PlayerData scratch;
    const game::SaveReadResult read = PlayerData::ReadFromBytes(bytes, scratch);
    EXPECT_EQ(read.status, game::SaveReadResult::Status::Damaged);
    EXPECT_NE(read.reason.find("no mission kinds"), std::string::npos) << read.reason;
    // Topping up gives up with an error instead of looping for ever.
    scratch.CheckMissionsCount();
    EXPECT_TRUE(scratch.missions.empty());
    EXPECT_GE(log.CountContaining("No mission kinds are registered"), 1u);

    // Puts back the process-wide factory for later tests. The same bytes now load into the same
    // scratch profile, so the earlier refusal harmed neither.
    game::RegisterMissionKinds();
    EXPECT_TRUE(PlayerData::ReadFromBytes(bytes, scratch).ok());
    EXPECT_EQ(scratch.missions.size(), 2u);
}
