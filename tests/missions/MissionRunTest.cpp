// The mission kinds during runs: what each one counts, how progress carries from run to run and
// through a revive, the three kinds that count what the donut touches, and paying a finished one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "missions/MissionFactory.h"
#include "obstacles/AllLaneObstacle.h"
#include "obstacles/Platform.h"
#include "obstacles/SimpleBarricade.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "profile/MissionBase.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

using game::MissionBase;
using T = MissionBase::MissionType;
using platform::Vector3;

namespace {

// A run controller with a character, driven by hand the way the run controller drives the
// missions: counters are set directly, RunStart and Update called in the run's order.
class MissionRun : public cwtest::GameTest {
public:  // the counter table below raises the counters through the fixture
    static inline const Vector3 kDonutAt{0, 0, 2};

    void SetUp() override {
        GameTest::SetUp();
        game::RegisterMissionKinds();
        scene = std::make_unique<platform::Scene>();
        track = scene->CreateObject("Track")->AddComponent<game::TrackManager>();
        track->SetEnabled(false);

        platform::GameObject* player = scene->CreateObject("Player");
        controller = player->AddComponent<game::CharacterInputController>();
        controller->SetEnabled(false);
        platform::GameObject* slot = scene->CreateObject("CharacterSlot", &player->transform());
        auto* box = slot->AddComponent<platform::BoxCollider>();
        box->SetSize({1, 2, 1});
        box->SetCenter({0, 1, 0});
        box->SetIsTrigger(true);
        body = slot->AddComponent<game::CharacterCollider>();
        body->SetEnabled(false);
        body->m_Collider = box;
        game::Character* character = scene->CreateObject("Donut", &slot->transform())->AddComponent<game::Character>();
        controller->characterCollider = body;
        controller->character = character;
        player->transform().SetPosition(kDonutAt);
        track->characterController = controller;
    }
    void TearDown() override {
        scene.reset();
        GameTest::TearDown();
    }

    std::shared_ptr<MissionBase> Make(T type, float goal = 1000) {
        auto m = MissionBase::GetNewMissionFromType(type);
        m->max = goal;
        missions.push_back(m);
        return m;
    }
    // The run controller's steps around the missions: a fresh run clears the run's pick-ups, then
    // the missions start, then the counters of a run start again from 0.
    void StartRun() {
        controller->m_Coins = controller->m_PremiumCandy = controller->m_PremiumStar = 0;
        for (auto& m : missions) m->RunStart(*track);
        RestartRunCounters();
    }
    void Frame() {
        for (auto& m : missions) m->Update(*track);
    }
    // The revive: its count rises, the run resumes with no RunStart and its counters start again.
    void Revive() {
        track->continuedTimes += 1;
        RestartRunCounters();
    }
    void EndRun(bool tellMissions) {
        track->playedTimes += 1;
        if (tellMissions)
            for (auto& m : missions) m->RunEnded(*track);
        track->passedTime = 0;
    }
    void RestartRunCounters() {
        track->passedTime = 0;
        track->zoneChangedTimes = 0;
        track->obstacleThrowed = 0;
    }

    // A box on the track under the donut (or far ahead of it) carrying a component of type C.
    template <class C>
    C* Piece(const std::string& name, bool underDonut = true) {
        platform::GameObject* o = scene->CreateObject(name);
        auto* b = o->AddComponent<platform::BoxCollider>();
        b->SetIsTrigger(true);
        Place(*o, underDonut);
        return o->AddComponent<C>();
    }
    static void Place(platform::GameObject& o, bool underDonut) {
        o.transform().SetPosition(underDonut ? kDonutAt + Vector3(0, -0.5f, 0) : Vector3(0, -0.5f, 60));
    }
    static void Place(platform::Component& c, bool underDonut) { Place(c.gameObject(), underDonut); }

