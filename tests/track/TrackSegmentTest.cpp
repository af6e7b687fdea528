/*
 * Checks a track segment's path queries, the nodes it makes for itself when enabled, and what it
 * releases on cleanup. The fixture gives each test a fresh scene and builds segments from lists of
 * local points, so the expected positions can be worked out by hand. The path tests compare
 * sampled positions and rotations with those values, including paths too short to interpolate. The
 * last test instead loads a segment through the asset catalogue and steps the headless backend,
 * because its loads and destructions finish over frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "flow/GameTypes.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/TrackSegment.h"
#include "track/TrackTypes.h"

using namespace platform;
using game::TrackSegment;

namespace {

// Derived from the path this source was compiled under, so the fixtures must still lie beside it
// when the test runs.
std::filesystem::path FixtureDir() { return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "run"; }

class TrackSegmentTest : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The pool is static and outlives a scene. Without this reset, one left by an earlier test
        // would still be set here, and the cleanup test counts on there being none.
        game::Coin::coinPool.reset();
        scene = std::make_unique<Scene>();
    }
    void TearDown() override {
        // Dropped here and not left to the destructor: members go in reverse order, so the backend
        // would be gone before the scene.
        scene.reset();
        EngineTest::TearDown();
    }

    // A segment made in code the way content makes one: built inactive, then enabled.
    TrackSegment* MakeSegment(const std::vector<Vector3>& points, const std::vector<Quaternion>& rotations = {}) {
        GameObject* root = scene->CreateObject("Segment");
        // Inactive before the component is added, so that enabling happens only once pathParent is
        // set.
        root->SetActive(false);
        GameObject* path = scene->CreateObject("Path", &root->transform());
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Appended, not "P" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
            GameObject* point = scene->CreateObject(std::string("P").append(std::to_string(i)), &path->transform());
            point->transform().SetLocalPosition(points[i]);
            // The rotation list may be shorter than the point list; points beyond its end keep the
            // rotation they were created with.
            if (i < rotations.size()) point->transform().SetLocalRotation(rotations[i]);
        }
        auto* segment = root->AddComponent<TrackSegment>();
        // With no points pathParent stays unset, although the Path object exists. This gives the
        // test a segment without a path, not one with an empty path.
        if (!points.empty()) segment->pathParent = path;
        root->SetActive(true);
        return segment;
    }

    static Vector3 PointAt(const TrackSegment& s, float t) {
        Vector3 pos;
        Quaternion rot;
        s.GetPointAt(t, pos, rot);
        return pos;
    }

    std::unique_ptr<Scene> scene;
    HeadlessBackend backend;
};

TEST_F(TrackSegmentTest, TheParameterIsSpreadOverThePointsNotOverTheLength) {
    // Stretches of 1 and 3 units: the middle point is at t = 0.5 though it lies at a quarter of the length.
    const TrackSegment& s = *MakeSegment({{0, 0, 0}, {0, 0, 1}, {0, 0, 4}});
    EXPECT_FLOAT_EQ(s.worldLength(), 4);
    const std::pair<float, Vector3> cases[] = {
        {0, {0, 0, 0}},     {0.25f, {0, 0, 0.5f}}, {0.5f, {0, 0, 1}},  {0.75f, {0, 0, 2.5f}},
        {1, {0, 0, 4}},     {-3, {0, 0, 0}},       {7, {0, 0, 4}},
    };
    // Two stretches take half of t each, so 0.75 is half way along the second: 1 + 0.5 * 3 = 2.5.
    // The values -3 and 7 clamp to the first and last point.
    for (const auto& [t, expected] : cases) EXPECT_NEAR(glm::distance(PointAt(s, t), expected), 0, 1e-5f) << t;
    // Distances become fractions of the whole length, so 2 units in is still the middle point.
    Vector3 pos;
    Quaternion rot;
    s.GetPointAtInWorldUnit(2, pos, rot);
    EXPECT_NEAR(glm::distance(pos, Vector3(0, 0, 1)), 0, 1e-5f);
}

TEST_F(TrackSegmentTest, PointsAndTurnsAreTakenInWorldSpaceAndTheEndIsExact) {
    const Quaternion turned = QuaternionEuler(0, 90, 0);
    TrackSegment& s = *MakeSegment({{0, 0, 0}, {0, 0, 10}}, {QuaternionIdentity(), turned});
    s.transform().SetLocalPosition({5, 1, 0});
    s.transform().SetLocalRotation(QuaternionEuler(0, 90, 0));
    // The segment was enabled at the origin and has moved since, so the length is measured again.
    // Moving and turning leave it at 10.
    s.UpdateWorldLength();
    EXPECT_FLOAT_EQ(s.worldLength(), 10);
    Vector3 pos;
    Quaternion rot;
    s.GetPointAt(1, pos, rot);
    const Transform& last = *s.pathParent->transform().GetChild(1);
    // Compared exactly, with no tolerance: at t = 1 the result must be the last point itself, not
    // an interpolation that rounds close to it.
    EXPECT_EQ(pos, last.position());
    EXPECT_EQ(rot, last.rotation());
    // The quarter turn takes local (0, 0, 10) to (10, 0, 0), and the offset (5, 1, 0) makes it
    // (15, 1, 0).
    EXPECT_NEAR(glm::distance(pos, Vector3(15, 1, 0)), 0, 1e-4f);
    // Half way the orientation is half way between the two points', and a unit rotation.
    s.GetPointAt(0.5f, pos, rot);
    EXPECT_NEAR(glm::distance(pos, Vector3(10, 1, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(rot), 1, 1e-5f);
    // The points face 90 and 180 degrees in world space, hence 135. The absolute value is needed
    // because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(glm::dot(rot, QuaternionEuler(0, 135, 0))), 1, 1e-5f);
}

TEST_F(TrackSegmentTest, APathOfFewerThanTwoPointsNeverBreaksTheQueries) {
    TrackSegment& none = *MakeSegment({});
    none.transform().SetLocalPosition({1, 2, 3});
    EXPECT_EQ(none.pathPointCount(), 0u);
    EXPECT_FLOAT_EQ(none.worldLength(), 0);
    // With no path to follow, the query answers with the segment's own position.
    EXPECT_EQ(PointAt(none, 0.5f), Vector3(1, 2, 3));

    const TrackSegment& one = *MakeSegment({{0, 0, 7}});
    EXPECT_FLOAT_EQ(one.worldLength(), 0);
    Vector3 pos;
    Quaternion rot;
    one.GetPointAtInWorldUnit(5, pos, rot);  // a zero length divides nothing
    EXPECT_EQ(pos, Vector3(0, 0, 7));
    // NaN compares false with everything, so it can slip through a range check; a single point
    // must still be returned for it.
    EXPECT_EQ(PointAt(one, std::numeric_limits<float>::quiet_NaN()), Vector3(0, 0, 7));
}

TEST_F(TrackSegmentTest, EnablingMakesTheObjectRootAndCollectiblesNodesOnce) {
    GameObject* root = scene->CreateObject("Segment");
    root->SetActive(false);
    // Far from the origin so the position check below means something: a node placed at local zero
    // would sit about 173 units away from it.
    root->transform().SetLocalPosition({-100, -100, -100});
    auto* segment = root->AddComponent<TrackSegment>();
    root->SetActive(true);
    ASSERT_TRUE(segment->objectRoot);
    ASSERT_TRUE(segment->collectibleTransform);
    EXPECT_EQ(segment->objectRoot->name, "ObjectRoot");
    EXPECT_EQ(segment->collectibleTransform->name, "Collectibles");
    EXPECT_EQ(segment->objectRoot->transform().parent(), &root->transform());
    EXPECT_EQ(segment->collectibleTransform->transform().parent(), &segment->objectRoot->transform());
    // Made where a new node is made, and kept there when hung under the segment.
    EXPECT_NEAR(glm::length(segment->objectRoot->transform().position()), 0, 1e-4f);

    // A segment enabled again keeps its nodes.
    const GameObject* firstRoot = segment->objectRoot.get();
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(segment->objectRoot.get(), firstRoot);
    // Only ObjectRoot hangs directly under the segment, as Collectibles is a child of ObjectRoot.
    // A second set made on re-enabling would raise this to 2.
    EXPECT_EQ(root->transform().childCount(), 1u);
}

TEST_F(TrackSegmentTest, CleanupLetsGoOfTheSprinklesTheLoadsAndTheSegment) {
    game::RegisterGameTypes();
    game::RegisterTrackTypes();
    AssetCatalogue& catalogue =
        *scene->AddSystem(std::make_unique<AssetCatalogue>(*scene, AssetIndex::Load(FixtureDir())));
    const AsyncOperation made = catalogue.InstantiateAsync("Straight", Vector3(0, 0, 0), QuaternionIdentity());
    const AsyncOperation load = catalogue.LoadAssetAsync("Plain");
    // Both operations must be done before the result is read and the reference counts are
    // compared.
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return made.isDone() && load.isDone(); }, 10));
    auto* segment = made.Result<TrackSegment>();
    ASSERT_NE(segment, nullptr);
    EXPECT_FLOAT_EQ(segment->worldLength(), 10);
    // Handing the load to the segment makes Cleanup responsible for releasing it, which the count
    // falling from 1 to 0 shows.
    segment->usedHandles.push_back(load);
    EXPECT_EQ(catalogue.RefCount("Plain"), 1);

    // Sprinkles hang under the collectibles node; with no pool they go with nothing left behind.
    std::vector<Ref<GameObject>> sprinkles;
    for (int i = 0; i < 3; ++i) {
        GameObject* sprinkle = scene->CreateObject("Sprinkle");
        sprinkle->transform().SetParent(&segment->collectibleTransform->transform(), true);
        sprinkles.emplace_back(sprinkle);
    }
    // Taken before Cleanup, while the segment is certain to exist. The Ref turns false once its
    // object is gone, which a raw pointer could not tell.
    const Ref<GameObject> segmentObject(&segment->gameObject());
    segment->Cleanup();
    EXPECT_TRUE(segment->usedHandles.empty());
    EXPECT_EQ(catalogue.RefCount("Plain"), 0);
    // Still readable here because the segment lasts until the next step, while the sprinkles have
    // already left the node.
    EXPECT_EQ(segment->collectibleTransform->transform().childCount(), 0u);
    // The step carries out the destruction, so the segment pointer must not be used after it.
    backend.Step(*scene);
    EXPECT_FALSE(segmentObject);
    EXPECT_EQ(catalogue.RefCount("Straight"), 0);
    for (const auto& s : sprinkles) EXPECT_FALSE(s);
}

}  // namespace
