/*
 * Spawns obstacle templates from a fixture catalogue onto a test segment and checks which lanes
 * the copies take, in which order, and what happens when a load fails or arrives late. A spawn is
 * a routine started on the track and stepped on a headless backend until it ends; the copies are
 * then read back as children of the segment's object root. Their positions are turned into lanes
 * -1, 0 and 1 relative to the slot, so the results do not depend on how the segment lies in the
 * world. Further tests cover the impact reaction and the field values that the fixtures carry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "obstacles/AllLaneObstacle.h"
#include "obstacles/Mug.h"
#include "obstacles/Obstacle.h"
#include "obstacles/ObstacleTypes.h"
#include "obstacles/Platform.h"
#include "obstacles/SimpleBarricade.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/animation/Animation.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "support/TrackSlotTest.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

using namespace platform;
using game::AllLaneObstacle;
using game::Obstacle;
using game::SimpleBarricade;
using game::TrackManager;
using game::TrackSegment;

namespace {

// Given to the track as its lane spacing and divided out again in LaneOf. Both uses need the same
// number, or a copy one lane over would not measure as 1.
constexpr float kLaneOffset = 2;
constexpr float kSlot = 0.5f;

// Built from __FILE__, so the source folder has to be reachable at run time by the path used in
// the build.
std::filesystem::path FixtureDir() { return std::filesystem::path(__FILE__).parent_path() / "fixtures"; }

// A run controller with a lane spacing of 2, a segment turned a quarter round and moved off the
// origin (so a lane shift along the copy's own right differs from one along the world's x), and
// the obstacle fixtures in the scene's catalogue.
class ObstacleTest : public cwtest::TrackSlotTest {
protected:
    ObstacleTest() : TrackSlotTest(FixtureDir(), kLaneOffset) {}
    void SetUp() override {
        TrackSlotTest::SetUp();
        segment = MakeSegment();
    }

    // Runs a spawn routine to its end, as the run controller waits for it.
    void RunSpawn(Obstacle& obstacle, TrackSegment* target, float t = kSlot) {
        const RoutineHandle h = track->StartRoutine(obstacle.Spawn(target, t));
        // The bound of 60 steps turns a routine that hangs into a failure. ASSERT in a void helper
        // leaves only this helper, so the calling test still goes on to its own checks.
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !h.running(); }, 60));
    }

    // Copies under the segment's object root, oldest first.
    std::vector<GameObject*> Copies(const TrackSegment& target) const {
        // The result is a snapshot of the child list. Callers may release the objects while
        // walking it without upsetting the live list, as ClearCopies does.
        std::vector<GameObject*> out;
        for (Transform* child : target.objectRoot->transform().children()) out.push_back(&child->gameObject());
        return out;
    }
    void ClearCopies(const TrackSegment& target) {
        for (GameObject* copy : Copies(target)) Assets::ReleaseInstance(copy);
        // One step after the releases, so that the next spawn starts from an empty object root.
        backend.Step(*scene);
    }

    // The relative lane a copy stands in: its offset from the slot's point along the slot's right,
    // in lane spacings. Whatever the path, the copy must also face the slot's way and sit on the
    // line through the point.
    int LaneOf(const GameObject& copy, const TrackSegment& target, float t = kSlot) const {
        Vector3 pos;
        Quaternion rot;
        target.GetPointAt(t, pos, rot);
        // World-space offset from the slot's point. With a spacing of 2, an offset of -2 along the
        // slot's right gives lane -1, and +2 gives lane 1.
        const Vector3 offset = copy.transform().position() - pos;
        const Vector3 right = rot * kVectorRight;
        const float lanes = glm::dot(offset, right) / kLaneOffset;
        // Taking the sideways part out of the offset leaves the drift along or above the track,
        // which has to be zero for a copy on the line.
        EXPECT_NEAR(glm::length(offset - right * glm::dot(offset, right)), 0.0f, 1e-4f) << copy.name;
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(copy.transform().rotation(), rot)), 1.0f, 1e-4f) << copy.name;
        // Checked before rounding: a copy at 0.4 of a lane would otherwise pass as lane 0.
        EXPECT_NEAR(lanes, std::round(lanes), 1e-4f) << copy.name;
        return static_cast<int>(std::lround(lanes));
    }
    std::vector<int> Lanes(const TrackSegment& target) const {
        std::vector<int> lanes;
        // Keeps the order of the children, so the vector tells the order of placement and not just
        // which lanes are filled.
        for (const GameObject* copy : Copies(target)) lanes.push_back(LaneOf(*copy, target));
        return lanes;
    }
    std::vector<int> SpawnRow(SimpleBarricade& barricade, std::uint64_t seed) {
        ClearCopies(*segment);
        // Seeded after the clearing step and right before the spawn, so that nothing drawn during
        // that step can shift the row a seed gives.
        track->random().Seed(seed);
        RunSpawn(barricade, segment);
        return Lanes(*segment);
    }

    void MakeFirstTutorialSegment(TrackSegment* current) {
        track->SetIsTutorial(true);
        track->firstObstacle = true;
        // The given segment becomes the front of the live list, which makes it the current one. A
        // spawn on it clears firstObstacle, so this setup has to be repeated before each spawn
        // that should count as the first.
        track->m_Segments = {current};
    }

    TrackSegment* segment = nullptr;
};

TEST_F(ObstacleTest, ForcedRowOfThreeFillsEveryLaneFromEitherStart) {
    auto* row = LoadTemplate<SimpleBarricade>("BarricadeRowOfThree");
    ASSERT_NE(row, nullptr);
    // Collects distinct orders over all seeds. Each row is checked against two permitted orders,
    // so a final size of 2 proves that both came up.
    std::set<std::vector<int>> seen;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        const std::vector<int> lanes = SpawnRow(*row, seed);
        // A start on the left runs -1, 0, 1. A start in the middle runs 0, 1 and then wraps round
        // to -1, which is why the second order is not sorted.
        EXPECT_TRUE(lanes == std::vector<int>({-1, 0, 1}) || lanes == std::vector<int>({0, 1, -1})) << "seed " << seed;
        seen.insert(lanes);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ObstacleTest, RowsStayOnAdjacentLanesAndASingleOneNeverTakesTheRight) {
    struct Case {
        const char* key;
        std::set<std::size_t> counts;
    };
    const Case cases[] = {{"Barricade", {1, 2}}, {"BarricadeAlt", {2, 3}}};
    // Two rows for each length from 1 to 3, one per starting lane. {1} is missing because a start
    // is on the left or in the middle, and {-1, 1} because a pair has to be adjacent.
    const std::set<std::vector<int>> allowed = {{-1}, {0}, {-1, 0}, {0, 1}, {-1, 0, 1}, {0, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* barricade = LoadTemplate<SimpleBarricade>(c.key);
        ASSERT_NE(barricade, nullptr);
        std::set<std::size_t> counts;
        std::set<std::vector<int>> rows;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            const std::vector<int> lanes = SpawnRow(*barricade, seed);
            EXPECT_TRUE(allowed.count(lanes)) << "seed " << seed;
            counts.insert(lanes.size());
            rows.insert(lanes);
        }
        // Compared as sets, so a count that is outside the expected range and one that fails to
        // turn up in 60 seeds both fail here.
        EXPECT_EQ(counts, c.counts);
        // Both starts come up for every count.
        EXPECT_EQ(rows.size(), 2 * c.counts.size());
    }
}

TEST_F(ObstacleTest, CopiesHangUnderTheObjectRootWhereTheyWerePlaced) {
    auto* barricade = LoadTemplate<SimpleBarricade>("BarricadeRowOfThree");
    ASSERT_NE(barricade, nullptr);
    LogCapture log;
    RunSpawn(*barricade, segment);
    const std::vector<GameObject*> copies = Copies(*segment);
    ASSERT_EQ(copies.size(), 3u);
    for (const GameObject* copy : copies) {
        EXPECT_EQ(catalogue->KeyOf(copy), "BarricadeRowOfThree");
        EXPECT_FALSE(catalogue->IsTemplateObject(copy));
    }
    // Each copy reports its lane, then its place before and after parenting: the same place.
    std::vector<std::string> before, after;
    // rfind with position 0 matches only at the start of the line. The two prefixes are 12 and 13
    // characters long, so substr leaves just the printed position, and "position2 is" cannot be
    // taken for "position is".
    for (const LogLine& line : log.lines()) {
        if (line.text.rfind("position is ", 0) == 0) before.push_back(line.text.substr(12));
        if (line.text.rfind("position2 is ", 0) == 0) after.push_back(line.text.substr(13));
    }
    EXPECT_EQ(log.CountContaining("lane is "), 3u);
    ASSERT_EQ(before.size(), 3u);
    // Compared as text, so the positions are equal as far as the log prints them. The size check
    // above keeps two empty lists from passing.
    EXPECT_EQ(before, after);
}

TEST_F(ObstacleTest, FirstTutorialBarricadeIsOneInTheMiddleUnlessTheCountIsForced) {
    struct Case {
        const char* key;
        std::vector<int> lanes;
    };
    // The forced row keeps its three copies even as the first tutorial obstacle, but its start is
    // fixed to the middle: 0, 1, then round to -1.
    const Case cases[] = {{"Barricade", {0}}, {"BarricadeAlt", {0}}, {"BarricadeRowOfThree", {0, 1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* barricade = LoadTemplate<SimpleBarricade>(c.key);
        ASSERT_NE(barricade, nullptr);
        TrackSegment* ahead = MakeSegment();
        MakeFirstTutorialSegment(segment);
        // A segment further down the track is not the first obstacle: the flag waits for the current one.
        RunSpawn(*barricade, ahead);
        // Only segment is in the live list, so a spawn on ahead leaves the flag set.
        EXPECT_TRUE(track->firstObstacle);
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            // Set up again for each seed, because the spawn before it used up the flag. Without
            // this, the second seed would give an ordinary random row.
            MakeFirstTutorialSegment(segment);
            EXPECT_EQ(SpawnRow(*barricade, seed), c.lanes) << "seed " << seed;
            EXPECT_FALSE(track->firstObstacle);
        }
        ClearCopies(*segment);
    }
}

TEST_F(ObstacleTest, AllLanePieceStandsOnThePointUnshifted) {
    auto* piece = LoadTemplate<AllLaneObstacle>("Rolling Pin");
    ASSERT_NE(piece, nullptr);
    // Both ends of the segment and its middle. LaneOf gets the same t, since it measures from the
    // slot's own point.
    for (const float t : {0.0f, 0.5f, 1.0f}) {
        ClearCopies(*segment);
        RunSpawn(*piece, segment, t);
        const std::vector<GameObject*> copies = Copies(*segment);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(LaneOf(*copies[0], *segment, t), 0) << "t " << t;
    }
}

TEST_F(ObstacleTest, FailedCopyWarnsOnceAndPlacesNothingMore) {
    // A template whose name the catalogue does not know, for each kind.
    GameObject* ghost = scene->CreateObject("Ghost Crate");
    auto* row = ghost->AddComponent<SimpleBarricade>();
    // Sends the barricade down its forced-count path, where a failed copy must end the row.
    row->useAlternativeCount = row->forceToNumber = true;
    auto* wide = scene->CreateObject("Ghost Pin")->AddComponent<AllLaneObstacle>();
    struct Case {
        Obstacle* obstacle;
        const char* warning;
    };
    const Case cases[] = {{row, "Unable to load obstacle Ghost Crate."}, {wide, "Unable to load obstacle Ghost Pin."}};
    for (const Case& c : cases) {
        LogCapture log;
        RunSpawn(*c.obstacle, segment);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1u);
        // A barricade logs the lane before its copy is known to have failed, so one line means
        // that it stopped after the first attempt. The all-lane kind picks no lane and logs none.
        EXPECT_EQ(log.CountContaining("lane is "), c.obstacle == row ? 1u : 0u);
        EXPECT_TRUE(Copies(*segment).empty());
    }
}

TEST_F(ObstacleTest, CopyArrivingAfterItsSegmentIsGoneIsReleased) {
    auto* barricade = LoadTemplate<SimpleBarricade>("BarricadeRowOfThree");
    ASSERT_NE(barricade, nullptr);
    // The baseline for the end of the test: one reference, held by the loaded template.
    ASSERT_EQ(catalogue->RefCount("BarricadeRowOfThree"), 1);
    LogCapture log;
    const RoutineHandle h = track->StartRoutine(barricade->Spawn(segment, kSlot));
    // The routine has begun its first copy and is still waiting for it, so the segment goes away
    // in mid-spawn. From here on the segment member must not be used; the checks go through the
    // catalogue and the log.
    scene->Destroy(&segment->gameObject());
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !h.running(); }, 60));
    backend.Step(*scene);
    // Only the template's own load is left; nothing was placed at the root and no warning was given.
    EXPECT_EQ(catalogue->RefCount("BarricadeRowOfThree"), 1);
    EXPECT_EQ(log.CountContaining("Unable to load obstacle"), 0u);
    // The one lane line shows that the spawn got as far as its first copy and did not go on to the
    // second and third.
    EXPECT_EQ(log.CountContaining("lane is "), 1u);
}

TEST_F(ObstacleTest, ImpactedPlaysTheWobbleAndTheSoundWhereThereIsOne) {
    auto* barricade = LoadTemplate<SimpleBarricade>("Barricade");
    ASSERT_NE(barricade, nullptr);
    RunSpawn(*barricade, segment);
    ASSERT_FALSE(Copies(*segment).empty());
    // The impact is tried on a spawned copy and not on the template, so the sources and sounds
    // changed below stay out of the catalogue's object.
    GameObject& copy = *Copies(*segment).front();
    auto* obstacle = copy.GetComponent<SimpleBarricade>();
    auto* wobble = copy.GetComponentInChildren<Animation>();
    ASSERT_NE(obstacle, nullptr);
    ASSERT_NE(wobble, nullptr);
    ASSERT_NE(obstacle->impactedSound, nullptr);

    // No sound source: only the animation.
    obstacle->Impacted();
    EXPECT_TRUE(wobble->IsPlaying("Wobble"));
    EXPECT_FLOAT_EQ(obstacle->m_OriginalPitch, 1.0f);

    // With a source: the impact sound replaces a looping clip, at a pitch around the current one.
    auto* source = copy.AddComponent<AudioSource>();
    source->loop = true;
    source->pitch = 1.5f;
    // Stopped so that the next isPlaying check can be met only by a new impact, not by the wobble
    // still running from the first one.
    wobble->Stop();
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        track->random().Seed(seed);
        // Put back before each hit so that the bounds stay fixed around 1.5. Otherwise each hit
        // would be measured from the pitch the last one left.
        source->pitch = 1.5f;
        obstacle->Impacted();
        EXPECT_TRUE(wobble->isPlaying());
        EXPECT_EQ(source->clip, obstacle->impactedSound);
        EXPECT_FALSE(source->loop);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(obstacle->m_OriginalPitch, 1.5f);
        EXPECT_GE(source->pitch, 1.5f - obstacle->m_PitchRange);
        EXPECT_LE(source->pitch, 1.5f + obstacle->m_PitchRange);
    }

    // A source but no impact sound: the source is left alone.
    source->Stop();
    source->clip = nullptr;
    // Neither the default 1 nor the 1.5 used above, so a pitch that was reset or reused would
    // show.
    source->pitch = 1.25f;
    obstacle->impactedSound = nullptr;
    obstacle->Impacted();
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch, 1.25f);
}

TEST_F(ObstacleTest, ContentSetsEveryFieldAndTheMarkersReadAsSpecified) {
    auto* barricade = LoadTemplate<SimpleBarricade>("Barricade");
    auto* alt = LoadTemplate<SimpleBarricade>("BarricadeAlt");
    auto* forced = LoadTemplate<SimpleBarricade>("BarricadeRowOfThree");
    // All three are checked at once, before the first dereference, because the checks that follow
    // read through them.
    ASSERT_TRUE(barricade && alt && forced);
    EXPECT_EQ(barricade->IDDangerType, 5);
    EXPECT_EQ(barricade->hitScore, 2);
    EXPECT_NE(barricade->impactedSound, nullptr);
    EXPECT_FALSE(barricade->useAlternativeCount);
    EXPECT_TRUE(alt->useAlternativeCount);
    EXPECT_EQ(alt->altCountMin, 2);
    EXPECT_EQ(alt->altCountMax, 3);
    EXPECT_TRUE(forced->forceToNumber);
    EXPECT_EQ(forced->numberToForceTo, 3);
    EXPECT_STREQ(barricade->TypeName(), "SimpleBarricade");
    auto* pin = LoadTemplate<AllLaneObstacle>("Rolling Pin");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->IDDangerType, 7);
    EXPECT_STREQ(pin->TypeName(), "AllLaneObstacle");

    auto* blender = LoadTemplate<game::Platform>("Blender");
    ASSERT_NE(blender, nullptr);
    EXPECT_TRUE(blender->isBlenderPlatform);

    // The mug: base fields through the kind, and the marker true again once the copy starts.
    const AsyncOperation op = Assets::InstantiateAsync("Mug", Vector3{0, 0, 0}, Quaternion{1, 0, 0, 0});
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return op.isDone(); }, 30));
    ASSERT_NE(op.gameObject(), nullptr);
    auto* mug = op.gameObject()->GetComponent<game::Mug>();
    auto* mugObstacle = op.gameObject()->GetComponent<SimpleBarricade>();
    ASSERT_TRUE(mug && mugObstacle);
    EXPECT_EQ(mugObstacle->hitScore, 3);
    EXPECT_FLOAT_EQ(mugObstacle->m_PitchRange, 0.05f);
    EXPECT_FLOAT_EQ(mugObstacle->m_OriginalPitch, 0.9f);
    // Gives the new copy a step in which to start; the marker is read only after that.
    backend.Step(*scene);
    EXPECT_TRUE(mug->isMug);
}

}  // namespace
