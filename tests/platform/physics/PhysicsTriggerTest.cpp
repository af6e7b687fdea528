/*
 * Drives trigger-enter delivery and overlap queries through a headless scene: the tests place
 * overlapping boxes and balls, add kinematic bodies, step frames and read what the listening
 * components heard. Enters are delivered while a frame is stepped, so a change made between steps
 * reaches a log only with the next Frame call, while the Physics overlap queries are expected to
 * see it at once. The logs keep growing through a test, so later counts include the earlier
 * enters.
 */
#include <gtest/gtest.h>

#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

class PhysicsTriggers : public cwtest::EngineTest {
protected:
    // Built anew for each test; its constructor resets the engine state, gravity and the
    // query-trigger flag, so no test inherits them.
    PhysicsScene s;
};

TEST_F(PhysicsTriggers, EnterFiresOncePerPairOnBothObjectsAndAgainAfterLeaving) {
    GameObject* player = s.Box("Player", {0, 0, 0});
    PhysicsScene::Kinematic(player);
    // The player's box reaches to z = 0.5 and the ball starts at 0.8 - 0.5 = 0.3, so they overlap
    // by 0.2.
    GameObject* coin = s.Ball("Coin", {0, 0, 0.8f}, 0.5f, true, LayerMask::kCollectable);
    auto* playerLog = PhysicsScene::Log(player);
    auto* coinLog = PhysicsScene::Log(coin);

    s.Frame(5);
    EXPECT_EQ(playerLog->others, (std::vector<std::string>{"Coin"}));
    EXPECT_EQ(coinLog->others, (std::vector<std::string>{"Player"}));

    // At z = -5 the pair is apart. The steps here let physics see that; without them the return to
    // 0.5 would look like one unbroken contact.
    player->transform().SetLocalPosition({0, 0, -5});
    s.Frame(2);
    player->transform().SetLocalPosition({0, 0, 0.5f});
    s.Frame(2);
    EXPECT_EQ(playerLog->others, (std::vector<std::string>{"Coin", "Coin"}));
    EXPECT_EQ(coinLog->others.size(), 2u);
}

// One row of the table: which of two overlapping boxes is a trigger, where the kinematic body
// sits, and whether both sides hear an enter.
struct PairCase {
    const char* name;
    bool triggerA, triggerB;
    int bodyOn;  // 0 none, 1 on A, 2 on A's parent, 3 one body over both
    bool fires;
};

TEST_F(PhysicsTriggers, EnterNeedsATriggerAndARigidBodyAndTwoBodies) {
    const PairCase cases[] = {
        {"two static triggers", true, true, 0, false},
        {"trigger with a body on it", true, false, 1, true},
        {"solid with body, static trigger", false, true, 1, true},
        {"body on the parent", true, false, 2, true},
        {"two solids with a body", false, false, 1, false},
        {"two parts of one body", true, true, 3, false},
    };
    for (const PairCase& c : cases) {
        PhysicsScene local;
        GameObject* root = local.scene.CreateObject("Root");
        GameObject* a = local.Box("A", {0, 0, 0}, Vector3(1), c.triggerA, 0, &root->transform());
        // B hangs under Root only in case 3, where the body on Root then covers both boxes. In
        // case 2 the same body covers A alone. A ends at x = 0.5 and B starts at 0, so they
        // overlap in every row and only triggers and bodies decide.
        GameObject* b = local.Box("B", {0.5f, 0, 0}, Vector3(1), c.triggerB, 0, c.bodyOn == 3 ? &root->transform() : nullptr);
        if (c.bodyOn == 1) PhysicsScene::Kinematic(a);
        if (c.bodyOn == 2 || c.bodyOn == 3) PhysicsScene::Kinematic(root);
        auto* logA = PhysicsScene::Log(a);
        auto* logB = PhysicsScene::Log(b);
        local.Frame(3);
        EXPECT_EQ(logA->others.size(), c.fires ? 1u : 0u) << c.name;
        EXPECT_EQ(logB->others.size(), c.fires ? 1u : 0u) << c.name;
    }
}

TEST_F(PhysicsTriggers, DisabledOrDestroyedCollidersDropOutAndReenablingFiresAgain) {
    GameObject* player = s.Box("Player", {0, 0, 0}, Vector3(1), true);
    PhysicsScene::Kinematic(player);
    auto* log = PhysicsScene::Log(player);
    GameObject* wall = s.Box("Wall", {0, 0, 0.5f}, Vector3(1), false, LayerMask::kObstacle);
    GameObject* gone = s.Box("Gone", {0, 0.5f, 0}, Vector3(1), false);
    s.Frame(2);
    ASSERT_EQ(log->others.size(), 2u);

    auto* wallBox = wall->GetComponent<BoxCollider>();
    wallBox->SetEnabled(false);
    s.scene.Destroy(gone);
    s.Frame(2);
    Collider* hits[4];
    // The player also covers part of this spot, so the mask keeps the obstacle layer alone and a
    // hit could only be the wall.
    EXPECT_EQ(Physics::OverlapBox(s.scene, {0, 0, 0.5f}, Vector3(0.1f), hits, QuaternionIdentity(),
                                  LayerMask::Bit(LayerMask::kObstacle)),
              0);
    // The old pairs must be dropped too, or the re-enabled wall would be taken for a contact
    // already reported.
    EXPECT_EQ(s.scene.GetSystem<PhysicsWorld>()->contactPairCount(), 0u);

    wallBox->SetEnabled(true);
    s.Frame(2);
    EXPECT_EQ(log->others, (std::vector<std::string>{"Wall", "Gone", "Wall"}));

    wall->SetActive(false);
    // One step with the wall inactive is enough to end the contact, so the step after it gives a
    // fourth entry.
    s.Frame(1);
    wall->SetActive(true);
    s.Frame(1);
    EXPECT_EQ(log->others.size(), 4u);
}

