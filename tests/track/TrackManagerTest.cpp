/*
 * Runs a TrackManager in a headless scene with fixture content and checks its whole life: start,
 * countdown, motion, scoring, zones, spawning, revive and end. SetUp builds the scene, pins the
 * profile and leaves the track object inactive. A test then adjusts profile, preset or manager,
 * starts Begin as a routine and steps frames until the state it needs is reached. Obstacles report
 * into one static list, which the slot tests read back per segment. Settings that a run takes over
 * at its start have to be made before Begin, while counters such as speed and distance are written
 * directly to reach a threshold without playing up to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterInputController.h"
#include "character/ThemeData.h"
#include "character/ThemeDatabase.h"
#include "flow/GameTypes.h"
#include "obstacles/Obstacle.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/Time.h"
#include "platform/services/Analytics.h"
#include "platform/services/GamesService.h"
#include "powerups/Consumable.h"
#include "profile/MissionBase.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "services/GameServices.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/Difficulty.h"
#include "track/Pooler.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"
#include "track/TrackTypes.h"

using namespace platform;
using game::TrackManager;
using game::TrackSegment;

namespace {

// The path comes from this source file's own location at compile time, so the tests need the
// source tree to be present where they were built.
std::filesystem::path FixtureDir() { return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "run"; }

// Stands in for every obstacle and platform: it records which slot it was asked to fill.
class RecordingObstacle : public game::Obstacle {
public:
    // The value t is the slot position handed to Spawn. It is kept unchanged, so a test can look
    // it up in the segment's slot lists with an exact comparison.
    struct Spawned {
        int kind;
        Ref<TrackSegment> segment;
        float t;
    };
    // Shared by all instances, because the track creates them from templates and a test holds no
    // pointer to any of them. Being static it also outlives a test, so SetUp has to empty it.
    static inline std::vector<Spawned> spawned;
    int kind = 0;  // 1 barrier, 2 platform, 3 radioactive blob

    // The co_return is what makes this a coroutine. It never waits, so a slot counts as filled
    // without any object having to be placed.
    Routine Spawn(Ref<TrackSegment> segment, float t) override {
        spawned.push_back({kind, segment, t});
        co_return;
    }
    const char* TypeName() const override { return "RecordingObstacle"; }
};

// Counts the calls a run makes to its missions and has no goal of its own, so the numbers depend
// on the run's calls alone.
class CountingMission : public game::MissionBase {
public:
    int starts = 0;
    int updates = 0;
    void Created() override {}
    MissionType GetMissionType() const override { return MissionType::SINGLE_RUN; }
    std::string GetMissionDesc() const override { return "count"; }
    void RunStart(TrackManager&) override { ++starts; }
    void Update(TrackManager&) override { ++updates; }
};

// A consumable to leave unused in the controller's inventory. Its type, EXTRALIFE, is the key
// under which the end of a run has to give it back to the profile.
class ReservePowerup : public game::Consumable {
public:
    ConsumableType GetConsumableType() const override { return ConsumableType::EXTRALIFE; }
    std::string GetConsumableName() const override { return "Reserve"; }
};

// Seconds of game time in one stepped frame. The frame counts below fit thirty frames a second: at
// speed 5 a frame moves the donut by a sixth of a unit.
constexpr float kFrame = HeadlessBackend::kDefaultFrameTime;

// Each test gets a new scene, profile state and manager. Statics such as the level and the
// recorded obstacles do not go away with them, so they are reset by hand.
class TrackManagerTest : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
        game::RegisterTrackTypes();
        // Registering kind as a field lets loaded content set it, which is how one class can play
        // barrier, platform and blob.
        TypeRegistry::Register<RecordingObstacle>("TrackTestObstacle").Field("kind", &RecordingObstacle::kind);
        RecordingObstacle::spawned.clear();
        // The level is static and raises the obstacle chance, so a value left by an earlier test
        // would change what this one spawns.
        TrackManager::level = 0;

        scene = std::make_unique<Scene>();
        catalogue =
            scene->AddSystem(std::make_unique<AssetCatalogue>(*scene, AssetIndex::Load(FixtureDir())));
        scene->CreateObject("Services")->AddComponent<game::GameServices>();

        game::PlayerData::Create();
        profile = game::PlayerData::instance();
        profile->characters = {"TestDonut"};
        profile->usedCharacter = 0;
        profile->themes = {"Kitchen"};
        profile->usedTheme = 0;
        // Selects entry 1 of the difficulty table, the one preset() returns. The table below
        // therefore needs at least two entries.
        profile->difficulty = 1;
        profile->lastZoneUsed = 0;
        profile->rank = 0;
        profile->missions.clear();
        // Themes load over several frames. If they are not there after 60, the fatal failure keeps
        // the test body from running on half a setup.
        ASSERT_TRUE(backend.StepUntil(*scene, [] { return game::ThemeDatabase::loaded(); }, 60));
        // The character catalogue holds the model's template; a run's own reference comes on top.
        donutRefs = catalogue->RefCount("TestDonut");

        GameObject* cameraObject = scene->CreateObject("Main Camera");
        // The tag marks this camera as the main one, which the tests fetch through Camera::main().
        cameraObject->tag = "MainCamera";
        cameraObject->transform().SetLocalPosition({0, 3, -5});
        cameraObject->AddComponent<Camera>();

        GameObject* controllerObject = scene->CreateObject("Controller");
        controller = controllerObject->AddComponent<game::CharacterInputController>();

        difficulties = scene->CreateObject("Difficulties")->AddComponent<game::Difficulties>();
        difficulties->difficulties.resize(2);

        trackObject = scene->CreateObject("Track");
        // Starts inactive because a successful Begin is expected to activate it. A refused run can
        // then be recognised by the object still being inactive.
        trackObject->SetActive(false);
        tm = trackObject->AddComponent<TrackManager>();
        tm->characterController = controller;
        tm->difficulties = difficulties;
        tm->SetCharacterModifiers(1);
        tm->SetTrackSeed(20240601);  // the clock's seed would make every test run a different track
        RecordingObstacle::spawned.clear();
    }

    void TearDown() override {
        // The pool holds copies in this scene; the profile and the catalogues let go before it goes.
        game::Coin::coinPool.reset();
        GameTest::TearDown();
        scene.reset();
        TrackManager::level = 0;
    }

    // The entry that profile->difficulty selects. The run reads it through GrabDifficultyValues,
    // so change it before Begin. The reference points into a vector and does not survive a resize
    // of the table.
    game::Difficulty& preset() { return difficulties->difficulties[1]; }
    // Replaces the whole list with one name. That suffices because usedTheme stays 0, and it takes
    // effect at the next Begin.
    void UseTheme(const std::string& name) { profile->themes = {name}; }

    // The routine is handed to Routines and not to the track object, which is still inactive at
    // this point.
    void Begin() { Routines::StartPersistent(tm->Begin()); }
    // Returns false if the run has not loaded within 30 frames, so callers wrap it in ASSERT_TRUE.
    bool BeginAndLoad() {
        Begin();
        return backend.StepUntil(*scene, [this] { return tm->isLoaded; }, 30);
    }
    // Through the countdown (about 3.3 s) until the world moves.
    bool BeginAndMove() {
        // The countdown needs about 100 frames. The limit of 200 leaves ample room and still ends
        // the wait when a run never starts.
        return BeginAndLoad() && backend.StepUntil(*scene, [this] { return tm->isMoving(); }, 200);
    }
    void Frames(int n) { backend.Step(*scene, n); }
    static bool Unlocked(const char* achievement) {
        return GamesService::IsUnlocked(game::GameServices::ServiceId(achievement));
    }
    // A steady speed: at the maximum the speed is held where it is.
    void Cruise(float speed) {
        tm->maxSpeed = speed;
        tm->m_Speed = speed;
    }
    // Gives the catalogue key of the template an instance was made from, so tests can tell
    // segments apart without relying on object names.
    std::string KeyOf(const TrackSegment* s) const { return catalogue->KeyOf(&s->gameObject()); }
    // The slot fillings recorded for one segment, by kind.
    std::map<int, int> SpawnedOn(const TrackSegment* s) const {
        // Two barriers and one platform give {1: 2, 2: 1}. A kind that was never recorded has no
        // entry, so callers holding a const map test count() before at().
        std::map<int, int> kinds;
        for (const auto& rec : RecordingObstacle::spawned)
            if (rec.segment == s) ++kinds[rec.kind];
        return kinds;
    }

    HeadlessBackend backend;
    cwtest::TempDataDir dir;
    // Owns the objects and systems that the raw pointers to catalogue, controller, difficulties,
    // track object and manager refer to. None of them may be used after the reset in TearDown.
    std::unique_ptr<Scene> scene;
    AssetCatalogue* catalogue = nullptr;
    // Taken once in SetUp. Tests that call PlayerData::Create again to read the saved file go
    // through instance() from then on, not through this pointer.
    game::PlayerData* profile = nullptr;
    game::CharacterInputController* controller = nullptr;
    game::Difficulties* difficulties = nullptr;
    GameObject* trackObject = nullptr;
    TrackManager* tm = nullptr;
    // References to the model that exist before any run. Tests compare with this baseline and not
    // with zero, since the character catalogue keeps its own.
    int donutRefs = 0;
};

// --- the run start -------------------------------------------------------------------------------

TEST_F(TrackManagerTest, AFreshRunPreparesTheCharacterTheThemeAndTheCountdown) {
    // Set before Begin because the run passes it on to the controller, where it is checked as
    // m_IsInvincible.
    tm->invincible = true;
    profile->rank = 2;
    ASSERT_TRUE(BeginAndLoad());
    EXPECT_TRUE(tm->firstObstacle);
    EXPECT_TRUE(trackObject->activeSelf());
    EXPECT_EQ(tm->currentTheme()->themeName, "Kitchen");
    // Loading finishes before any segment has been placed, so neither of the two safe places is
    // used up yet.
    EXPECT_EQ(tm->m_SafeSegementLeft, 2);
    EXPECT_FLOAT_EQ(tm->currentSegmentDistance(), 2);
    EXPECT_FLOAT_EQ(tm->timeToStart(), 5);
    // The model rides the controller (here without a collision body); the camera follows, where it was.
    ASSERT_TRUE(controller->character);
    // The model has to hang under the controller, since the controller is what the track moves.
    EXPECT_EQ(controller->character->transform().parent(), &controller->transform());
    EXPECT_EQ(controller->trackManager.get(), tm);
    EXPECT_TRUE(controller->m_IsInvincible);
    Camera* camera = Camera::main();
    EXPECT_EQ(camera->transform().parent(), &controller->transform());
    EXPECT_EQ(tm->m_CameraOriginalPos, Vector3(0, 3, -5));
    EXPECT_NEAR(glm::distance(camera->transform().position(), Vector3(0, 3, -5)), 0, 1e-5f);
    EXPECT_TRUE(RenderSettings::Of(*scene).fog);
    const AnalyticsEvent* start = Analytics::Last("game_start");
    ASSERT_NE(start, nullptr);
    // The level reported here is the profile's rank, sent as text, and not TrackManager::level,
    // which is 0.
    EXPECT_EQ(start->GetString("level"), "2");
    EXPECT_EQ(start->GetString("theme"), "Kitchen");
    EXPECT_EQ(start->GetString("character"), "TestDonut");
    EXPECT_EQ(start->GetString("accessory"), "none");

    // The countdown takes 5 / 1.5 seconds of game time and stands still in a pause.
    Time::SetTimeScale(0);
    // 150 frames are five seconds, longer than the whole countdown. Had the pause not held, the
    // world would be moving by now.
    Frames(150);
    EXPECT_FLOAT_EQ(tm->timeToStart(), 5);
    EXPECT_FALSE(tm->isMoving());
    Time::SetTimeScale(1);
    int frames = 0;
    // The frame limit ends the loop if the run never moves. The expected count is about 100, and
    // the check allows two frames either way.
    while (!tm->isMoving() && frames < 200) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 5.0f / 1.5f, 2 * kFrame);
    // Once the countdown is over the time rests at -1, which tells a running game from one that is
    // about to start.
    EXPECT_FLOAT_EQ(tm->timeToStart(), -1);
}

// --- speed, score and multiplier ---------------------------------------------------------------

TEST_F(TrackManagerTest, EveryRestartKeepsAQuarterOfTheSpeedAboveTheMinimumAndResumingKeepsAll) {
    tm->characterController = nullptr;  // the run controller's own arithmetic only
    // The table below is worked out for this range, so other defaults should stop the test here
    // and not show up as wrong speeds.
    ASSERT_FLOAT_EQ(tm->minSpeed, 5);
    ASSERT_FLOAT_EQ(tm->maxSpeed, 10);
    struct Case {
        float before;
        bool isRestart;
        float after;
    };
    // A restart gives the minimum plus a quarter of the excess: from 10 it is 5 + (10 - 5) / 4 =
    // 6.25. From 4 the excess would be negative and counts as zero, which gives 5. Without a
    // restart the speed is left alone.
    const Case cases[] = {
        {0, true, 5},       // the first run of the application: the speed was never set
        {10, true, 6.25f},  // a new run, a revive, or the recovery after a hit
        {5, true, 5},
        {4, true, 5},       // below the minimum nothing is carried, and it is never lost either
        {7, false, 7},      // resuming from pause
    };
    for (const Case& c : cases) {
        tm->m_Speed = c.before;
        tm->StopMove();
        EXPECT_FALSE(tm->isMoving());
        tm->StartMove(c.isRestart);
        EXPECT_TRUE(tm->isMoving());
        EXPECT_FLOAT_EQ(tm->speed(), c.after) << "from " << c.before;
    }
}

TEST_F(TrackManagerTest, TheFirstRunStartsAtMinSpeedAndTheNextCarriesAQuarterOfTheExcess) {
    ASSERT_TRUE(BeginAndMove());
    EXPECT_FLOAT_EQ(tm->speed(), 5);
    // The second run reads this leftover speed, so both runs have to use the same manager: 5 + (10
    // - 5) / 4 = 6.25.
    tm->m_Speed = 10;
    tm->StopMove();
    tm->End();
    Frames(1);
    ASSERT_TRUE(BeginAndMove());
    // The countdown's moving frame has accelerated it by one step at most.
    EXPECT_NEAR(tm->speed(), 6.25f, 0.1f * kFrame + 1e-4f);
}

TEST_F(TrackManagerTest, ScoreGrowsFivePointsASecondAtSpeedFiveWithFractionsCarried) {
    // Without acceleration the speed stays at 5 and the multiplier at 1, which makes the expected
    // points exact. It must be set before the run reads its difficulty.
    preset().speedIncrementMult = 0;
    ASSERT_TRUE(BeginAndMove());
    const int score0 = tm->score();
    const float accum0 = tm->m_ScoreAccum;
    // A sixth of a point a frame: nothing would ever be scored if the fractions were dropped.
    Frames(60);
    EXPECT_FLOAT_EQ(tm->speed(), 5);
    EXPECT_EQ(tm->multiplier(), 1);
    // Sixty frames are two seconds, at five points each. Whole points and carried fraction are
    // added on both sides, so the result does not depend on where in a point the count began.
    EXPECT_NEAR((tm->score() + tm->m_ScoreAccum) - (score0 + accum0), 10.0f, 1e-3f);
    EXPECT_GE(tm->m_ScoreAccum, 0.0f);
    EXPECT_LT(tm->m_ScoreAccum, 1.0f);
}

TEST_F(TrackManagerTest, AFramesPointsUseThePreviousFramesMultiplier) {
    preset().speedIncrementMult = 0;
    ASSERT_TRUE(BeginAndMove());
    // Lets the multiplier be computed by ordinary frames before it is taken as the starting value.
    Frames(2);
    ASSERT_EQ(tm->multiplier(), 1);
    // The first argument is the key under which the modifier is stored. The same pointer must be
    // given to remove it.
    tm->AddMultiplierModifier(this, [](int m) { return m * 10; });
    // One frame adds a sixth: 0.9 + 0.167 = 1.067, so exactly one whole point falls due in the
    // next frame.
    tm->m_ScoreAccum = 0.9f;
    const int before = tm->score();
    Frames(1);
    EXPECT_EQ(tm->score() - before, 1);  // scored at 1; the ten applies from now on
    EXPECT_EQ(tm->multiplier(), 10);
    tm->m_ScoreAccum = 0.9f;
    Frames(1);
    // Again one whole point falls due, now worth ten: 1 + 10 = 11. The multiplier applies to the
    // whole points and not to the fraction being gathered.
    EXPECT_EQ(tm->score() - before, 11);
    tm->RemoveMultiplierModifier(this);
    Frames(1);
    EXPECT_EQ(tm->multiplier(), 1);
}

TEST_F(TrackManagerTest, TheMultiplierStepsWithTheSpeed) {
    preset().speedIncrementMult = 0;
    ASSERT_TRUE(BeginAndMove());
    // Each quarter of the range from 5 to 10 adds one. At 6.2 the share is 1.2 / 5 * 4 = 0.96,
    // which rounds down to nothing and leaves 1. At 6.25 it is exactly 1 and gives 2, and the
    // maximum gives 4 + 1 = 5.
    const std::pair<float, int> cases[] = {{5, 1}, {6.2f, 1}, {6.25f, 2}, {7.5f, 3}, {8.75f, 4}, {10, 5}};
    for (const auto& [speed, expected] : cases) {
        tm->m_Speed = speed;
        Frames(1);
        EXPECT_EQ(tm->multiplier(), expected) << "at " << speed;
    }
}

TEST_F(TrackManagerTest, TheSpeedClimbsToTheMaximumAndStaysThere) {
    ASSERT_TRUE(BeginAndMove());
    const float start = tm->speed();
    Frames(30);
    EXPECT_NEAR(tm->speed() - start, 0.1f, 0.01f);  // 0.1 a second
    // One frame adds about 0.0033, which would carry the speed to 10.002. It has to be cut to 10
    // and stay there in the second frame.
    tm->m_Speed = 9.999f;
    Frames(2);
    EXPECT_FLOAT_EQ(tm->speed(), 10);
}

// --- rank, missions, achievements ----------------------------------------------------------------

TEST_F(TrackManagerTest, TheRankRisesOneStepAFramePastEachThreeHundredUnits) {
    preset().speedIncrementMult = 0;
    ASSERT_TRUE(BeginAndMove());
    // The next rank is due past (rank + 1) * 300, so 301 is just enough for rank 1.
    tm->m_TotalWorldDistance = 301;
    Frames(1);
    EXPECT_EQ(profile->rank, 1);
    // 950 is past both 600 and 900, but a frame grants a single rank. It therefore takes two
    // frames to reach 3, and the next step would need more than 1200.
    tm->m_TotalWorldDistance = 950;
    Frames(1);
    EXPECT_EQ(profile->rank, 2);
    Frames(1);
    EXPECT_EQ(profile->rank, 3);
    Frames(5);
    EXPECT_EQ(profile->rank, 3);
    int levelUps = 0;
    for (const AnalyticsEvent& e : Analytics::events())
        if (e.name == "level_up") {
            // The increment inside the expectation is evaluated once per event. It counts the
            // events and also demands that they arrive as 1, 2, 3.
            EXPECT_EQ(e.GetNumber("new_level_index"), ++levelUps);
        }
    EXPECT_EQ(levelUps, 3);
    // Saved at once: a fresh read of the file has the rank.
    game::PlayerData::Create();
    // Create replaces the current profile, so the rank read here can only have come from the file.
    EXPECT_EQ(game::PlayerData::instance()->rank, 3);
}

TEST_F(TrackManagerTest, MissionsStartOncePerFreshRunAndUpdateEveryMovingFrame) {
    auto mission = std::make_shared<CountingMission>();
    profile->missions = {mission};
    ASSERT_TRUE(BeginAndLoad());
    EXPECT_EQ(mission->starts, 1);
    EXPECT_EQ(mission->updates, 0);
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->isMoving(); }, 200));
    // The frame in which the world began to move may already have updated the mission, so the
    // count is taken as a baseline and not assumed to be zero.
    const int moving = mission->updates;
    Frames(10);
    EXPECT_EQ(mission->updates, moving + 10);
    tm->StopMove();
    Frames(5);
    EXPECT_EQ(mission->updates, moving + 10);
}

TEST_F(TrackManagerTest, SingleRunAchievementsNeedTheirFullDistance) {
    struct Case {
        float distance;
        bool a1000, a5000, a10000;
    };
    // The limits are exclusive: exactly 1000 unlocks nothing, while 1000.5 does. A longer run also
    // earns the shorter distances, so 10001 unlocks all three.
    const Case cases[] = {{1.5f, false, false, false},
                          {1000, false, false, false},
                          {1000.5f, true, false, false},
                          {5001, true, true, false},
                          {10001, true, true, true}};
    for (const Case& c : cases) {
        // Unlocks are kept both in memory and in a file. Both have to go, or a case could see what
        // the one before it earned.
        GamesService::ClearMemory();
        std::filesystem::remove(dir.path / GamesService::k_FileName);
        tm->m_TotalWorldDistance = c.distance;
        tm->AwardSingleDistance();
        EXPECT_EQ(Unlocked("Roll1000MetersSingle"), c.a1000) << c.distance;
        EXPECT_EQ(Unlocked("Roll5000MetersSingle"), c.a5000) << c.distance;
        EXPECT_EQ(Unlocked("Roll10000MetersSingle"), c.a10000) << c.distance;
    }
}

TEST_F(TrackManagerTest, TotalDistanceAchievementsFollowTheProfilesTotal) {
    // No run is started here, as the award depends on the profile's total alone. 100500 lies past
    // the second limit and short of the third.
    profile->maxTotalDistanceRolled = 100500;
    tm->AwardTotalDistance();
    EXPECT_TRUE(Unlocked("Run20000MetersTotal"));
    EXPECT_TRUE(Unlocked("Run100000MetersTotal"));
    EXPECT_FALSE(Unlocked("Run200000MetersTotal"));
}

TEST_F(TrackManagerTest, EndWritesTheRunsDistanceIntoTheProfileAndGivesTheUnusedReserveBack) {
    // The two statistics behave differently: the single record of 40 is replaced by 1200.5, while
    // the total grows from 100 to 1300.5.
    profile->maxSingleDistanceRolled = 40;
    profile->maxTotalDistanceRolled = 100;
    // Emptied so that the one extra life found after the end can only be the reserve that was
    // given back.
    profile->consumables.clear();
    ASSERT_TRUE(BeginAndMove());
    auto* reserve = controller->gameObject().AddComponent<ReservePowerup>();
    controller->inventory = reserve;
    tm->m_TotalWorldDistance = 1200.5f;
    tm->m_CurrentZone = 1;
    // Read before End, which has to detach the camera from the controller and put it back at this
    // position.
    const Vector3 cameraStart = tm->m_CameraOriginalPos;
    tm->StopMove();
    tm->End();
    EXPECT_FLOAT_EQ(profile->maxSingleDistanceRolled, 1200.5f);
    EXPECT_FLOAT_EQ(profile->maxTotalDistanceRolled, 1300.5f);
    EXPECT_EQ(profile->lastZoneUsed, 1);
    EXPECT_EQ(profile->consumables[game::ConsumableType::EXTRALIFE], 1);
    EXPECT_FALSE(controller->inventory);
    EXPECT_TRUE(Unlocked("Roll1000MetersSingle"));
    EXPECT_EQ(tm->playedTimes, 1);
    EXPECT_FLOAT_EQ(tm->passedTime, 0);
    // Everything of the run is let go of.
    EXPECT_TRUE(tm->segments().empty());
    EXPECT_EQ(tm->_spawnedSegments, 0);
    EXPECT_FALSE(controller->character);
    EXPECT_FALSE(trackObject->activeSelf());
    EXPECT_FALSE(controller->gameObject().activeSelf());
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->transform().parent(), nullptr);
    EXPECT_EQ(camera->transform().position(), cameraStart);
    // References of destroyed objects are released over the following frames, so the counts are
    // read only after two of them.
    Frames(2);
    EXPECT_EQ(catalogue->RefCount("Straight") + catalogue->RefCount("Ramp") + catalogue->RefCount("Bend"), 0);
    EXPECT_EQ(catalogue->RefCount("TestDonut"), donutRefs);
    EXPECT_EQ(catalogue->RefCount("Barrier"), 0);
    // Saved.
    game::PlayerData::Create();
    EXPECT_FLOAT_EQ(game::PlayerData::instance()->maxTotalDistanceRolled, 1300.5f);
}

TEST_F(TrackManagerTest, EndingWhileSegmentsAreStillLoadingLeavesNothingBehind) {
    // Load requests now complete with a delay and out of order, which leaves a gap in which the
    // run can end while they are pending.
    catalogue->SetShuffledCompletion(11, 4);
    ASSERT_TRUE(BeginAndLoad());
    Frames(1);  // the first requests are on their way, none has arrived
    tm->End();
    // Gives the pending loads time to arrive after the run is gone. Whatever arrives then must be
    // released and not joined to the track.
    Frames(8);
    EXPECT_EQ(catalogue->RefCount("Straight") + catalogue->RefCount("Ramp") + catalogue->RefCount("Bend"), 0);
    EXPECT_EQ(tm->_spawnedSegments, 0);
    // Searches the whole scene, because a segment that arrived too late would not be listed in
    // segments().
    for (const auto& object : scene->objects())
        EXPECT_EQ(object->GetComponent<TrackSegment>(), nullptr) << object->name;
    // The next run gets its whole window again.
    ASSERT_TRUE(BeginAndLoad());
    // The window is filled according to _spawnedSegments. If the aborted requests were still
    // counted there, fewer than eight segments would come.
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->segments().size() == 8; }, 30));
}

TEST_F(TrackManagerTest, TheTutorialReportsNoDistanceAndAddsNothingToTheStatistics) {
    game::ThemeData* single = game::ThemeDatabase::GetThemeData("Single");
    ASSERT_NE(single, nullptr);
    tm->tutorialThemeData = single;
    tm->SetIsTutorial(true);
    ASSERT_TRUE(BeginAndMove());
    // Far enough for the 1000 metre achievement, so finding it locked shows that the tutorial
    // skipped the award.
    tm->m_TotalWorldDistance = 2000;
    tm->End();
    EXPECT_FLOAT_EQ(profile->maxSingleDistanceRolled, 0);
    EXPECT_FLOAT_EQ(profile->maxTotalDistanceRolled, 0);
    EXPECT_FALSE(Unlocked("Roll1000MetersSingle"));
}

// --- the tutorial ---------------------------------------------------------------------------------

TEST_F(TrackManagerTest, TheTutorialKeepsFourSegmentsAheadAndNeitherAcceleratesNorRanksNorUpdatesMissions) {
    auto mission = std::make_shared<CountingMission>();
    profile->missions = {mission};
    tm->tutorialThemeData = game::ThemeDatabase::GetThemeData("Kitchen");
    tm->SetIsTutorial(true);
    // Set to a zone other than the profile's, which is 0, so the check below can tell whether
    // Begin overwrote it.
    tm->m_CurrentZone = 1;
    ASSERT_TRUE(BeginAndMove());
    EXPECT_EQ(tm->currentTheme()->themeName, "Kitchen");
    EXPECT_EQ(tm->currentZone(), 1);  // kept, not taken from the profile
    EXPECT_EQ(tm->m_SafeSegementLeft, 0);
    EXPECT_EQ(tm->segments().size(), 4u);
    const float speed = tm->speed();
    // A normal run would gain ranks at 300 and 600 here, so an unchanged rank means that the
    // tutorial does not rank at all.
    tm->m_TotalWorldDistance = 700;
    const int score = tm->score();
    Frames(30);
    EXPECT_FLOAT_EQ(tm->speed(), speed);
    EXPECT_GT(tm->score(), score);
    // Thirty frames are one second, so the distance grows by exactly the speed.
    EXPECT_NEAR(tm->worldDistance(), 700 + speed, 0.01f);
    EXPECT_EQ(profile->rank, 0);
    EXPECT_EQ(mission->updates, 0);
    EXPECT_LE(tm->_spawnedSegments, 4);
    // The tutorial's zone change moves to the next zone and wraps.
    tm->ChangeZone();
    EXPECT_EQ(tm->currentZone(), 0);
    tm->ChangeZone();
    EXPECT_EQ(tm->currentZone(), 1);
    EXPECT_EQ(TrackManager::level, 2);
    EXPECT_EQ(tm->zoneChangedTimes, 2);
}

TEST_F(TrackManagerTest, TheTutorialFillsEverySlotAndNeverPlacesTheBlob) {
    tm->tutorialThemeData = game::ThemeDatabase::GetThemeData("Single");
    tm->SetIsTutorial(true);
    preset().difficultyObstacleSpawnPerc = 0;  // a normal run would fill no slot at all
    // The last factor is the radiation percentage. At 100 a normal run turns each filled obstacle
    // slot into the blob, so finding barriers here shows that the tutorial ignores it.
    tm->SetAccessoryModifiers(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100);
    ASSERT_TRUE(BeginAndLoad());
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->segments().size() == 4; }, 30));
    // A segment's slots are filled after it has joined the track, so the last one needs a few more
    // frames.
    Frames(3);
    for (const auto& segment : tm->segments()) {
        const auto kinds = SpawnedOn(segment.get());
        EXPECT_EQ(kinds.count(1) ? kinds.at(1) : 0, 2);
        EXPECT_EQ(kinds.count(3), 0u);
    }
}

// --- zones -----------------------------------------------------------------------------------------

TEST_F(TrackManagerTest, TheStartingZoneComesFromTheProfileButNeverIsTheEighth) {
    UseTheme("Eight");
    struct Case {
        int remembered;
        int low, high;
    };
    // A remembered 3 is used as it is, and 7 is lowered to 6. The theme has no zone 20 or -2, so
    // these lead to some zone of the theme, and the extra check below rules out 7 for them as
    // well.
    const Case cases[] = {{3, 3, 3}, {7, 6, 6}, {20, 0, 7}, {-2, 0, 7}};
    for (const Case& c : cases) {
        profile->lastZoneUsed = c.remembered;
        ASSERT_TRUE(BeginAndLoad()) << c.remembered;
        EXPECT_GE(tm->currentZone(), c.low) << c.remembered;
        EXPECT_LE(tm->currentZone(), c.high) << c.remembered;
        EXPECT_NE(tm->currentZone(), 7);
        tm->End();
        Frames(1);
        // Cleared so that the next BeginAndLoad waits for its own load and cannot succeed on a
        // flag left by the run just ended.
        tm->isLoaded = false;
    }
}

TEST_F(TrackManagerTest, AZoneEndsAtTheFirstSegmentRequestAfterItsLength) {
    ASSERT_TRUE(BeginAndMove());
    const int levelBefore = TrackManager::level;
    // A reference into the theme itself, not a copy. The run sees the shortened length at once,
    // and the old one has to be put back at the end.
    game::ThemeZone& zone = tm->currentTheme()->zones[static_cast<std::size_t>(tm->currentZone())];
    const int savedLength = zone.length;
    zone.length = 5;
    // Already past the shortened length of 5, so the only thing still missing for a zone change is
    // a segment request.
    tm->m_CurrentZoneDistance = 6;
    // Nothing changes until a segment is asked for: the one passed now.
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return TrackManager::level > levelBefore; }, 200));
    EXPECT_EQ(tm->zoneChangedTimes, 1);
    // The change restarts the zone's distance. At most a frame or so has been added since, and at
    // speed 5 a frame is about 0.17 units.
    EXPECT_LT(tm->m_CurrentZoneDistance, 1.0f);
    zone.length = savedLength;
}

// --- segments ----------------------------------------------------------------------------------------

TEST_F(TrackManagerTest, SegmentsJoinEndToEndStartingAtTheControllersOwnPlacement) {
    // The placement is set before Begin because the first segment takes its position and rotation
    // from it. A start away from the origin and turned by 90 degrees would expose either being
    // ignored.
    trackObject->transform().SetLocalPosition({3, 0, 4});
    trackObject->transform().SetLocalRotation(QuaternionEuler(0, 90, 0));
    ASSERT_TRUE(BeginAndLoad());
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->segments().size() == 8; }, 30));
    const auto& segments = tm->segments();
    Vector3 pos;
    Quaternion rot;
    segments[0]->GetPointAt(0, pos, rot);
    EXPECT_NEAR(glm::distance(pos, Vector3(3, 0, 4)), 0, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(segments[0]->transform().rotation(), QuaternionEuler(0, 90, 0))), 1, 1e-5f);
    for (std::size_t i = 1; i < segments.size(); ++i) {
        Vector3 end;
        Quaternion endRot;
        // The end of one segment, at 1, and the start of the next, at 0, must agree in both place
        // and direction. A bend would otherwise leave a kink.
        segments[i - 1]->GetPointAt(1, end, endRot);
        segments[i]->GetPointAt(0, pos, rot);
        EXPECT_NEAR(glm::distance(pos, end), 0, 1e-3f) << "segment " << i;
        EXPECT_NEAR(std::fabs(glm::dot(segments[i]->transform().rotation(), endRot)), 1, 1e-5f) << "segment " << i;
        EXPECT_EQ(segments[i]->manager.get(), tm);
    }
}

TEST_F(TrackManagerTest, NoTemplateIsChosenTwiceInARowAndASingleTemplateRepeats) {
    ASSERT_TRUE(BeginAndMove());
    Cruise(100);  // a segment passes every few frames, and each pass asks for one more
    // Each pass frees a place in the window, and the next frame asks for exactly one segment.
    bool passed = false;
    tm->currentSegementChanged = [&passed](TrackSegment*) { passed = true; };
    std::vector<int> choices;
    for (int frame = 0; frame < 300 && choices.size() < 40; ++frame) {
        // The flag is copied and cleared before stepping. A pass during this frame sets it anew
        // and is answered by the request in the next one, so each choice is recorded one frame
        // after its pass.
        const bool asks = passed;
        passed = false;
        Frames(1);
        if (asks) choices.push_back(tm->m_PreviousSegment);
    }
    // Demands enough samples for the comparison of neighbours to mean something, since an almost
    // empty list would pass it too.
    ASSERT_GE(choices.size(), 20u);
    for (std::size_t i = 1; i < choices.size(); ++i) EXPECT_NE(choices[i], choices[i - 1]) << i;
    // Avoiding repeats must not shut a template out: all three have to turn up.
    EXPECT_EQ(std::set<int>(choices.begin(), choices.end()).size(), 3u);
    tm->StopMove();
    tm->End();
    Frames(1);

    UseTheme("Single");
    tm->isLoaded = false;
    ASSERT_TRUE(BeginAndLoad());
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->segments().size() == 8; }, 30));
    for (const auto& segment : tm->segments()) EXPECT_EQ(KeyOf(segment.get()), "Straight");
    // With one template the index can only be 0 again, so the rule against repeats has to give way
    // here.
    EXPECT_EQ(tm->m_PreviousSegment, 0);
}

TEST_F(TrackManagerTest, TheFirstTwoSegmentsOfARunGetPlatformsButNoObstacles) {
    ASSERT_TRUE(BeginAndLoad());
    EXPECT_EQ(tm->m_SafeSegementLeft, 2);
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->segments().size() == 8; }, 30));
    Frames(3);
    const auto& segments = tm->segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TrackSegment& s = *segments[i];
        const auto kinds = SpawnedOn(&s);
        const int platforms = kinds.count(2) ? kinds.at(2) : 0;
        const int obstacles = kinds.count(1) ? kinds.at(1) : 0;
        // "Plain" carries no obstacle component: its slot stays empty, silently.
        const int expectedPlatforms = KeyOf(&s) == "Bend" ? 0 : static_cast<int>(s.platformPositions.size());
        EXPECT_EQ(platforms, expectedPlatforms) << i;
        EXPECT_EQ(obstacles, i < 2 ? 0 : static_cast<int>(s.obstaclePositions.size())) << i;
        // A handle is kept for each slot that was worked on, even when nothing came of it. The
        // platforms of a Bend therefore count here although none was recorded above.
        EXPECT_EQ(s.usedHandles.size(), (i < 2 ? 0 : s.obstaclePositions.size()) + s.platformPositions.size()) << i;
    }
    EXPECT_EQ(tm->m_SafeSegementLeft, 0);
    // Each piece was asked for at its own slot.
    for (const auto& rec : RecordingObstacle::spawned) {
        // The two kinds of slot have separate lists, so a piece placed at the right position of
        // the wrong list is caught as well.
        const auto& slots = rec.kind == 2 ? rec.segment->platformPositions : rec.segment->obstaclePositions;
        EXPECT_NE(std::find(slots.begin(), slots.end(), rec.t), slots.end());
    }
}

TEST_F(TrackManagerTest, ObstacleChanceGrowsWithEveryZoneChange) {
    UseTheme("Single");
    preset().difficultyObstacleSpawnPerc = 0;  // only the level's share is left
    TrackManager::level = 25;                  // 4 % a change: 100 %
    ASSERT_TRUE(BeginAndLoad());
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->segments().size() == 8; }, 30));
    Frames(3);
    // Starts at 2 because the first two segments are safe and stay without obstacles at any
    // chance.
    for (std::size_t i = 2; i < tm->segments().size(); ++i) EXPECT_EQ(SpawnedOn(tm->segments()[i].get())[1], 2);
    tm->End();
    Frames(1);

    RecordingObstacle::spawned.clear();
    TrackManager::level = 0;  // 0 %
    tm->isLoaded = false;
    ASSERT_TRUE(BeginAndLoad());
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->segments().size() == 8; }, 30));
    Frames(3);
    // Barriers alone are ruled out. Platforms do not depend on the obstacle chance and may well be
    // in the list.
    for (const auto& rec : RecordingObstacle::spawned) EXPECT_NE(rec.kind, 1);
}

TEST_F(TrackManagerTest, UnderFullRadiationEveryFilledSlotHoldsTheBlob) {
    UseTheme("Single");
    tm->SetAccessoryModifiers(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100);
    // Created before the run starts, so that it catches the message of each blob from the first
    // slot on.
    LogCapture log;
    ASSERT_TRUE(BeginAndLoad());
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->segments().size() == 8; }, 30));
    Frames(3);
    int blobs = 0;
    for (const auto& rec : RecordingObstacle::spawned) {
        // No barrier may slip through: at 100 percent each filled obstacle slot has to hold kind
        // 3.
        EXPECT_NE(rec.kind, 1);
        if (rec.kind == 3) ++blobs;
    }
    EXPECT_EQ(blobs, 6 * 2);  // six segments past the safe ones, two slots each
    EXPECT_EQ(log.Count(LogLevel::Info, "Obstacle destroyed by radiation"), 12u);
}

// --- the moving track point ----------------------------------------------------------------------------

TEST_F(TrackManagerTest, TheControllerRidesTheTrackPointAndPassedSegmentsGoThirtyUnitsBehind) {
    UseTheme("Single");
    ASSERT_TRUE(BeginAndMove());
    // At 30 units a second each frame moves one unit, so a segment ten units long is passed every
    // ten frames.
    Cruise(30);
    std::size_t mostPast = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        Vector3 pos;
        Quaternion rot;
        const TrackSegment* current = tm->currentSegment();
        ASSERT_NE(current, nullptr);
        // GetPointAt takes a fraction of the segment and not a distance: 5 units into a length of
        // 10 is 0.5.
        current->GetPointAt(tm->currentSegmentDistance() / current->worldLength(), pos, rot);
        ASSERT_NEAR(glm::distance(controller->transform().position(), pos), 0, 1e-4f) << frame;
        // The difference along z is negative for a segment behind the donut, so the removal
        // distance acts as a lower bound here.
        for (const auto& past : tm->m_PastSegments)
            ASSERT_GE((past->transform().position() - pos).z, TrackManager::k_SegmentRemovalDistance) << frame;
        mostPast = std::max(mostPast, tm->m_PastSegments.size());
    }
    // 120 units: twelve segments passed, and only the last few are still kept.
    EXPECT_GE(mostPast, 2u);
    EXPECT_LE(mostPast, 4u);
    // Once the requests on their way have joined, every instance left is on one of the two lists.
    tm->StopMove();
    Frames(3);
    // Each live instance holds one reference. A higher count would mean a segment that neither
    // list knows and that nothing would remove.
    EXPECT_EQ(catalogue->RefCount("Straight"), static_cast<int>(tm->segments().size() + tm->m_PastSegments.size()));
}

TEST_F(TrackManagerTest, PastOneHundredUnitsTheWorldMovesBackAndTheDonutRollsOnSeamlessly) {
    UseTheme("Single");
    ASSERT_TRUE(BeginAndMove());
    Cruise(30);
    bool shifted = false;
    for (int frame = 0; frame < 200 && !shifted; ++frame) {
        ASSERT_FALSE(tm->segments().empty());
        // A segment that is still ahead after this frame, to measure the donut against.
        const Ref<TrackSegment> anchor = tm->segments().back();
        const Vector3 anchorBefore = anchor->transform().position();
        const Vector3 before = controller->transform().position();
        // The distance one frame should cover, 30 * 1/30 = 1 unit, taken before the frame because
        // the donut moves during it.
        const float step = tm->speed() * kFrame;
        Frames(1);
        ASSERT_TRUE(anchor);
        const Vector3 moved = anchor->transform().position() - anchorBefore;
        // Segments stand still in an ordinary frame, so the anchor moves by nothing. When the
        // world is moved back it jumps by about a hundred units, and 50 separates the two cases
        // clearly.
        shifted = glm::length(moved) > 50;
        // The donut's motion as seen from the anchor. A shift moves both by the same amount and
        // cancels out, so even in that frame exactly one step must remain.
        const Vector3 relative = (controller->transform().position() - anchor->transform().position()) -
                                 (before - anchorBefore);
        EXPECT_NEAR(glm::length(relative), step, 1e-3f) << "frame " << frame;
        EXPECT_LE(glm::length(controller->transform().position()), 100.0f + step + 1e-3f);
    }
    EXPECT_TRUE(shifted);
    // After the shift the donut is back near the origin, with at most about one frame's step on
    // top.
    EXPECT_LT(glm::length(controller->transform().position()), 1.5f);
}

TEST_F(TrackManagerTest, SteadyFramesThatSpawnNoSegmentAllocateNothing) {
    preset().speedIncrementMult = 0;
    ASSERT_TRUE(BeginAndMove());
    int counted = 0;
    int sinceSpawn = 0;
    for (int frame = 0; frame < 150; ++frame) {
        const int spawnedBefore = tm->_spawnedSegments;
        // A segment that is asked for loads, joins and fills its slots over the next few frames.
        const bool spawning = sinceSpawn < 10 || catalogue->pendingCount() > 0;
        testsupport::AllocationCounter::Start();
        Frames(1);
        const long allocations = testsupport::AllocationCounter::Stop();
        const bool spawned = tm->_spawnedSegments != spawnedBefore;
        sinceSpawn = spawned ? 0 : sinceSpawn + 1;
        // Skips the frames in which a segment is requested, loading or filling its slots, because
        // those may allocate. The flag was read before the frame and does not include a request
        // made during it, hence the second condition.
        if (spawning || spawned) continue;
        EXPECT_EQ(allocations, 0) << "frame " << frame;
        ++counted;
    }
    // Guards against passing by skipping: more than 60 of the 150 frames must really have been
    // measured.
    EXPECT_GT(counted, 60);
}

// --- clouds --------------------------------------------------------------------------------------------

TEST_F(TrackManagerTest, CloudsKeepTheirNumberFollowHalfTheMotionAndGoWithTheRun) {
    UseTheme("Cloudy");
    GameObject* sky = scene->CreateObject("Parallax");
    // Set before Begin, as the clouds are created under this root while the run starts.
    tm->parallaxRoot = sky;
    ASSERT_TRUE(BeginAndMove());
    const Transform& root = sky->transform();
    ASSERT_EQ(root.childCount(), 3u);
    // The manager keeps its own count. At the end of a run it is 0 at once, while the destroyed
    // clouds remain children of the root until the next frame.
    EXPECT_EQ(tm->_parallaxRootChildren, 3);
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        const Transform& cloud = *root.GetChild(i);
        EXPECT_EQ(cloud.gameObject().name, "Cloud(Clone)");
        EXPECT_NEAR(cloud.localPosition().y, 20, 1e-4f);
        EXPECT_LE(std::fabs(cloud.localPosition().x), 2.5f);
        EXPECT_GE(cloud.localScale().x, 1.5f);  // the template's 2, by 0.75 to 1.25
        EXPECT_LE(cloud.localScale().x, 2.5f);
        if (i > 0) {
            // Neighbouring clouds are 15 units apart, give or take 0.5 of random offset.
            EXPECT_NEAR(cloud.localPosition().z - root.GetChild(i - 1)->localPosition().z, 15, 0.5f + 1e-4f);
        }
    }
    // Half of the donut's motion: far away in the sky.
    const Ref<GameObject> first(&root.GetChild(0)->gameObject());
    const Vector3 cloudBefore = first->transform().position();
    const Vector3 donutBefore = controller->transform().position();
    Frames(10);
    // Ten frames at speed 5 carry the donut about 1.67 units, so the cloud has to move about 0.83
    // in the same direction.
    EXPECT_NEAR(glm::distance(first->transform().position() - cloudBefore,
                              (controller->transform().position() - donutBefore) * 0.5f),
                0, 1e-3f);
    // Left behind, a cloud makes room for a new one; the number holds.
    Cruise(30);
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        // The number may drop to 2 between the removal of a cloud and the arrival of its
        // replacement, but no lower.
        ASSERT_GE(tm->_parallaxRootChildren, 2);
        ASSERT_LE(tm->_parallaxRootChildren, 3);
    }
    EXPECT_FALSE(first);
    tm->StopMove();
    tm->End();
    EXPECT_EQ(tm->_parallaxRootChildren, 0);
    Frames(1);
    EXPECT_EQ(root.childCount(), 0u);
}

TEST_F(TrackManagerTest, AThemeWhoseCloudEntriesAreAllEmptyHasNoClouds) {
    UseTheme("NoClouds");
    GameObject* sky = scene->CreateObject("Parallax");
    // With a root in place, the absence of clouds can only be due to the theme.
    tm->parallaxRoot = sky;
    ASSERT_TRUE(BeginAndMove());
    Frames(10);
    EXPECT_EQ(sky->transform().childCount(), 0u);
    EXPECT_EQ(tm->_parallaxRootChildren, 0);
}

// --- bad content -----------------------------------------------------------------------------------------

TEST_F(TrackManagerTest, AThemeTheRunCannotUseIsRefusedWithAnErrorNamingIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"NoZones", "Theme NoZones has no zones; the run does not start."},
        {"EmptyZones", "Theme EmptyZones has no zone with segments; the run does not start."},
        {"Nowhere", "Unable to find theme Nowhere; the run does not start."},
    };
    for (const auto& [theme, message] : cases) {
        UseTheme(theme);
        // A new capture for each theme, so that a message from the case before cannot satisfy this
        // one.
        LogCapture log;
        Begin();
        Frames(10);
        EXPECT_TRUE(log.Contains(LogLevel::Error, message)) << theme;
        EXPECT_FALSE(tm->isLoaded) << theme;
        EXPECT_FALSE(trackObject->activeSelf()) << theme;
        // A refused run must also let go of the character, or each failed attempt would keep one
        // more reference to the model.
        EXPECT_EQ(catalogue->RefCount("TestDonut"), donutRefs) << theme;
    }
}

TEST_F(TrackManagerTest, AMissingCharacterModelIsWarnedAboutAndTheRunDoesNotStart) {
    profile->characters = {"Nobody"};
    LogCapture log;
    Begin();
    Frames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unable to load character Nobody."));
    EXPECT_FALSE(tm->isLoaded);
    profile->characters = {"Straight"};  // a template, but no character
    Begin();
    Frames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unable to load character Straight."));
    EXPECT_FALSE(tm->isLoaded);
    // This template exists and may have been loaded before it was turned down, so its reference
    // has to be given back.
    EXPECT_EQ(catalogue->RefCount("Straight"), 0);
}

TEST_F(TrackManagerTest, AnEmptyZoneHandsTheRunToTheNextZoneWithSegments) {
    UseTheme("HalfEmpty");
    // Points the run at the empty zone 0, so reaching zone 1 shows the hand-over at work.
    profile->lastZoneUsed = 0;
    LogCapture log;
    ASSERT_TRUE(BeginAndMove());
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Zone 0 of theme HalfEmpty has no segments; the run goes on in zone 1."));
    EXPECT_EQ(tm->currentZone(), 1);
    EXPECT_EQ(tm->segments().size(), 8u);
}

TEST_F(TrackManagerTest, SegmentsThatCannotCarryTheDonutAreLeftOutAndTheTrackFillsWithTheRest) {
    UseTheme("BadSegments");
    LogCapture log;
    ASSERT_TRUE(BeginAndMove());
    Frames(60);
    // Seven and not eight, because a replacement for the segment just passed may still be loading
    // at this moment.
    EXPECT_GE(tm->segments().size(), 7u);
    for (const auto& segment : tm->segments()) EXPECT_EQ(KeyOf(segment.get()), "Straight");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Segment OnePoint has fewer than two path points; it is left out of "
                                                "the track."));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Segment Flat has a path of zero length; it is left out of the track."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unable to load segment NotASegment."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unable to load segment Broken."));
    EXPECT_EQ(catalogue->RefCount("OnePoint") + catalogue->RefCount("Flat") + catalogue->RefCount("NotASegment"), 0);
    // A rejected segment must be taken off this counter again. Otherwise the rejected ones would
    // use up the window and the track would run out.
    EXPECT_LE(tm->_spawnedSegments, 8);
    EXPECT_TRUE(tm->isMoving());
}

TEST_F(TrackManagerTest, BadSlotContentAndSpacingLeaveSlotsEmptyAndTheRunGoesOn) {
    struct Case {
        const char* name;
        const char* theme;
        float radiation;        // percent of filled obstacle slots that turn radioactive
        float spawnsDistance;   // the preset's collectible spacing percentage
        const char* errorLine;  // what the log says, or null when the Part wants silence
    };
    const Case cases[] = {
        // A slot whose template fails to load, or is no obstacle, stays empty without a word.
        {"slot templates that are broken or no obstacle", "BrokenSlots", 0, 100, nullptr},
        {"radiation with a broken radioactive blob", "BrokenSlots", 100, 100, nullptr},
        {"a spacing of nothing", "Kitchen", 0, 0,
         "The collectible spacing inf is not a positive number; the segment gets no collectibles."},
        // Without the limit this spacing would stop adding up and hang the frame.
        {"a spacing finer than a float can step", "Kitchen", 0, 1e12f,
         "The collectible spacing 2e-10 is too fine for a segment 10 long; the segment gets no collectibles."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTheme(c.theme);
        tm->obstacleSpawnMultiplier = c.radiation;
        // The spacing is 2 divided by this percentage: 1e12 percent gives 2 / 1e10 = 2e-10, and 0
        // percent divides by zero and gives inf. Near 10 a float steps by about a millionth, so
        // adding 2e-10 would change nothing.
        preset().difficultySpawnsDistance = c.spawnsDistance;
        RecordingObstacle::spawned.clear();
        LogCapture log;
        ASSERT_TRUE(BeginAndMove());
        Frames(90);
        EXPECT_TRUE(tm->isMoving());
        EXPECT_GT(tm->worldDistance(), 0);
        EXPECT_GE(tm->segments().size(), 7u);
        if (std::string(c.theme) == "BrokenSlots") {
            // Shows that a segment with bad slots is really on the track. Without one, the checks
            // on the recorded obstacles below would say nothing about such slots.
            const auto broken = std::count_if(tm->segments().begin(), tm->segments().end(),
                                              [this](const auto& seg) { return KeyOf(seg.get()) == "BrokenSlots"; });
            EXPECT_GT(broken, 0) << "the bad segment is on the track";
        }
        for (const auto& rec : RecordingObstacle::spawned) {
            ASSERT_TRUE(rec.segment);
            EXPECT_NE(KeyOf(rec.segment.get()), "BrokenSlots") << "its slots have nothing that can fill them";
            if (c.radiation > 0) {
                EXPECT_NE(rec.kind, 1) << "every filled obstacle slot turned radioactive";
            }
        }
        if (c.errorLine) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.errorLine));
        } else {
            EXPECT_EQ(log.CountContaining("obstacle"), 0u);
        }
        // Each case reuses the same manager, so the run has to be ended completely before the next
        // theme and spacing are set.
        tm->StopMove();
        tm->End();
        Frames(1);
    }
}

TEST_F(TrackManagerTest, ADifficultyOutsideTheTableIsReportedAndLeavesTheFactors) {
    LogCapture log;
    // A value that neither table entry is expected to give, so finding it again shows that the
    // failed lookup wrote nothing.
    tm->diffscoreMult = 0.5f;
    tm->GrabDifficultyValues(5);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Difficulty 5 is not in the difficulty table (2 entries); the difficulty factors stay as "
                             "they are."));
    EXPECT_FLOAT_EQ(tm->diffscoreMult, 0.5f);
    // The table holds percentages: 150 becomes a factor of 1.5, and 80 percent of the base minimum
    // of 5 gives 4. The maximum is left alone and stays at 10.
    preset().scoreMult = 150;
    preset().minSpeedMult = 80;
    tm->GrabDifficultyValues(1);
    EXPECT_FLOAT_EQ(tm->diffscoreMult, 1.5f);
    EXPECT_FLOAT_EQ(tm->minSpeed, 4);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "minSpeed is: 4"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "maxSpeed is: 10"));
}

// --- revive -------------------------------------------------------------------------------------------------

TEST_F(TrackManagerTest, AReviveKeepsTheTrackAndScoreAndRestartsAfterTheCountdown) {
    ASSERT_TRUE(BeginAndMove());
    Frames(30);
    tm->StopMove();
    // The revive counts as a restart, so 5 + (9 - 5) / 4 = 6 is the speed expected afterwards.
    tm->m_Speed = 9;
    const int score = tm->score();
    const float distance = tm->worldDistance();
    const Ref<TrackSegment> current = tm->segments().front();
    // Must come before Begin, which otherwise prepares a fresh run with a new track and an empty
    // score.
    tm->SetIsRerun(true);
    Routines::StartPersistent(tm->Begin());
    // No frame has been stepped yet: the routine runs up to its first wait as soon as it is
    // started, and by then the countdown has been reset from -1 to 5.
    EXPECT_FLOAT_EQ(tm->timeToStart(), 5);
    ASSERT_TRUE(backend.StepUntil(*scene, [this] { return tm->isMoving(); }, 200));
    // Compares the instance itself, so a newly built segment of the same template would not pass.
    EXPECT_EQ(tm->segments().front(), current);
    EXPECT_GE(tm->score(), score);
    EXPECT_NEAR(tm->worldDistance(), distance, 0.5f);
    EXPECT_NEAR(tm->speed(), 6, 0.01f);
    EXPECT_FLOAT_EQ(tm->timeToStart(), -1);
}

}  // namespace
