/*
 * Tests raycasts and overlap queries against small scenes whose surfaces can be worked out by
 * hand. Objects are added through the fixture's PhysicsScene and queried through the static
 * Physics calls, which filter by layer mask and write into buffers the caller owns. Most queries
 * run with no frame between a change and the query, so they also show that pending transform and
 * collider changes are picked up on demand. One test counts heap allocations and depends on a
 * warm-up before counting starts.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsTestScene.h"
#include "support/AllocationCounter.h"


using namespace physics_test;

namespace {

class PhysicsQueries : public cwtest::EngineTest {
protected:
    PhysicsScene s;
};

TEST_F(PhysicsQueries, RaycastFindsTheClosestHitInTheMask) {
    // Seen from the origin along +Z the near faces are at 2.5 (a trigger), 4.5 and 7. Each case
    // removes the nearest ones by mask, trigger setting or range and checks which is hit next.
    s.Box("Pickup", {0, 0, 3}, Vector3(1), true, LayerMask::kCollectable);
    s.Box("Wall", {0, 0, 5}, Vector3(1), false, LayerMask::kObstacle);
    s.Ball("Ball", {0, 0, 8}, 1.0f, false, LayerMask::kObstacle);

    struct Case {
        const char* name;
        Vector3 origin;
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        const char* expected;  // null: no hit
        float distance;
    };
    const std::uint32_t obstacles = LayerMask::Bit(LayerMask::NameToLayer("Obstacle"));
    // UseGlobal lets the trigger be hit here. A range of 4.4 stops just short of the wall at 4.5,
    // and a ray from inside the wall at z = 5 goes on to the ball's face at 7, a distance of 2.
    const Case cases[] = {
        {"everything", {0, 0, 0}, LayerMask::kEverything, QueryTriggerInteraction::UseGlobal, 100, "Pickup", 2.5f},
        {"triggers ignored", {0, 0, 0}, LayerMask::kEverything, QueryTriggerInteraction::Ignore, 100, "Wall", 4.5f},
        {"obstacle layer only", {0, 0, 0}, obstacles, QueryTriggerInteraction::UseGlobal, 100, "Wall", 4.5f},
        {"all but pickups", {0, 0, 0}, ~LayerMask::Bit(8), QueryTriggerInteraction::UseGlobal, 100, "Wall", 4.5f},
        {"too short", {0, 0, 0}, obstacles, QueryTriggerInteraction::UseGlobal, 4.4f, nullptr, 0},
        {"starting inside skips it", {0, 0, 5}, obstacles, QueryTriggerInteraction::UseGlobal, 100, "Ball", 2.0f},
        {"empty mask", {0, 0, 0}, 0, QueryTriggerInteraction::UseGlobal, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction has length 2 on purpose: distances and the range must still come out in
        // world units, not in multiples of the direction.
        const bool found = Physics::Raycast(c.origin, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.name;
        // A miss gives no hit data to check.
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f) << c.name;
    }
}

TEST_F(PhysicsQueries, ShadowRayDownOntoARotatedBoxGivesItsSurface) {
    GameObject* ramp = s.Box("Ramp", {0, 0, 0}, {4, 1, 4}, false, LayerMask::kObstacle);
    // A turn about the vertical axis leaves the top face level at y = 0.5, and x = 1 is still well
    // inside it.
    ramp->transform().SetLocalRotation(QuaternionEuler(0, 45, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 0}, {0, -1, 0}, hit, 100, LayerMask::Bit(LayerMask::kObstacle)));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.transform(), &ramp->transform());
}

TEST_F(PhysicsQueries, OverlapsFillTheCallersBufferByMaskWithoutAllocating) {
    for (int i = 0; i < 12; ++i)
        s.Ball("Sprinkle" + std::to_string(i), {0.2f * static_cast<float>(i), 0, 0}, 0.2f, true, LayerMask::kCollectable);
    for (int i = 0; i < 3; ++i) s.Box("Barrier" + std::to_string(i), {0, 0, 0.3f * static_cast<float>(i)}, Vector3(0.5f), false, LayerMask::kObstacle);
    s.Box("Far", {30, 0, 0}, Vector3(1), false, LayerMask::kObstacle);
    std::array<Collider*, 8> hits{};
    std::array<Collider*, 20> wide{};
    // Kept apart from the buffer that later queries overwrite, so its layers can be checked after
    // counting has stopped.
    std::array<Collider*, 20> found{};
    const std::uint32_t coins = 1u << 8;
    const std::uint32_t obstacles = 1u << 9;
    // One query of each kind first: the world sizes its scratch space once.
    Physics::OverlapBox({0, 0, 0}, Vector3(5), wide);
    RaycastHit hit;
    Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit);

    // The physics library keeps its own allocation count, so it is compared separately from the
    // global counter.
    const std::uint64_t libraryBefore = PhysicsWorld::libraryAllocationCount();
    // Only the queries stand between Start and Stop; the checks wait until after, because the test
    // framework may allocate too.
    testsupport::AllocationCounter::Start();
    // The box extents are halves: this one reaches from x = -1 to 3 and covers all 12 sprinkles,
    // yet the count returned is limited to the 8 slots given.
    const int boxCoins = Physics::OverlapBox({1, 0, 0}, Vector3(2), hits, QuaternionIdentity(), coins);
    const int boxAllCoins = Physics::OverlapBox({1, 0, 0}, Vector3(2), wide, QuaternionIdentity(), coins);
    const int sphereObstacles = Physics::OverlapSphere({0, 0, 0}, 1.0f, found, obstacles);
    const int sphereBoth = Physics::OverlapSphere({0, 0, 0}, 1.0f, wide, coins | obstacles);
    // The barriers are half a unit wide, so they end at x = -0.25. A sphere of 0.4 around x = 0
    // touches them; one around x = -1 only reaches -0.6.
    const bool blocked = Physics::CheckSphere({0, 0, 0.6f}, 0.4f, obstacles);
    const bool freeLane = Physics::CheckSphere({-1, 0, 0.6f}, 0.4f, obstacles);
    const bool ray = Physics::Raycast({30, 5, 0}, {0, -1, 0}, hit, 10, obstacles);
    const long allocations = testsupport::AllocationCounter::Stop();

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(PhysicsWorld::libraryAllocationCount(), libraryBefore);
    EXPECT_EQ(boxCoins, 8) << "stops when the buffer is full";
    EXPECT_EQ(boxAllCoins, 12);
    EXPECT_EQ(sphereObstacles, 3);
    // Sprinkles are 0.2 apart with radius 0.2, so those at 0 to 1.2 count, seven in all, the last
    // one just touching.
    EXPECT_EQ(sphereBoth, 3 + 7);  // sprinkles centred up to x = 1.2 reach a unit sphere
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(freeLane);
    EXPECT_TRUE(ray);
    for (int i = 0; i < sphereObstacles; ++i) EXPECT_EQ(found[static_cast<std::size_t>(i)]->gameObject().layer, 9);
}

TEST_F(PhysicsQueries, OrientedBoxOverlapUsesItsRotation) {
    // The ball lies about 1.7 from the origin on the +X+Z diagonal. The box's long half, 1.8,
    // reaches it only when turned towards that diagonal, so a turn the wrong way would miss as
    // well.
    s.Ball("Corner", {1.2f, 0, 1.2f}, 0.1f);
    Collider* hits[1];
    // An axis-aligned 2x2 box misses a point beyond its corner; turned 45 degrees it reaches it.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 1, 1.8f}, hits), 0);
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 1, 1.8f}, hits, QuaternionEuler(0, 45, 0)), 1);
}

TEST_F(PhysicsQueries, QueriesSeeResizedAndMovedCollidersAtOnce) {
    GameObject* root = s.scene.CreateObject("Root");
    GameObject* child = s.Box("Child", {0, 0, 0}, Vector3(1), false, 0, &root->transform());
    Collider* hits[2];
    s.Frame(1);
    // The unit box becomes 4 wide and reaches x = 2, so 1.9 is now inside.
    root->transform().SetLocalScale(Vector3(4));
    EXPECT_EQ(Physics::OverlapSphere({1.9f, 0, 0}, 0.05f, hits), 1) << "parent scale grows the box";
    // The centre offset is scaled by the parent: 2 x 4 = 8, so the box spans 6 to 10 and no longer
    // covers 1.9.
    child->GetComponent<BoxCollider>()->SetCenter({2, 0, 0});
    EXPECT_EQ(Physics::OverlapSphere({1.9f, 0, 0}, 0.05f, hits), 0);
    EXPECT_EQ(Physics::OverlapSphere({9.9f, 0, 0}, 0.05f, hits), 1) << "centre is scaled too";
    GameObject* other = s.scene.CreateObject("Other");
    other->transform().SetLocalPosition({50, 0, 0});
    // Passing false keeps the local values instead of the world pose. The box loses the scale of 4
    // and sits at 50 + 2 = 52.
    child->transform().SetParent(&other->transform(), false);
    EXPECT_EQ(Physics::OverlapSphere({52, 0, 0}, 0.05f, hits), 1) << "re-parented";
    EXPECT_EQ(Physics::OverlapSphere({9.9f, 0, 0}, 0.05f, hits), 0);
}

// A write anywhere up a collider's chain, of any kind, must reach the next query, and a still
// scene must keep answering the same.
TEST_F(PhysicsQueries, QueriesFollowWritesAnywhereUpTheChain) {
    GameObject* grandparent = s.scene.CreateObject("Grandparent");
    GameObject* parent = s.scene.CreateObject("Parent", &grandparent->transform());
    s.Box("Leaf", {0, 0, 0}, Vector3(1), false, 0, &parent->transform());
    Collider* hits[1];
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.05f, hits), 1);
    // The same query again with no write between, so an answer reused from the first call must
    // still be right.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.05f, hits), 1) << "nothing moved";
    grandparent->transform().SetLocalPosition({20, 0, 0});
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.05f, hits), 0);
    EXPECT_EQ(Physics::OverlapSphere({20, 0, 0}, 0.05f, hits), 1) << "grandparent component write";
    // Position was written on the grandparent, rotation and scale on the parent, so the leaf's
    // pose combines both levels.
    parent->transform().SetLocalRotation(QuaternionEuler(0, 0, 90));
    parent->transform().SetLocalScale({6, 1, 1});
    // The leaf's x axis now points up and is six long.
    EXPECT_EQ(Physics::OverlapSphere({20, 2.9f, 0}, 0.05f, hits), 1) << "parent rotation and scale";
    // Half the stretched length is 3. If the rotation were lost the box would reach x = 23 and
    // this point would be hit.
    EXPECT_EQ(Physics::OverlapSphere({22.9f, 0, 0}, 0.05f, hits), 0);
}

}  // namespace