TEST_F(PhysicsTriggers, ShrunkBoxStopsTouchingAtOnceAndGrowingBackIsANewEnter) {
    GameObject* body = s.Box("Body", {0, 0.5f, 0}, Vector3(1));
    PhysicsScene::Kinematic(body);
    auto* log = PhysicsScene::Log(body);
    s.Box("Bar", {0, 0.9f, 0}, Vector3(1, 0.1f, 1), true, LayerMask::kObstacle);
    s.Frame(2);
    ASSERT_EQ(log->others.size(), 1u);

    // A slide: half the height, centre dropped by a quarter, all in the same frame as the query.
    auto* box = body->GetComponent<BoxCollider>();
    box->SetSize(box->size() * Vector3(1, 0.5f, 1));
    // The size is already halved here, so the drop is 0.5 * 0.5 = 0.25. The box then spans y 0 to
    // 0.5: its bottom stays put and its top is below the bar, which starts at 0.85.
    box->SetCenter(box->center() - Vector3(0, box->size().y * 0.5f, 0));
    Collider* hits[8];
    // The bar is itself a trigger, so Ignore leaves it out and a hit could only be the body at its
    // old size.
    const int n = Physics::OverlapBox(s.scene, {0, 0.9f, 0}, {0.5f, 0.05f, 0.5f}, hits, QuaternionIdentity(),
                                      LayerMask::kEverything, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(n, 0);
    s.Frame(2);
    EXPECT_EQ(log->others.size(), 1u);

    // Undone in reverse order: the centre goes up while size().y is still 0.5. After the doubling
    // the same expression would give 0.5 instead of 0.25.
    box->SetCenter(box->center() + Vector3(0, box->size().y * 0.5f, 0));
    box->SetSize(box->size() * Vector3(1, 2, 1));
    s.Frame(1);
    EXPECT_EQ(log->others.size(), 2u);
}

TEST_F(PhysicsTriggers, TeleportedObjectsAreFoundAtTheirNewPlaceTheSameFrame) {
    GameObject* player = s.Box("Player", {0, 0, 120});
    PhysicsScene::Kinematic(player);
    auto* log = PhysicsScene::Log(player);
    GameObject* segment = s.scene.CreateObject("Segment");
    segment->transform().SetLocalPosition({0, 0, 100});
    // Local z 20.5 under a segment at 100 is 120.5 in the world, half a unit into the player at
    // 120.
    s.Box("Pickup", {0, 0, 20.5f}, Vector3(1), true, LayerMask::kCollectable, &segment->transform());
    s.Frame(2);
    ASSERT_EQ(log->others.size(), 1u);

    // The floating origin: every root moves back by the same offset.
    for (GameObject* root : {player, segment})
        root->transform().SetLocalPosition(root->transform().localPosition() - Vector3(0, 0, 100));
    Collider* hits[8];
    // Only the parent was moved, and no frame has run since, yet the pickup must be found at 0 +
    // 20.5.
    ASSERT_EQ(Physics::OverlapSphere(s.scene, {0, 0, 20.5f}, 0.1f, hits, LayerMask::Bit(LayerMask::kCollectable)), 1);
    EXPECT_EQ(hits[0]->gameObject().name, "Pickup");
    EXPECT_EQ(Physics::OverlapSphere(s.scene, {0, 0, 120.5f}, 0.1f, hits), 0);
    s.Frame(2);
    EXPECT_EQ(log->others.size(), 1u) << "moving together is not a new contact";
}

// What the collision handler does to an obstacle it throws: from inside the callback it makes the
// collider solid, adds a body, pushes it and switches another collider off.
class Thrower : public Component {
public:
    int heard = 0;
    void OnTriggerEnter(Collider& other) override {
        ++heard;
        other.SetIsTrigger(false);
        Rigidbody* rb = other.gameObject().AddComponent<Rigidbody>();
        rb->AddForce({0, 500, 2000});
        rb->AddTorque({-400, 0, 0});
        if (auto* extra = other.gameObject().GetComponent<SphereCollider>()) extra->SetEnabled(false);
    }
};

TEST_F(PhysicsTriggers, CallbacksMayRebuildTheOtherSideWithoutRefiring) {
    GameObject* player = s.Box("Player", {0, 0, 0}, Vector3(1), true);
    PhysicsScene::Kinematic(player);
    auto* thrower = player->AddComponent<Thrower>();
    GameObject* obstacle = s.Box("Obstacle", {0, 0, 0.8f}, Vector3(1), true, LayerMask::kObstacle);
    obstacle->AddComponent<SphereCollider>()->SetIsTrigger(true);
    s.Frame(1);
    // The obstacle carries two triggers, but the callback switches the sphere off during the first
    // enter, so no second one may follow.
    ASSERT_EQ(thrower->heard, 1);
    s.Frame(10);
    EXPECT_EQ(thrower->heard, 1);
    // It started at z = 0.8, so passing 2 shows that the force added inside the callback took
    // effect.
    EXPECT_GT(obstacle->transform().position().z, 2.0f);
}

}  // namespace
