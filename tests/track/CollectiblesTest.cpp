/*
 * Checks how a track segment gets its pick-ups: where sprinkles land, how the chances of power-ups
 * and premium items grow and fall, and what a failed load does. Each test sets timers and lists
 * directly on a TrackManager whose object is inactive, builds a segment, and runs the spawning
 * routine on a separate owner with the headless backend stepping the scene. The results are then
 * read from the segment's children, the timers and the captured log. The coin pool is a
 * process-wide static, so a test that spawns makes one first. The starting lane comes from the
 * run's random sequence and has to be looked up before the routine draws from it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "character/ThemeData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "powerups/ConsumableDatabase.h"
#include "support/AllocationCounter.h"
#include "track/Coin.h"
#include "track/CollectiblesTestSupport.h"
#include "track/Pooler.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

using platform::GameObject;
using platform::LogCapture;
using platform::LogLevel;
using platform::Ref;
using platform::Vector3;

namespace {

// Has no behaviour of its own; it exists because a routine is started on a component, and this one
// sits on an active object.
class RoutineOwner : public platform::Component {};

class CollectiblesTest : public cwtest::CollectiblesFixture {
protected:
    // The base set-up comes first because it creates the scene and the asset catalogue that
    // Template reads from.
    void SetUp() override {
        CollectiblesFixture::SetUp();
        // Inactive: the run controller's own frame loop stays out of these tests; its spawning
        // routine runs on a runner of the test's own.
        GameObject* tmObject = scene->CreateObject("TrackManager");
        tmObject->SetActive(false);
        tm = tmObject->AddComponent<game::TrackManager>();
        owner = scene->CreateObject("Runner")->AddComponent<RoutineOwner>();
        database = std::make_unique<game::ConsumableDatabase>();
        // The manager is handed a plain pointer here; the fixture keeps ownership of the database,
        // and of the theme below.
        tm->consumableDatabase = database.get();
        theme = std::make_unique<game::ThemeData>();
        theme->collectiblePrefabsStart = {Template("Pickup Blue")};
        tm->m_CurrentThemeData = theme.get();
        tm->diffSpawnDist = 1;
        // Tests that never call SetUpCollectiblesForRun still expect real chances, such as 0.0001
        // per second for the magnet, so the factors are worked out here.
        tm->SetFinalConsumablesSpawnChances();
    }
    // Lets go of the database and theme while the scene holding the objects they refer to still
    // exists. The base then drops the pool before the scene, for the same reason.
    void TearDown() override {
        database.reset();
        theme.reset();
        CollectiblesFixture::TearDown();
    }

    // A straight segment along +z from the origin, as long as asked.
    game::TrackSegment* MakeSegment(float length) {
        GameObject* go = scene->CreateObject("Segment");
        // Kept inactive until the path has both its points and pathParent is set, so that
        // activation finds a finished path.
        go->SetActive(false);
        auto* segment = go->AddComponent<game::TrackSegment>();
        GameObject* path = scene->CreateObject("Path", &go->transform());
        scene->CreateObject("Point0", &path->transform());
        scene->CreateObject("Point1", &path->transform())->transform().SetLocalPosition({0, 0, length});
        segment->pathParent = path;
        go->SetActive(true);
        // Set after activation so that the length is exactly the one asked for; the slot counts
        // and LanePoint's division both depend on it.
        segment->m_WorldLength = length;
        return segment;
    }

    // Replaces the process-wide pool with one that holds the theme's start prefabs and has neither
    // upgrade prefabs nor percentages. Calling it again destroys the pool of the round before.
    game::Pooler& MakePool() {
        game::Coin::coinPool = std::make_unique<game::Pooler>(theme->collectiblePrefabsStart,
                                                              std::vector<Ref<GameObject>>{}, 16, std::vector<float>{});
        return *game::Coin::coinPool;
    }

    // Runs the segment's collectible routine to its end.
    void Fill(game::TrackSegment* segment) {
        // The step limit turns a routine that never ends into a failure instead of a hang. A
        // failed ASSERT leaves only this helper, so the calling test still goes on to its own
        // checks.
        const platform::RoutineHandle handle = platform::Routines::Start(tm->SpawnCoinAndPowerup(segment), owner);
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !handle.running(); }, 60));
    }

    // The lane the next routine starts in: the first draw it makes.
    static int NextStartingLane() {
        // Draws from a copy, so the run's own sequence does not move on and the routine makes the
        // same draw. Call it before Fill; afterwards it would foretell a later draw.
        platform::Random probe = game::TrackManager::RunRandom();
        return probe.Range(0, 2);
    }

    // The centre of a lane at a distance along the segment. GetPointAt takes a fraction, so 4
    // units along a 12-unit segment is asked for as 1/3. Lane 1 is the middle, and lanes 0 and 2
    // lie one laneOffset to either side of it.
    Vector3 LanePoint(const game::TrackSegment& segment, float worldPos, int lane) const {
        Vector3 p;
        platform::Quaternion q;
        segment.GetPointAt(worldPos / segment.worldLength(), p, q);
        return p + (q * platform::kVectorRight) * (tm->laneOffset * static_cast<float>(lane - 1));
    }

    // Keeps the order in which the children are found, which the tests rely on when they match
    // index 0 to the first slot, index 1 to the next and so on.
    static std::vector<game::Coin*> Pickups(const game::TrackSegment& segment, bool premium) {
        std::vector<game::Coin*> all;
        segment.gameObject().GetComponentsInChildren<game::Coin>(all);
        std::vector<game::Coin*> out;
        for (game::Coin* c : all)
            if (c->isPremium == premium) out.push_back(c);
        return out;
    }

    // The layer decides whether the routine sees an obstacle: in these tests a box on layer 9
    // blocks a lane and one on layer 10 does not.
    GameObject* Block(const Vector3& at, int layer) {
        GameObject* go = scene->CreateObject("Blocker");
        go->layer = layer;
        go->transform().SetPosition(at);
        go->AddComponent<platform::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        return go;
    }

    // Lists the loaded template itself, so fields changed through the returned pointer are set
    // before any copy is made. Order matters: the first entry added is entry 0, the one a magnet
    // roll looks up.
    cwtest::TestPowerup* AddPowerup(const char* key) {
        auto* powerup = Template(key)->GetComponent<cwtest::TestPowerup>();
        database->consumbales.emplace_back(powerup);
        return powerup;
    }

    game::TrackManager* tm = nullptr;
    RoutineOwner* owner = nullptr;
    std::unique_ptr<game::ConsumableDatabase> database;
    std::unique_ptr<game::ThemeData> theme;
};

TEST_F(CollectiblesTest, SlotsAreEvenlySpacedAlongTheSegmentInOneLane) {
    struct Case {
        float diffSpawnDist;
        float spacing;
        std::size_t slots;  // along 12 units
    };
    // The spacing is 2 / diffSpawnDist, and a slot must lie before the segment's end. At spacing 2
    // the slots are 0 to 10, six of them with none at 12; at 4 they are 0, 4 and 8; at 2.667 the
    // fifth and last is at 10.667.
    for (const Case c : {Case{1, 2, 6}, Case{0.5f, 4, 3}, Case{0.75f, 2.0f / 0.75f, 5}}) {
        SCOPED_TRACE(c.diffSpawnDist);
        MakePool();
        tm->diffSpawnDist = c.diffSpawnDist;
        game::TrackSegment* segment = MakeSegment(12);
        const int lane = NextStartingLane();
        LogCapture log;
        Fill(segment);

        // The expected text goes through the same formatter as the message, so a fraction such as
        // 2.6667 is written alike on both sides.
        EXPECT_TRUE(log.Contains(LogLevel::Info, platform::Log::Format("increment between collectibles is: {0}",
                                                                        2.0f / c.diffSpawnDist)));
        const auto sprinkles = Pickups(*segment, false);
        ASSERT_EQ(sprinkles.size(), c.slots);
        for (std::size_t i = 0; i < sprinkles.size(); ++i) {
            const Vector3 expected = LanePoint(*segment, static_cast<float>(i) * c.spacing, lane);
            EXPECT_LT(glm::distance(sprinkles[i]->transform().position(), expected), 1e-4f) << "slot " << i;
            EXPECT_TRUE(sprinkles[i]->transform().IsChildOf(segment->transform()));
        }
    }
}

TEST_F(CollectiblesTest, TutorialSegmentsGetNoCollectiblesAndNoPoolUpgrade) {
    MakePool();
    tm->m_IsTutorial = true;
    tm->m_CoinUpgradeDistance = 500;
    game::TrackSegment* segment = MakeSegment(12);
    // Start runs the routine up to its first wait, so one that gives up at once has already ended
    // here without a frame being stepped.
    const platform::RoutineHandle handle = platform::Routines::Start(tm->SpawnCoinAndPowerup(segment), owner);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(Pickups(*segment, false).empty());
    EXPECT_EQ(tm->m_CoinUpgradeDistance, 500);
}

TEST_F(CollectiblesTest, ObstaclesMoveTheLineToTheNextFreeLaneAndAllThreeBlockedSkipsTheSlot) {
    MakePool();
    game::TrackSegment* segment = MakeSegment(8);  // slots at 0, 2, 4, 6
    const int start = NextStartingLane();
    // Lanes wrap around: a line starting in lane 2 moves to lane 0.
    const int next = (start + 1) % 3;
    Block(LanePoint(*segment, 0, start), 10);  // a power-up is no obstacle
    Block(LanePoint(*segment, 2, start), 9);
    for (int lane = 0; lane < 3; ++lane) Block(LanePoint(*segment, 4, lane), 9);
    Fill(segment);

    const auto sprinkles = Pickups(*segment, false);
    // Four slots less the one at 4, where all three lanes are blocked. Index 2 is therefore the
    // slot at 6.
    ASSERT_EQ(sprinkles.size(), 3u);
    EXPECT_LT(glm::distance(sprinkles[0]->transform().position(), LanePoint(*segment, 0, start)), 1e-4f);
    EXPECT_LT(glm::distance(sprinkles[1]->transform().position(), LanePoint(*segment, 2, next)), 1e-4f);
    // The blocked slot stays empty and the line carries on in the lane it had.
    EXPECT_LT(glm::distance(sprinkles[2]->transform().position(), LanePoint(*segment, 6, next)), 1e-4f);
}

// A chance is the timer's whole seconds times a per-second factor, capped at 1. For the magnet the
// factor is 0.0001: 50 s gives 0.005, 1.99 s counts as 1 s and gives 0.0001, and 30000 s would
// give 3 but stays at 1.
TEST_F(CollectiblesTest, ChancesGrowPerWholeSecondWithTheirFactors) {
    struct Case {
        const char* name;
        // A pointer to member lets each row name the one timer it sets; index is the place of the
        // matching chance in the returned array.
        float game::TrackManager::*timer;
        float seconds;
        float pickUps;
        float premium;
        int index;
        float chance;
    };
    using TM = game::TrackManager;
    const std::vector<Case> cases = {
        {"magnet at 50 s", &TM::m_TimeSinceMagnetPowerup, 50, 1, 1, 0, 0.005f},
        {"magnet 0.9 s after", &TM::m_TimeSinceMagnetPowerup, 0.9f, 1, 1, 0, 0},
        {"magnet at 1.99 s", &TM::m_TimeSinceMagnetPowerup, 1.99f, 1, 1, 0, 0.0001f},
        {"magnet at 10000 s", &TM::m_TimeSinceMagnetPowerup, 10000, 1, 1, 0, 1},
        {"magnet, clamped", &TM::m_TimeSinceMagnetPowerup, 30000, 1, 1, 0, 1},
        {"multiplier, pick-ups x2", &TM::m_TimeSinceMultiplierPowerup, 100, 2, 1, 1, 0.02f},
        {"invincibility", &TM::m_TimeSinceinvincibilityPowerup, 100, 1, 1, 2, 0.00875f},
        {"extra life", &TM::m_TimeSinceExtraLifePowerup, 100, 1, 1, 3, 0.00625f},
        {"candy", &TM::m_TimeSinceLastCandyPremium, 100, 1, 1, 4, 0.0025f},
        {"candy, premium x2", &TM::m_TimeSinceLastCandyPremium, 100, 1, 2, 4, 0.005f},
        {"star", &TM::m_TimeSinceLastStarPremium, 100, 1, 1, 5, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tm->*c.timer = c.seconds;
        tm->diffpickUpsSpawnMult = c.pickUps;
        tm->premiumChanceMultiplier = c.premium;
        const std::array<float, 6> chances = tm->CollectibleChances();
        // The other five chances must be exactly nought, which also shows that no timer feeds a
        // chance that is not its own.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(chances[static_cast<std::size_t>(i)], i == c.index ? c.chance : 0, 1e-6f) << "chance " << i;
        // Cleared so that the next row again starts with no other timer running.
        tm->*c.timer = 0;
    }
}

// Placing one power-up sets its own timer to 0 and divides the other three power-up timers by 1.5,
// so 3000 becomes 2000, 1500 becomes 1000 and 900 becomes 600.
TEST_F(CollectiblesTest, PlacingAMagnetResetsItAndCutsTheOtherPowerupsAtOnce) {
    MakePool();
    cwtest::TestPowerup* magnet = AddPowerup("Magnet Pickup");
    AddPowerup("Multiplier Pickup");
    tm->magnetDurationMult = 1.5f;
    tm->m_TimeSinceMagnetPowerup = 10000;  // certain
    tm->m_TimeSinceMultiplierPowerup = 3000;
    tm->m_TimeSinceinvincibilityPowerup = 1500;
    tm->m_TimeSinceExtraLifePowerup = 900;
    tm->m_TimeSinceLastCandyPremium = 77;
    // Taken before Fill, since placing the magnet changes the timers these come from. The
    // multiplier's chance, for example, goes from 0.3 to 0.2. The divided timers are whole
    // seconds, so dividing the chances by 1.5 gives the same values.
    const std::array<float, 6> before = tm->CollectibleChances();
    // With one slot there is a single roll, so the timers are cut just once and the exact values
    // below hold.
    game::TrackSegment* segment = MakeSegment(2);  // one slot
    const int lane = NextStartingLane();
    LogCapture log;
    Fill(segment);

    EXPECT_EQ(tm->m_TimeSinceMagnetPowerup, 0);
    EXPECT_FLOAT_EQ(tm->m_TimeSinceMultiplierPowerup, 2000);
    EXPECT_FLOAT_EQ(tm->m_TimeSinceinvincibilityPowerup, 1000);
    EXPECT_FLOAT_EQ(tm->m_TimeSinceExtraLifePowerup, 600);
    EXPECT_EQ(tm->m_TimeSinceLastCandyPremium, 77) << "premium timers are not touched";
    // The segment's own chances drop with the timers, for the slots still to come.
    const std::string after = platform::Log::Format(
        "power-up chances after: magnet {0}, multiplier {1}, invincibility {2}, extra life {3}", 0.0f,
        before[1] / 1.5f, before[2] / 1.5f, before[3] / 1.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, after));
    EXPECT_EQ(log.CountContaining("power-up timers before:"), 1u);

    std::vector<cwtest::TestPowerup*> placed;
    segment->gameObject().GetComponentsInChildren<cwtest::TestPowerup>(placed);
    ASSERT_EQ(placed.size(), 1u);
    // What stands on the track must be a copy; the template in the database stays where it was.
    EXPECT_NE(placed[0], magnet);
    EXPECT_EQ(placed[0]->kindName, "Magnet");
    EXPECT_EQ(placed[0]->transform().parent(), &segment->transform());
    EXPECT_LT(glm::distance(placed[0]->transform().position(), LanePoint(*segment, 0, lane)), 1e-4f);
    EXPECT_EQ(placed[0]->setUpCalls, 1);
    EXPECT_FLOAT_EQ(placed[0]->lastIcingMultiplier, 1.5f);
    // TestPowerup multiplies its base duration by the factor it is given, so 10.5 at 1.5 means a
    // base of 7.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "coin magnet duration is 10.5"));
    EXPECT_TRUE(Pickups(*segment, false).empty());
}

// A kind that is held back still uses up its slot: no sprinkle takes its place and nothing is
// warned. As the magnet timer is not reset, its roll stays certain and all four slots of the
// segment end up empty.
TEST_F(CollectiblesTest, APowerupTheCatalogueKeepsBackLeavesItsSlotsEmpty) {
    MakePool();
    AddPowerup("Magnet Pickup")->canBeSpawned = false;
    tm->m_TimeSinceMagnetPowerup = 10000;
    tm->m_TimeSinceMultiplierPowerup = 3000;
    game::TrackSegment* segment = MakeSegment(8);
    LogCapture log;
    Fill(segment);

    EXPECT_TRUE(Pickups(*segment, false).empty());
    EXPECT_EQ(log.CountContaining("Unable to load"), 0u);
    // Nothing was placed, so neither the reset nor the cut to the other timers may happen.
    EXPECT_EQ(tm->m_TimeSinceMagnetPowerup, 10000);
    EXPECT_EQ(tm->m_TimeSinceMultiplierPowerup, 3000);
}

TEST_F(CollectiblesTest, APremiumRollMayPlaceAnyPremiumTemplate) {
    MakePool();
    theme->premiumCollectible = {Template("Candy"), Template("Star")};
    int candies = 0;
    int stars = 0;
    for (int round = 0; round < 16; ++round) {
        // Placing any premium item resets this timer, so it has to be wound up again for each
        // round.
        tm->m_TimeSinceLastCandyPremium = 80000;  // certain
        game::TrackSegment* segment = MakeSegment(2);
        Fill(segment);
        EXPECT_EQ(tm->m_TimeSinceLastCandyPremium, 0);
        const auto premium = Pickups(*segment, true);
        ASSERT_EQ(premium.size(), 1u);
        EXPECT_EQ(premium[0]->transform().parent(), &segment->transform());
        candies += premium[0]->isPremiumCandy ? 1 : 0;
        stars += premium[0]->isPremiumStar ? 1 : 0;
    }
    EXPECT_GT(candies, 0);
    EXPECT_GT(stars, 0) << "a candy roll draws from the whole premium list";
    EXPECT_EQ(tm->m_TimeSinceLastStarPremium, 0) << "the star timer only counts while the world moves";
}

// Each row makes one kind certain and gives it nothing that can be loaded. The first slot fails,
// and the remaining three of the 8-unit segment must stay empty too.
TEST_F(CollectiblesTest, APickupThatCannotBeMadeIsWarnedAndEndsTheSegmentsLine) {
    struct Case {
        const char* name;
        const char* templateName;  // null: the catalogue has no entry for the kind rolled
        bool premium;
        const char* warning;
    };
    for (const Case c : {Case{"power-up", "Nowhere Pickup", false, "Unable to load consumable Nowhere Pickup."},
                         Case{"empty catalogue", nullptr, false, "Unable to load consumable catalogue entry 0."},
                         Case{"premium", "Nowhere Candy", true, "Unable to load collectable Nowhere Candy."}}) {
        SCOPED_TRACE(c.name);
        MakePool();
        // The fixture's lists live through all the rows, so entries from the row before are
        // removed first.
        database->consumbales.clear();
        theme->premiumCollectible.clear();
        // Only the timer of the kind under test runs; the other is put to 0 so that it cannot win
        // the roll.
        tm->m_TimeSinceMagnetPowerup = c.premium ? 0 : 10000;
        tm->m_TimeSinceLastCandyPremium = c.premium ? 80000 : 0;
        if (c.templateName) {
            // Made by hand in the scene, so it can be listed like a template although the asset
            // catalogue has nothing under its name.
            GameObject* missing = scene->CreateObject(c.templateName);
            if (c.premium) theme->premiumCollectible = {missing};
            else database->consumbales.emplace_back(missing->AddComponent<cwtest::TestPowerup>());
        }
        game::TrackSegment* segment = MakeSegment(8);
        LogCapture log;
        Fill(segment);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        EXPECT_TRUE(Pickups(*segment, false).empty()) << "the rest of the segment stays empty";
    }
}

TEST_F(CollectiblesTest, RunSetUpMakesThePoolAndTheSpawnFactors) {
    theme->collectiblePrefabsStart = {Template("Pickup Blue"), Template("Pickup Blue B")};
    theme->collectiblePrefabsUpgrade = {Template("Pickup Gold"), Template("Pickup Gold"), Template("Pickup Gold"),
                                        Template("Pickup Gold")};
    theme->collectibleSP = {9, 9, 3, 1};
    theme->coinUpgradeDistance = 250;
    tm->coinPoolUpgradeValueMultiplier = 2;
    tm->coinPoolUpgradeTimeMultiplier = 1.2f;
    tm->magnetSpawnMultiplier = 2;
    AddPowerup("Magnet Pickup")->selfSpawnChance = 0.5f;
    AddPowerup("Multiplier Pickup")->selfSpawnChance = 2;
    // Built by hand with a kind name that TestPowerup maps to no known type, to bring out the
    // mismatch warning while the two valid entries are still applied.
    GameObject* odd = scene->CreateObject("Odd Pickup");
    auto* shield = odd->AddComponent<cwtest::TestPowerup>();
    shield->kindName = "Shield";
    database->consumbales.emplace_back(shield);
    LogCapture log;
    tm->SetUpCollectiblesForRun();

    // The theme's 9, 9, 3, 1 become 0, 0, 6, 2: the first two are zeroed and the others are
    // multiplied by coinPoolUpgradeValueMultiplier, which is 2.
    EXPECT_EQ(tm->actualUpgradePercentages, (std::vector<float>{0, 0, 6, 2}));
    ASSERT_TRUE(game::Coin::coinPool);
    EXPECT_EQ(game::Coin::coinPool->freeCount(), 128u);
    EXPECT_EQ(game::Coin::coinPool->m_spawnPercentages, tm->actualUpgradePercentages);
    EXPECT_EQ(game::Coin::coinPool->typesU, 4);
    // 250 from the theme times the time multiplier of 1.2.
    EXPECT_FLOAT_EQ(tm->actualUpgradiDistance, 300);
    EXPECT_FLOAT_EQ(tm->magnetSelfSpawnModifier, 0.5f);
    EXPECT_FLOAT_EQ(tm->multiplierSelfSpawnModifier, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot set consumable self spawn multiplier, name mismatch"));
    // The magnet's own 0.5 and the manager's spawn multiplier of 2 cancel out, leaving the plain
    // 0.0001. The multiplier power-up has only its own 2, hence 0.0002, and the last two keep
    // their plain factors because no entry changed them.
    EXPECT_FLOAT_EQ(tm->magnetFinalSpawnModifier, 0.0001f);
    EXPECT_FLOAT_EQ(tm->multiplierFinalSpawnModifier, 0.0002f);
    EXPECT_FLOAT_EQ(tm->invincibilityFinalSpawnModifier, 0.0000875f);
    EXPECT_FLOAT_EQ(tm->extraLifeFinalSpawnModifier, 0.0000625f);
}

TEST_F(CollectiblesTest, TimersFollowTheFrameWithoutAllocatingAndThePoolUpgradesOncePerSegment) {
    // Fixes the frame at half a second, so the four updates below add up to the 2 seconds expected
    // of every timer. It is done before counting starts, so only the updates are measured.
    platform::Time::BeginFrame(0.5f);
    testsupport::AllocationCounter::Start();
    for (int i = 0; i < 4; ++i) tm->PowerupSpawnUpdate();
    EXPECT_EQ(testsupport::AllocationCounter::Stop(), 0);
    for (const float timer : {tm->m_TimeSinceMagnetPowerup, tm->m_TimeSinceMultiplierPowerup,
                              tm->m_TimeSinceinvincibilityPowerup, tm->m_TimeSinceExtraLifePowerup,
                              tm->m_TimeSinceLastCandyPremium, tm->m_TimeSinceLastStarPremium})
        EXPECT_FLOAT_EQ(timer, 2);

    MakePool();
    // The distance covered, 250, is more than twice the 100 needed, yet one segment brings a
    // single upgrade. The counter then goes to 0 rather than keeping the 150 left over.
    tm->actualUpgradiDistance = 100;
    tm->m_CoinUpgradeDistance = 250;
    LogCapture log;
    Fill(MakeSegment(4));
    EXPECT_EQ(log.Count(LogLevel::Info, "TrackManager upgrading coins"), 1u);
    EXPECT_EQ(tm->m_CoinUpgradeDistance, 0);
}

}  // namespace