    cwtest::TempDataDir dir;
    std::unique_ptr<platform::Scene> scene;
    game::TrackManager* track = nullptr;
    game::CharacterInputController* controller = nullptr;
    game::CharacterCollider* body = nullptr;
    std::vector<std::shared_ptr<MissionBase>> missions;
};

enum class Counts { ThisRun, ThisRunUntilRevive, SinceStartUp };

struct CounterKind {
    T type;
    Counts family;
    std::function<void(MissionRun&, float)> add;  // raises the watched counter
};

const CounterKind kCounterKinds[] = {
    {T::PICKUP, Counts::ThisRun, [](MissionRun& f, float n) { f.controller->m_Coins += static_cast<int>(n); }},
    {T::PICKUPSPRI, Counts::ThisRun, [](MissionRun& f, float n) { f.controller->m_Coins += static_cast<int>(n); }},
    {T::PICKUPPC, Counts::ThisRun,
     [](MissionRun& f, float n) { f.controller->m_PremiumCandy += static_cast<int>(n); }},
    {T::PICKUPPS, Counts::ThisRun, [](MissionRun& f, float n) { f.controller->m_PremiumStar += static_cast<int>(n); }},
    {T::TIME, Counts::ThisRunUntilRevive, [](MissionRun& f, float n) { f.track->passedTime += n; }},
    {T::ZONE, Counts::ThisRunUntilRevive, [](MissionRun& f, float n) { f.track->zoneChangedTimes += static_cast<int>(n); }},
    {T::THROW, Counts::ThisRunUntilRevive, [](MissionRun& f, float n) { f.track->obstacleThrowed += static_cast<int>(n); }},
    {T::PLAYS, Counts::SinceStartUp, [](MissionRun& f, float n) { f.track->playedTimes += static_cast<int>(n); }},
    {T::MUGFLIP, Counts::SinceStartUp, [](MissionRun& f, float n) { f.track->mugsFlipped += static_cast<int>(n); }},
    {T::CONTINUE, Counts::SinceStartUp, [](MissionRun& f, float n) { f.track->continuedTimes += static_cast<int>(n); }},
};

}  // namespace

TEST_F(MissionRun, CounterKindsAddWhatTheirCounterRoseByAndKeepItOverRuns) {
    for (const CounterKind& kind : kCounterKinds) {
        SCOPED_TRACE(MissionBase::MissionTypeName(kind.type));
        missions.clear();
        auto m = Make(kind.type);
        StartRun();
        Frame();
        EXPECT_EQ(m->progress, 0.0f);
        kind.add(*this, 2);
        Frame();
        kind.add(*this, 1);
        Frame();
        Frame();
        EXPECT_EQ(m->progress, 3.0f);
        EndRun(false);
        StartRun();
        kind.add(*this, 4);
        Frame();
        // The run's end itself is progress for the runs-played kind only.
        EXPECT_EQ(m->progress, kind.type == T::PLAYS ? 8.0f : 7.0f);
    }
}

// The counters kept since start-up were added again in full at every run start: a runs-played
// mission gained 2 at once in the third run, and one mug flipped counted again in every run.
TEST_F(MissionRun, CountersKeptSinceStartUpCountEachEventOnce) {
    auto runs = Make(T::PLAYS);
    auto mugs = Make(T::MUGFLIP);
    auto revives = Make(T::CONTINUE);
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        StartRun();
        const float before = runs->progress;
        Frame();
        EXPECT_LE(runs->progress - before, 1.0f);
        EXPECT_EQ(runs->progress, static_cast<float>(run - 1));
        if (run == 1) {
            track->mugsFlipped += 1;
            Revive();
        }
        Frame();
        EXPECT_EQ(mugs->progress, 1.0f);
        EXPECT_EQ(revives->progress, 1.0f);
        // Told at the run's end, the mission counts the run at once, and the next run not again.
        EndRun(run == 4);
    }
    EXPECT_EQ(runs->progress, 4.0f);
    StartRun();
    Frame();
    EXPECT_EQ(runs->progress, 4.0f);
    // A mug that ends the run is counted when the run ends.
    track->mugsFlipped += 1;
    EndRun(true);
    EXPECT_EQ(mugs->progress, 2.0f);
    EXPECT_EQ(runs->progress, 5.0f);

    // A mission drawn later starts from where the counts stand: nothing before it is its progress.
    missions.clear();
    auto later = Make(T::PLAYS);
    auto laterMugs = Make(T::MUGFLIP);
    StartRun();
    Frame();
    EXPECT_EQ(later->progress, 0.0f);
    EXPECT_EQ(laterMugs->progress, 0.0f);
    EndRun(false);
    StartRun();
    Frame();
    EXPECT_EQ(later->progress, 1.0f);
}

