/*
 * Spawns missiles and patrolling obstacles onto a track segment and steps the headless backend to
 * measure how they move. A spawn runs as a routine on the track controller, and the copy it leaves
 * under the segment's objectRoot is what the tests watch. Positions are read as a lane and a
 * distance along the track, then compared before and after a known number of frames. The missile
 * tests steer waking and freezing through the track's m_Segments and m_IsMoving, while the patrols
 * need only frames to pass. The last test spawns obstacles whose copies cannot be loaded and
 * expects a warning and an empty segment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "obstacles/Missile.h"
#include "obstacles/ObstacleTypes.h"
#include "obstacles/Patroller.h"
#include "obstacles/PatrollingLight.h"
#include "obstacles/PatrollingObstacle.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Reflection.h"
#include "support/TrackSlotTest.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

using namespace platform;
using game::Missile;
using game::Obstacle;
using game::Patroller;
using game::TrackManager;
using game::TrackSegment;

namespace {

constexpr float kLaneOffset = 2;
// Spawning and measuring must use the same slot, otherwise a copy standing exactly on its point
// would not read as 0 along the track.
constexpr float kSlot = 0.5f;

// Built from the path of this source file, so the fixture folder has to stay beside it.
std::filesystem::path FixtureDir() {
    return std::filesystem::path(__FILE__).parent_path() / "moving_fixtures";
}

// A run controller with a lane spacing of 2 and segments turned a quarter round off the origin, so
// a move along the copy's own axes differs from one along the world's.
class MovingObstacleTest : public cwtest::TrackSlotTest {
protected:
    MovingObstacleTest() : TrackSlotTest(FixtureDir(), kLaneOffset) {}
    void SetUp() override {
        TrackSlotTest::SetUp();
        segment = MakeSegment();
    }

    // Runs a spawn routine to its end and hands back the one copy it placed.
    template <class T>
    T* SpawnOne(Obstacle& obstacle, TrackSegment* target) {
        // Tests call this repeatedly on one segment, and the check for exactly one child holds
        // only if earlier copies are gone.
        ClearCopies(*target);
        const RoutineHandle h = track->StartRoutine(obstacle.Spawn(target, kSlot));
        // The checks here are non-fatal because gtest's ASSERT macros need a function returning
        // void. Callers therefore assert that the returned pointer is not null: it is null when
        // nothing was placed or the copy has no T.
        EXPECT_TRUE(backend.StepUntil(*scene, [&] { return !h.running(); }, 60));
        const auto& children = target->objectRoot->transform().children();
        EXPECT_EQ(children.size(), 1u);
        return children.empty() ? nullptr : children.front()->gameObject().GetComponent<T>();
    }
    void ClearCopies(const TrackSegment& target) {
        // The copies are gathered first so that releasing them cannot disturb the child list while
        // it is being walked.
        std::vector<GameObject*> copies;
        for (Transform* child : target.objectRoot->transform().children()) copies.push_back(&child->gameObject());
        for (GameObject* copy : copies) Assets::ReleaseInstance(copy);
        backend.Step(*scene);
    }

    // Where a copy stands relative to the slot's point: across the lanes (in lane spacings, +1 the
    // right lane) and along the track (in units, towards the far end).
    struct Place {
        float lane;
        float along;
    };
    // Projects the world offset onto the slot's own right and forward axes, so the segment's turn
    // does not matter. A copy 2 units to the right gives 2 / 2 = lane 1. An offset straight up
    // shows in neither number.
    Place PlaceOf(const Component& copy, const TrackSegment& target) const {
        Vector3 pos;
        Quaternion rot;
        target.GetPointAt(kSlot, pos, rot);
        const Vector3 offset = copy.transform().position() - pos;
        return {glm::dot(offset, rot * kVectorRight) / kLaneOffset, glm::dot(offset, rot * kVectorForward)};
    }
    Vector3 TrackForward(const TrackSegment& target) const {
        Vector3 pos;
        Quaternion rot;
        target.GetPointAt(kSlot, pos, rot);
        return rot * kVectorForward;
    }
    float Seconds(int frames) const { return static_cast<float>(frames) * backend.frameTime(); }

    TrackSegment* segment = nullptr;
};

TEST_F(MovingObstacleTest, MissileWakesWhenItsSegmentIsNextFreezesWhileTheRunStopsAndFliesOnAfterAHit) {
    auto* proto = LoadTemplate<Missile>("Missile");
    ASSERT_NE(proto, nullptr);
    TrackSegment* current = MakeSegment();
    TrackSegment* between = MakeSegment();
    Missile* missile = SpawnOne<Missile>(*proto, segment);
    ASSERT_NE(missile, nullptr);
    EXPECT_TRUE(missile->m_Ready);
    // Turned round: it flies against the track's direction, at the donut.
    EXPECT_NEAR(glm::dot(missile->transform().forward(), TrackForward(*segment)), -1.0f, 1e-4f);

    track->m_IsMoving = true;
    // The run is already moving, so only the segment's place in this list, index 2, keeps the
    // missile asleep.
    track->m_Segments = {current, between, segment};
    const Place start = PlaceOf(*missile, *segment);
    backend.Step(*scene, 20);
    EXPECT_FALSE(missile->m_IsMoving) << "two places ahead";
    EXPECT_NEAR(PlaceOf(*missile, *segment).along, start.along, 1e-5f);

    // Dropping the front segment moves the missile's own from index 2 to index 1, and one frame is
    // enough to wake it.
    track->m_Segments = {between, segment};
    backend.Step(*scene);
    ASSERT_TRUE(missile->m_IsMoving);
    AudioSource* audio = missile->m_Audio.get();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_TRUE(audio->loop);
    const Place woke = PlaceOf(*missile, *segment);
    backend.Step(*scene, 30);
    const Place flown = PlaceOf(*missile, *segment);
    // Measured from the place before waking, yet the distance is that of 30 frames, not 31: the
    // frame that wakes the missile does not move it.
    EXPECT_NEAR(start.along - flown.along, Missile::k_Speed * Seconds(30), 1e-3f);
    EXPECT_NEAR(flown.lane, woke.lane, 1e-4f) << "it keeps to its lane";
    EXPECT_TRUE(missile->animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));

    track->m_IsMoving = false;
    backend.Step(*scene, 20);
    EXPECT_NEAR(PlaceOf(*missile, *segment).along, flown.along, 1e-5f) << "a stopped run freezes it";

    // The hit lands while the run is stopped, so the 10 frames of flight measured below all come
    // after it.
    missile->Impacted();
    track->m_IsMoving = true;
    backend.Step(*scene, 10);
    EXPECT_TRUE(missile->m_IsMoving);
    EXPECT_NEAR(flown.along - PlaceOf(*missile, *segment).along, Missile::k_Speed * Seconds(10), 1e-3f);
    EXPECT_TRUE(missile->animator->GetCurrentAnimatorStateInfo(0).IsName("Death"));
}

TEST_F(MovingObstacleTest, MissileLaneAndSpeedFollowItsTemplate) {
    struct Case {
        const char* key;
        std::set<int> lanes;
        float speed;
    };
    const Case cases[] = {{"Missile", {-1, 0, 1}, Missile::k_Speed}, {"Centre Missile", {0}, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* proto = LoadTemplate<Missile>(c.key);
        ASSERT_NE(proto, nullptr);
        std::set<int> lanes;
        // The lane depends on the track's random generator, so each seed is a fresh draw.
        // Comparing whole sets demands that each listed lane turns up at least once and no other
        // does.
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            track->random().Seed(seed);
            Missile* missile = SpawnOne<Missile>(*proto, segment);
            ASSERT_NE(missile, nullptr);
            EXPECT_FLOAT_EQ(missile->usedSpeed, c.speed);
            const Place place = PlaceOf(*missile, *segment);
            EXPECT_NEAR(place.lane, std::round(place.lane), 1e-4f);
            EXPECT_NEAR(place.along, 0.0f, 1e-4f);
            // Rounds instead of casting, as a lane of 0.99999 would be cut to 0.
            lanes.insert(static_cast<int>(std::lround(place.lane)));
        }
        EXPECT_EQ(lanes, c.lanes);
    }
}

// Both kinds, a four-second cycle on lanes 2 apart: right lane, middle, left lane (the turn),
// middle, right lane again, and never past an outer lane. The run stands still throughout: the
// sweep runs on game time alone.
TEST_F(MovingObstacleTest, PatrolsSweepFromTheRightLaneToTheLeftAndTurnAtTheOuterLanes) {
    for (const char* key : {"Patrol", "Light"}) {
        SCOPED_TRACE(key);
        auto* proto = LoadTemplate<Patroller>(key);
        ASSERT_NE(proto, nullptr);
        Patroller* patrol = SpawnOne<Patroller>(*proto, segment);
        ASSERT_NE(patrol, nullptr);
        EXPECT_TRUE(patrol->m_isMoving);
        // A cycle crosses two lanes and comes back, 4 spacings of 2 units: 8 units in 4 seconds is
        // 2 units a second, or one lane a second.
        EXPECT_FLOAT_EQ(patrol->m_MaxSpeed, 4 * kLaneOffset / 4.0f);
        // The patrol clip lasts 2 s: played at half speed it spans one cycle.
        EXPECT_FLOAT_EQ(patrol->animator->GetFloat("SpeedRatio"), 0.5f);
        ASSERT_NE(patrol->m_Audio.get(), nullptr);
        EXPECT_TRUE(patrol->m_Audio->isPlaying());
        EXPECT_NEAR(PlaceOf(*patrol, *segment).lane, 1.0f, 1e-4f);

        const float expected[] = {0, -1, 0, 1};  // after each further second
        float widest = 0;
        float previous = 1;
        float direction = -1;
        std::vector<float> turns;  // where it changed from moving left to moving right
        for (int second = 0; second < 4; ++second) {
            for (int frame = 0; frame < 30; ++frame) {
                backend.Step(*scene);
                const Place place = PlaceOf(*patrol, *segment);
                EXPECT_NEAR(place.along, 0.0f, 1e-4f);
                widest = std::max(widest, std::abs(place.lane));
                const float step = place.lane - previous;
                // Ignores rounding noise, so a patrol that hardly moved is not taken to have
                // turned. An ordinary frame covers about 1/30 of a lane, far above this limit.
                if (std::abs(step) > 1e-5f) {
                    // Only a change from left to right is recorded, so a turn back at the right
                    // lane would not add to the list.
                    if (direction < 0 && step > 0) turns.push_back(previous);
                    direction = step;
                }
                previous = place.lane;
            }
            EXPECT_NEAR(PlaceOf(*patrol, *segment).lane, expected[second], 1e-3f) << "after " << second + 1 << " s";
        }
        EXPECT_LE(widest, 1.0f + 1e-4f);
        ASSERT_EQ(turns.size(), 1u);
        // The turn is seen only at frame ends, so the recorded lane can fall short of -1 by up to
        // a frame's travel, about 0.03.
        EXPECT_LT(turns[0], -0.9f) << "it turns at the left lane";
    }
}

TEST_F(MovingObstacleTest, HitPatrolStopsWhereItIsAndPlaysItsOwnDeath) {
    struct Case {
        const char* key;
        const char* death;
    };
    const Case cases[] = {{"Patrol", "Death"}, {"Light", "Dead"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* proto = LoadTemplate<Patroller>(c.key);
        ASSERT_NE(proto, nullptr);
        Patroller* patrol = SpawnOne<Patroller>(*proto, segment);
        ASSERT_NE(patrol, nullptr);
        // Half a second at one lane a second leaves the patrol near lane 0.5, between lanes, where
        // a jump to a lane after the hit would show.
        backend.Step(*scene, 15);
        patrol->Impacted();
        const Place hit = PlaceOf(*patrol, *segment);
        backend.Step(*scene, 30);
        EXPECT_FALSE(patrol->m_isMoving);
        EXPECT_NEAR(PlaceOf(*patrol, *segment).lane, hit.lane, 1e-5f);
        EXPECT_TRUE(patrol->animator->GetCurrentAnimatorStateInfo(0).IsName(c.death));
    }
}

TEST_F(MovingObstacleTest, PatrolWithNoPatrolTimeWarnsAndStandsInTheRightLane) {
    auto* proto = LoadTemplate<Patroller>("Stuck Patrol");
    ASSERT_NE(proto, nullptr);
    // Capturing has to begin before the spawn, since the warning is expected by the time the spawn
    // has finished.
    LogCapture log;
    Patroller* patrol = SpawnOne<Patroller>(*proto, segment);
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(log.CountContaining("has no patrol time"), 1u);
    backend.Step(*scene, 10);
    EXPECT_FALSE(patrol->m_isMoving);
    const Place place = PlaceOf(*patrol, *segment);
    EXPECT_NEAR(place.lane, 1.0f, 1e-4f);
}

TEST_F(MovingObstacleTest, FailedCopyWarnsAndPlacesNothing) {
    auto* missile = scene->CreateObject("Ghost Rocket")->AddComponent<Missile>();
    auto* patrol = scene->CreateObject("Ghost Mixer")->AddComponent<game::PatrollingObstacle>();
    auto* light = scene->CreateObject("Ghost Lamp")->AddComponent<game::PatrollingLight>();
    struct Case {
        Obstacle* obstacle;
        const char* warning;
    };
    const Case cases[] = {{missile, "Unable to load obstacle Ghost Rocket."},
                          {patrol, "Unable to load obstacle Ghost Mixer."},
                          {light, "Unable to load obstacle Ghost Lamp."}};
    for (const Case& c : cases) {
        // A new capture for each case keeps the count of 1 from including warnings of the cases
        // before.
        LogCapture log;
        const RoutineHandle h = track->StartRoutine(c.obstacle->Spawn(segment, kSlot));
        // The routine must also end when the copy fails to load, not wait for it forever.
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !h.running(); }, 60));
        EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1u);
        EXPECT_TRUE(segment->objectRoot->transform().children().empty());
    }
}

}  // namespace
