/*
 * Tests how rigid bodies move: forces, gravity, kinematic bodies, teleports and removal of the
 * body component. The fixture owns a fresh PhysicsScene for each test, and DynamicBox adds a crate
 * whose motion can be predicted. Step advances one fixed step for exact velocities, while s.Frame
 * runs whole frames of about 1/30 s for looser position checks. Overlap queries then confirm that
 * the collider is where the transform says.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

class PhysicsBodies : public cwtest::EngineTest {
protected:
    // Gravity is off by default and angular drag is zero, so velocity changes come from what the
    // test applies.
    Rigidbody* DynamicBox(Vector3 at, float mass = 2, bool gravity = false) {
        GameObject* o = s.Box("Crate", at);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        rb->angularDrag = 0;
        return rb;
    }
    // Exactly one fixed step.
    void Step() { s.scene.Tick(Time::fixedDeltaTime()); }
    PhysicsScene s;
};

TEST_F(PhysicsBodies, ForceAndTorqueMoveAndTurnTheBody) {
    Rigidbody* rb = DynamicBox({0, 1, 0});
    rb->AddForce({0, 0, 100});
    rb->AddTorque({0, 10, 0});
    Step();
    // One step of force over mass: 100 x 0.02 / 2 = 1 unit per second. Ten frames at that speed
    // carry the body a little past the 0.3 checked below.
    EXPECT_NEAR(rb->velocity.z, 100 * 0.02f / 2, 1e-4f);
    EXPECT_GT(rb->angularVelocity.y, 0.1f);
    s.Frame(10);
    const Transform& t = rb->transform();
    EXPECT_GT(t.position().z, 0.3f);
    EXPECT_NEAR(t.position().y, 1.0f, 1e-5f) << "no gravity, no fall";
    // The absolute value is needed because q and -q are the same rotation; a result near 1 would
    // mean no turn.
    EXPECT_LT(std::fabs(glm::dot(t.rotation(), QuaternionIdentity())), 0.999f) << "it has turned";
    Collider* hits[1];
    EXPECT_EQ(Physics::OverlapSphere(t.position(), 0.1f, hits), 1) << "its collider came along";
}

TEST_F(PhysicsBodies, ForceModesScaleAsTheirNamesSay) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step from 10 units on a mass of 2
    };
    // Force gives 0.1, Acceleration 0.2, Impulse 5 and VelocityChange 10: the first two are scaled
    // by the step time, and the first and third divided by mass.
    const Case cases[] = {{ForceMode::Force, 10 * 0.02f / 2}, {ForceMode::Acceleration, 10 * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2}, {ForceMode::VelocityChange, 10}};
    float x = 0;
    for (const Case& c : cases) {
        // Bodies of earlier cases stay in the scene, so each gets its own place 10 units on.
        Rigidbody* rb = DynamicBox({x += 10, 0, 0});
        rb->AddForce({0, 0, 10}, c.mode);
        rb->AddTorque({10, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb->velocity.z, c.expected, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_GT(rb->angularVelocity.x, 0) << static_cast<int>(c.mode);
        // Stops this body so that it does not drift while later cases step the same scene.
        rb->velocity = Vector3(0);
        rb->angularVelocity = Vector3(0);
        Step();
    }
}

TEST_F(PhysicsBodies, FallsOnlyWithGravityAndLandsOnASolidFloor) {
    Rigidbody* floating = DynamicBox({0, 5, 0}, 2, false);
    Rigidbody* falling = DynamicBox({10, 5, 0}, 2, true);
    // The top face is at y = 0 and only lies under the crate at x = 10, so the other one has
    // nothing to land on.
    s.Box("Floor", {10, -0.5f, 0}, {4, 1, 4});
    s.Frame(6);  // 0.2 s
    EXPECT_FLOAT_EQ(floating->transform().position().y, 5.0f);
    EXPECT_NEAR(falling->velocity.y, -9.81f * 0.2f, 0.05f);
    // Free fall for 0.2 s drops about 0.2, to roughly 4.8.
    EXPECT_LT(falling->transform().position().y, 4.85f);

    floating->useGravity = true;  // switched on later, as a hazard does after a delay
    s.Frame(60);
    EXPECT_LT(floating->transform().position().y, -5.0f);
    EXPECT_NEAR(falling->transform().position().y, 0.5f, 0.1f) << "rests on the floor";
}

TEST_F(PhysicsBodies, KinematicBodyFollowsItsTransformAndIgnoresForces) {
    GameObject* o = s.Box("Mover", {0, 2, 0});
    Rigidbody* rb = PhysicsScene::Kinematic(o);
    rb->AddForce({0, 1000, 0}, ForceMode::Impulse);
    s.Frame(3);
    EXPECT_EQ(o->transform().position(), Vector3(0, 2, 0));
    // No frame runs before the query, so the query itself has to pick up the new transform.
    o->transform().SetLocalPosition({7, o->transform().localPosition().y, o->transform().localPosition().z});
    Collider* hits[1];
    EXPECT_EQ(Physics::OverlapSphere({7, 2, 0}, 0.1f, hits), 1);
}

TEST_F(PhysicsBodies, TeleportedBodyKeepsItsVelocityFromItsNewPlace) {
    Rigidbody* rb = DynamicBox({0, 0, 150});
    rb->velocity = {0, 0, 10};
    s.Frame(2);
    const float before = rb->transform().position().z;
    rb->transform().SetLocalPosition(rb->transform().localPosition() - Vector3(0, 0, 100));
    s.Frame(1);
    // One frame at speed 10 covers about a third of a unit. A body still integrated from its old
    // pose would end up near the starting place, 100 units off.
    EXPECT_GT(rb->transform().position().z, before - 100);
    EXPECT_LT(rb->transform().position().z, before - 99);
    EXPECT_NEAR(rb->velocity.z, 10, 1e-3f);
}

TEST_F(PhysicsBodies, RemovingTheBodyLeavesItsCollidersStatic) {
    Rigidbody* rb = DynamicBox({0, 0, 0}, 1, true);
    // Taken while the body still exists, since rb must not be used after Destroy.
    GameObject* o = &rb->gameObject();
    s.Frame(1);
    s.scene.Destroy(rb);
    s.Frame(1);
    // Gravity has already moved the crate, so its resting height is read after removal instead of
    // assumed to be 0.
    const float y = o->transform().position().y;
    s.Frame(5);
    EXPECT_EQ(o->transform().position().y, y);
    EXPECT_EQ(o->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    Collider* hits[1];
    EXPECT_EQ(Physics::OverlapSphere({0, y, 0}, 0.1f, hits), 1);
}

}  // namespace