// The counters that start again at a revive made the first Update after it subtract what the run
// had counted before the death. Here the count after the revive is back exactly where it was,
// which a look at the counter alone cannot tell from "nothing happened".
TEST_F(MissionRun, CountersRestartedByARevivePickUpFromWhereTheyWere) {
    for (const CounterKind& kind : kCounterKinds) {
        if (kind.family != Counts::ThisRunUntilRevive) continue;
        SCOPED_TRACE(MissionBase::MissionTypeName(kind.type));
        missions.clear();
        auto m = Make(kind.type);
        StartRun();
        kind.add(*this, 2);
        Frame();
        ASSERT_EQ(m->progress, 2.0f);
        Revive();
        kind.add(*this, 2);
        Frame();
        EXPECT_EQ(m->progress, 4.0f);
        kind.add(*this, 1);
        Frame();
        EXPECT_EQ(m->progress, 5.0f);
        // And a revive straight after another one, before any new count.
        Revive();
        Revive();
        kind.add(*this, 1);
        Frame();
        EXPECT_EQ(m->progress, 6.0f);
    }
}

TEST_F(MissionRun, PickupsGoOnThroughARevive) {
    auto m = Make(T::PICKUP);
    StartRun();
    controller->m_Coins = 40;
    Frame();
    Revive();
    controller->m_Coins = 45;
    Frame();
    EXPECT_EQ(m->progress, 45.0f);
}

TEST_F(MissionRun, SingleRunKindsStartAgainEveryRun) {
    auto distance = Make(T::SINGLE_RUN, 500);
    auto multiplier = Make(T::MULTIPLIER, 5);
    StartRun();
    track->m_TotalWorldDistance = 520;
    track->m_Multiplier = 6;
    Frame();
    track->m_Multiplier = 2;  // lower later in the run: the best one stays
    Frame();
    EXPECT_EQ(distance->progress, 520.0f);
    EXPECT_EQ(multiplier->progress, 6.0f);
    EXPECT_TRUE(distance->isComplete());
    EXPECT_TRUE(multiplier->isComplete());

    // Not claimed before the next run: it is no longer complete until reached again.
    track->m_TotalWorldDistance = 0;
    StartRun();
    EXPECT_EQ(distance->progress, 0.0f);
    EXPECT_EQ(multiplier->progress, 0.0f);
    EXPECT_FALSE(distance->isComplete());
    track->m_TotalWorldDistance = 12;
    track->m_Multiplier = 1;
    Frame();
    EXPECT_EQ(distance->progress, 12.0f);
    EXPECT_EQ(multiplier->progress, 1.0f);
}

TEST_F(MissionRun, SlidingCountsOnlyTheDistanceCoveredWhileSliding) {
    auto m = Make(T::SLIDING, 30);
    for (int run = 0; run < 2; ++run) {
        track->m_TotalWorldDistance = 100;  // where the run starts does not count
        StartRun();
        track->m_TotalWorldDistance = 110;
        Frame();
        controller->m_Sliding = true;
        track->m_TotalWorldDistance = 114;
        Frame();
        track->m_TotalWorldDistance = 117;
        Frame();
        controller->m_Sliding = false;
        track->m_TotalWorldDistance = 150;
        Frame();
        EXPECT_FLOAT_EQ(m->progress, 7.0f * static_cast<float>(run + 1)) << run;
    }
}

TEST_F(MissionRun, ContactKindsCountEachObjectOnceWhileItStaysTheLastOne) {
    auto barriers = Make(T::OBSTACLE_JUMP);
    auto platforms = Make(T::PLATFORMS);
    auto blenders = Make(T::BLENDERPLUGS);
    StartRun();

    auto* wall = Piece<game::AllLaneObstacle>("Wall");
    auto* laneBlocker = Piece<game::SimpleBarricade>("Blocker");
    auto* plate = Piece<game::Platform>("Plate", false);
    auto* blender = Piece<game::Platform>("Blender", false);
    blender->isBlenderPlatform = true;
    auto* wall2 = Piece<game::AllLaneObstacle>("Wall 2", false);

    struct Step {
        const char* what;
        bool jumping;
        std::vector<platform::Component*> under;
        float barriers, platforms, blenders;
    };
    const Step steps[] = {
        {"rolling into a wall", false, {wall, laneBlocker}, 0, 0, 0},
        {"jumping over it", true, {wall, laneBlocker}, 1, 0, 0},
        {"still over it", true, {wall, laneBlocker}, 1, 0, 0},
        {"over the next wall", true, {wall2}, 2, 0, 0},
        {"the first wall again", true, {wall}, 3, 0, 0},
        {"a lane blocker alone", true, {laneBlocker}, 3, 0, 0},
        {"jumping over a plate", true, {plate}, 3, 0, 0},
        {"rolling on it", false, {plate}, 3, 1, 0},
        {"still on it", false, {plate}, 3, 1, 0},
        {"onto a blender", false, {blender}, 3, 1, 1},
        {"back on the plate", false, {plate}, 3, 2, 1},
        // The blender is still the last one the blenders kind counted: plates do not count there.
        {"back on the blender", false, {blender}, 3, 2, 1},
        {"on both at once", false, {plate, blender}, 3, 3, 1},
        {"nothing under it", false, {}, 3, 3, 1},
    };
    for (const Step& step : steps) {
        for (platform::Component* c : {static_cast<platform::Component*>(wall), static_cast<platform::Component*>(wall2),
                                       static_cast<platform::Component*>(laneBlocker),
                                       static_cast<platform::Component*>(plate),
                                       static_cast<platform::Component*>(blender)})
            Place(*c, false);
        for (platform::Component* c : step.under) Place(*c, true);
        controller->m_Jumping = step.jumping;
        Frame();
        EXPECT_EQ(barriers->progress, step.barriers) << step.what;
        EXPECT_EQ(platforms->progress, step.platforms) << step.what;
        EXPECT_EQ(blenders->progress, step.blenders) << step.what;
    }

    // A new run forgets the last object: the same blender counts again.
    Place(*plate, false);
    Place(*blender, true);
    StartRun();
    Frame();
    EXPECT_EQ(blenders->progress, 2.0f);
}

TEST_F(MissionRun, ContactKindsLookBelowTheDonutAndAllocateNothing) {
    auto platforms = Make(T::PLATFORMS);
    StartRun();
    auto* plate = Piece<game::Platform>("Plate", false);
    // Just outside the box below the donut, beside it and under it.
    plate->transform().SetPosition(kDonutAt + Vector3(1.0f, -0.5f, 0));
    Frame();
    plate->transform().SetPosition(kDonutAt + Vector3(0, -5.0f, 0));
    Frame();
    EXPECT_EQ(platforms->progress, 0.0f);
    // The box follows the collision box as it is now: a slide makes both lower.
    plate->transform().SetPosition(kDonutAt + Vector3(0, -3.7f, 0));
    body->Slide(true);
    Frame();
    EXPECT_EQ(platforms->progress, 0.0f);
    body->Slide(false);
    Frame();
    EXPECT_EQ(platforms->progress, 1.0f);

    Make(T::OBSTACLE_JUMP);
    Make(T::BLENDERPLUGS);
    StartRun();
    Frame();  // the physics world sizes its scratch space once
    testsupport::AllocationCounter::Start();
    for (int i = 0; i < 30; ++i) {
        controller->m_Jumping = (i % 2) == 0;
        Frame();
    }
    EXPECT_EQ(testsupport::AllocationCounter::Stop(), 0);
}

TEST_F(MissionRun, UpdatesWithoutACharacterLeaveProgressAlone) {
    for (int type = 0; type < static_cast<int>(T::MAX); ++type) Make(static_cast<T>(type));
    StartRun();
    controller->m_Coins = 10;
    controller->m_Sliding = true;
    Piece<game::Platform>("Plate");
    track->characterController = nullptr;
    track->m_TotalWorldDistance = 50;
    Frame();
    for (auto& m : missions) {
        const T type = m->GetMissionType();
        // Only the kinds that read the run controller itself move.
        if (type == T::SINGLE_RUN) EXPECT_EQ(m->progress, 50.0f);
        else EXPECT_EQ(m->progress, 0.0f) << MissionBase::MissionTypeName(type);
    }
}

TEST_F(MissionRun, AFinishedMissionPaysCandiesBelowAHundredAndSprinklesFromAHundred) {
    game::PlayerData::Create();
    game::PlayerData& profile = *game::PlayerData::instance();
    profile.missions.clear();
    auto sprinkles = Make(T::PICKUPSPRI, 1500);
    sprinkles->reward = 200;
    auto candies = Make(T::PICKUP, 1000);
    candies->reward = 1;
    profile.missions = missions;
    StartRun();
    controller->m_Coins = 1499;
    Frame();
    EXPECT_FALSE(sprinkles->isComplete());
    controller->m_Coins = 1500;
    Frame();
    ASSERT_TRUE(sprinkles->isComplete());
    ASSERT_TRUE(candies->isComplete());

    const int coins = profile.coins;
    const int candy = profile.premiumCandy;
    profile.ClaimMission(sprinkles.get());
    EXPECT_EQ(profile.coins, coins + 200);
    EXPECT_EQ(profile.premiumCandy, candy);
    profile.ClaimMission(candies.get());
    EXPECT_EQ(profile.coins, coins + 200);
    EXPECT_EQ(profile.premiumCandy, candy + 1);
}
