// The donut's controller: swipes read through the engine's touch input, lanes, the jump and slide
// arcs driven by the track's distance, the tutorial gate, the blob shadow and the power-up list.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/CharacterRunTypes.h"
#include "character/CharacterTestSupport.h"
#include "character/DeathTypeAssigner.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "powerups/Consumable.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

namespace {

using namespace platform;
using game::CharacterCollider;
using game::CharacterInputController;
using game::Consumable;
using game::TrackManager;

using cwtest::ShippedCharacterGraph;

// A power-up that only records what the controller asks of it.
class TestPowerup : public Consumable {
public:
    // Starts at -1, which no test passes as a multiplier, so a value that was never set cannot be
    // taken for a real one.
    float setUpWith = -1;
    bool usable = true;
    int started = 0;
    // Borrowed from the test and shared by several power-ups, so the names line up in the order in
    // which they ended. While it is null, Ended records nothing.
    std::vector<std::string>* endedLog = nullptr;

    ConsumableType GetConsumableType() const override { return ConsumableType::COIN_MAG; }
    std::string GetConsumableName() const override { return "TestPowerup"; }
    void SetUpConsumableValues(float multiplier) override { setUpWith = multiplier; }
    bool CanBeUsed(CharacterInputController&) override { return usable; }
    Routine Started(Ref<CharacterInputController>) override {
        ++started;
        co_return;
    }
    void Ended(CharacterInputController&) override {
        if (endedLog) endedLog->push_back(gameObject().name);
    }
};
// Adds nothing, not even another consumable type or name. It differs from TestPowerup only by its
// C++ class, and that is enough for the controller to treat it as a different kind.
class OtherPowerup : public TestPowerup {};

// Drives the controller with scripted touches and direct calls, while the test plays the part of
// the track. Jumps and slides are measured in track distance, so setting m_TotalWorldDistance
// moves an arc forward, and stepping frames lets the body follow it.
class ControllerTest : public cwtest::GameTest {
protected:
    static constexpr float kStanding = 2;

    void SetUp() override {
        GameTest::SetUp();
        game::RegisterCharacterRunTypes();
        Input::Reset();
        // The height is twice the width so that the two cannot be confused. A swipe of 15 pixels
        // up counts because it is 0.015 of the width; measured against the height it would be
        // 0.0075, less than the 10 pixels sideways that are refused.
        Input::SetScreenSize(1000, 2000);
        scene = std::make_unique<Scene>();

        // The run controller holds still: the tests move its distance and speed by hand.
        track = scene->CreateObject("Track")->AddComponent<TrackManager>();
        track->SetEnabled(false);
        // The speeds are chosen so that 5 is the bottom of the range and 10 the top, which makes
        // the stretch of jumps and slides easy to work out.
        track->minSpeed = 5;
        track->maxSpeed = 10;
        track->m_Speed = 5;
        track->m_IsMoving = true;

        GameObject* player = scene->CreateObject("Player");
        controller = player->AddComponent<CharacterInputController>();
        player->AddComponent<AudioSource>();
        GameObject* slot = scene->CreateObject("CharacterSlot", &player->transform());
        box = slot->AddComponent<BoxCollider>();
        box->SetSize({1, kStanding, 1});
        // The centre is at half the height, so the bottom of the box is at y 0, level with the
        // donut's feet.
        box->SetCenter({0, kStanding / 2, 0});
        box->SetIsTrigger(true);
        slot->AddComponent<Rigidbody>()->isKinematic = true;
        slot->AddComponent<AudioSource>();
        body = slot->AddComponent<CharacterCollider>();
        body->controller = controller;

        GameObject* model = scene->CreateObject("Donut", &slot->transform());
        character = model->AddComponent<game::Character>();
        animator = model->AddComponent<Animator>();
        animator->controller = ShippedCharacterGraph();
        character->animator = animator;

        controller->trackManager = track;
        controller->characterCollider = body;
        controller->character = character;
        StartRun();
    }
    void TearDown() override {
        // The input state and screen size are static, so they are put back for tests outside this
        // fixture, once the scene that read them is gone.
        scene.reset();
        Input::Reset();
        Input::SetScreenSize(1080, 1920);
        GameTest::TearDown();
    }

    // Called from SetUp and again between the cases of a table. The two stops end whatever move
    // the previous case left running, and then Init, Begin and StartRunning must follow in this
    // order, because moves are refused until StartRunning.
    void StartRun() {
        controller->StopJumping();
        controller->StopSliding();
        controller->Init();
        controller->Begin();
        controller->StartRunning();
    }
    // A finger from the middle of the screen by (dx, dy) pixels over two moves, then lifted.
    void Swipe(float dx, float dy) {
        const Vector2 from{500, 1000};
        backend.ScriptSwipe(from, from + Vector2{dx, dy}, 2);
        // Five frames leave room for the touch, its two moves and the lift, so each swipe is
        // finished before the next begins.
        backend.Step(*scene, 5);
    }
    // Local to the player object, so it shows only the lane and jump offsets and not the start
    // position at z 2.
    Vector3 BodyPosition() const { return body->transform().localPosition(); }

    std::unique_ptr<Scene> scene;
    HeadlessBackend backend;  // 1/30 s frames
    TrackManager* track = nullptr;
    CharacterInputController* controller = nullptr;
    BoxCollider* box = nullptr;
    CharacterCollider* body = nullptr;
    game::Character* character = nullptr;
    Animator* animator = nullptr;
};

TEST_F(ControllerTest, SwipesThroughTheTouchInputPickTheMove) {
    struct Case {
        const char* name;
        float dx, dy;
        int lane;
        bool jumping, sliding;
    };
    // The screen is 1000 pixels wide: a move needs more than 10 pixels of travel.
    const Case cases[] = {
        {"right", 120, 0, 2, false, false},
        {"left", -120, 10, 0, false, false},
        {"equal extents count as sideways", 60, 60, 2, false, false},
        {"equal extents to the left", -60, -60, 0, false, false},
        {"up jumps", 5, 150, 1, true, false},
        {"down slides", 0, -150, 1, false, true},
        {"15 pixels up is a swipe", 0, 15, 1, true, false},
        {"10 pixels is not", 0, 10, 1, false, false},
        {"10 pixels sideways is not", 10, 0, 1, false, false},
    };
    // Each case starts from the middle lane, 1, because StartRun puts the donut back there. A
    // sideways swipe therefore always has a lane to move into.
    for (const Case& c : cases) {
        StartRun();
        Swipe(c.dx, c.dy);
        EXPECT_EQ(controller->m_CurrentLane, c.lane) << c.name;
        EXPECT_EQ(controller->isJumping(), c.jumping) << c.name;
        EXPECT_EQ(controller->isSliding(), c.sliding) << c.name;
    }
}

TEST_F(ControllerTest, AShortSwipeStaysOpenAndOneTouchMakesOneMove) {
    Input::FingerDown(0, {500, 1000});
    backend.Step(*scene);
    Input::FingerMove(0, {508, 1000});  // 0.008 of the width: not yet
    backend.Step(*scene);
    EXPECT_EQ(controller->m_CurrentLane, 1);
    EXPECT_TRUE(controller->m_IsSwiping);

    // Now 30 pixels from where the finger went down, or 0.03 of the width. The move is taken while
    // the finger is still on the screen, and that closes the swipe.
    Input::FingerMove(0, {530, 1000});
    backend.Step(*scene);
    EXPECT_EQ(controller->m_CurrentLane, 2);
    EXPECT_FALSE(controller->m_IsSwiping);

    Input::FingerMove(0, {200, 1000});  // far back the other way, same touch
    // The swipe is already closed, so this long way back to the left is ignored. Otherwise the
    // lane would drop from 2 to 1.
    backend.Step(*scene);
    Input::FingerUp(0, {200, 1000});
    backend.Step(*scene, 2);
    EXPECT_EQ(controller->m_CurrentLane, 2);

    // Two fingers are no swipe at all, and the finger left behind is not measured from where the
    // other one began.
    Input::FingerDown(0, {500, 1000});
    backend.Step(*scene);
    // From here two fingers are down, so the first one moving 200 pixels to the left must not
    // change the lane.
    Input::FingerDown(1, {100, 100});
    backend.Step(*scene);
    Input::FingerMove(0, {300, 1000});
    backend.Step(*scene);
    // Leaves only the second finger, at (100, 100). Measured from the first finger's start at
    // (500, 1000), it would look like a swipe of 400 left and 900 down, which is a slide. That is
    // why sliding is checked below.
    Input::FingerUp(0, {300, 1000});
    backend.Step(*scene, 3);
    EXPECT_EQ(controller->m_CurrentLane, 2);
    EXPECT_FALSE(controller->isSliding());
}

TEST_F(ControllerTest, LanesStopAtTheEdgesAndTheBodyGlidesToThem) {
    track->laneOffset = 1.5f;
    // Two steps left from lane 1 reach lane 0 and then stop there. The target is the lane's
    // distance from the middle one times the offset: (0 - 1) x 1.5 = -1.5.
    controller->ChangeLane(-1);
    controller->ChangeLane(-1);
    EXPECT_EQ(controller->m_CurrentLane, 0);
    EXPECT_FLOAT_EQ(controller->m_TargetPosition.x, -1.5f);

    // Sideways at laneChangeSpeed: 11 units a second, 1/30 s a frame.
    backend.Step(*scene);
    EXPECT_NEAR(BodyPosition().x, -11.0f / 30, 1e-4);
    // Eleven frames could cover about 4 units, more than the 1.5 needed, so this also shows that
    // the body stops on the lane without overshooting.
    backend.Step(*scene, 10);
    EXPECT_FLOAT_EQ(BodyPosition().x, -1.5f);

    // From lane 0 the first two steps reach lane 2 and the third has no effect, which covers the
    // right edge.
    for (int i = 0; i < 3; ++i) controller->ChangeLane(1);
    EXPECT_EQ(controller->m_CurrentLane, 2);
    EXPECT_FLOAT_EQ(controller->m_TargetPosition.x, 1.5f);

    // Not running: no move is taken.
    controller->Begin();
    controller->ChangeLane(-1);
    controller->Jump();
    controller->Slide();
    EXPECT_EQ(controller->m_CurrentLane, 2);
    EXPECT_FALSE(controller->isJumping());
    EXPECT_FALSE(controller->isSliding());
}

TEST_F(ControllerTest, SpeedStretchesTheJumpAndSlideButNotTheJumpHeight) {
    struct Case {
        float speed;
        float length;  // track distance one jump or slide covers
        float animSpeed;
    };
    // Speed ratio 0 at 5, 1 at 10.
    const Case cases[] = {{5, 12, 0.6f * 5 / 12}, {10, 24, 0.6f * 10 / 24}};
    // The length grows from 12 to 24 as the speed ratio goes from 0 to 1. Speed and length double
    // together here, so the animation speed is 0.25 in both cases: 0.6 x 5 / 12 and 0.6 x 10 / 24.
    for (const Case& c : cases) {
        StartRun();
        track->m_Speed = c.speed;
        // The run starts the move at 100 and not at 0, so the arc has to be measured from where
        // the jump began.
        track->m_TotalWorldDistance = 100;
        controller->Jump();
        EXPECT_FLOAT_EQ(animator->GetFloat("JumpSpeed"), c.animSpeed);
        EXPECT_TRUE(animator->GetBool("Jumping"));

        // Held at the top of the arc, the body climbs to the full height whatever the speed.
        track->m_TotalWorldDistance = 100 + c.length / 2;
        // The body approaches the arc's height over several frames instead of snapping to it, so
        // it gets 40 frames to arrive. The distance is held still meanwhile, which keeps the jump
        // from ending.
        backend.Step(*scene, 40);
        EXPECT_NEAR(BodyPosition().y, controller->jumpHeight, 1e-4) << c.speed;

        // The end is tested from both sides: the jump is still on 0.01 short of its length and
        // over once the length is reached exactly.
        track->m_TotalWorldDistance = 100 + c.length - 0.01f;
        backend.Step(*scene);
        EXPECT_TRUE(controller->isJumping()) << c.speed;
        track->m_TotalWorldDistance = 100 + c.length;
        backend.Step(*scene);
        EXPECT_FALSE(controller->isJumping()) << c.speed;
        EXPECT_FALSE(animator->GetBool("Jumping"));

        track->m_TotalWorldDistance = 200;
        controller->Slide();
        // The slide sets the same "JumpSpeed" parameter as the jump, with the same value, because
        // both cover the same distance.
        EXPECT_FLOAT_EQ(animator->GetFloat("JumpSpeed"), c.animSpeed);
        track->m_TotalWorldDistance = 200 + c.length - 0.01f;
        backend.Step(*scene);
        EXPECT_TRUE(controller->isSliding()) << c.speed;
        track->m_TotalWorldDistance = 200 + c.length;
        backend.Step(*scene);
        EXPECT_FALSE(controller->isSliding()) << c.speed;
        EXPECT_FALSE(animator->GetBool("Sliding"));
    }
}

TEST_F(ControllerTest, JumpAndSlideEndEachOther) {
    controller->Slide();
    EXPECT_TRUE(controller->isSliding());
    EXPECT_FLOAT_EQ(box->size().y, kStanding / 2);

    // Called with the slide still running. The jump has to end it first, which also gives the box
    // its full height back.
    controller->Jump();
    EXPECT_TRUE(controller->isJumping());
    EXPECT_FALSE(controller->isSliding());
    EXPECT_FALSE(animator->GetBool("Sliding"));
    EXPECT_FLOAT_EQ(box->size().y, kStanding);
    EXPECT_FLOAT_EQ(box->center().y, kStanding / 2);

    controller->Slide();
    EXPECT_TRUE(controller->isSliding());
    EXPECT_FALSE(controller->isJumping());
    EXPECT_FALSE(animator->GetBool("Jumping"));
    EXPECT_TRUE(animator->GetBool("Sliding"));

    // A second slide while sliding changes nothing (the box shrinks once).
    controller->Slide();
    EXPECT_FLOAT_EQ(box->size().y, kStanding / 2);
    // One stop restores the full height of 2, so the box was shrunk only once. Halved twice it
    // would be 0.5, and a single restore would bring it back only to 1.
    controller->StopSliding();
    EXPECT_FLOAT_EQ(box->size().y, kStanding);
    EXPECT_FLOAT_EQ(box->center().y, kStanding / 2);
}

TEST_F(ControllerTest, TheTrackStoppingMidJumpEndsItAndTheBodySinks) {
    controller->Jump();
    track->m_TotalWorldDistance = 6;  // the top of the arc
    // Fifteen frames at 11 units a second allow about 5.5 units of climb, enough to get the body
    // clearly off the ground.
    backend.Step(*scene, 15);
    const float height = BodyPosition().y;
    ASSERT_GT(height, 3);

    // Paused (time stands still, sound too): the jump neither ends nor moves on.
    AudioListener::pause = true;
    Time::SetTimeScale(0);
    // A stopped track normally ends the jump. Here time is stopped as well, so this frame must
    // leave both the jump and the height as they are.
    track->m_IsMoving = false;
    backend.Step(*scene);
    EXPECT_TRUE(controller->isJumping());
    EXPECT_FLOAT_EQ(BodyPosition().y, height);
    AudioListener::pause = false;
    Time::SetTimeScale(1);

    // Time runs again while the track is still stopped, so this is the frame that ends the jump.
    backend.Step(*scene);
    EXPECT_FALSE(controller->isJumping());
    EXPECT_FALSE(animator->GetBool("Jumping"));
    // It sinks at the lane-change speed, not at once.
    const float step = 11.0f / 30;
    EXPECT_NEAR(BodyPosition().y, height - step, 1e-3);
    // Thirty frames at the same speed cover 11 units, more than the height left, and the body
    // comes to rest at exactly 0.
    backend.Step(*scene, 30);
    EXPECT_FLOAT_EQ(BodyPosition().y, 0);
}

TEST_F(ControllerTest, TheTutorialGateLetsThroughOnlyTheMovesTaught) {
    track->SetIsTutorial(true);
    // The table follows one rule: lanes are open at level 0, jumps at level 1 and slides at level
    // 2. A move clears the waiting flag only at the level that opens it, so a jump at level 2 is
    // allowed but leaves the lesson waiting.
    struct Case {
        int level;
        float dx, dy;
        int lane;
        bool jumping, sliding, waiting;
    };
    const Case cases[] = {
        {0, 0, 150, 1, false, false, true},   // vertical swipes do nothing yet
        {0, 0, -150, 1, false, false, true},  //
        {0, 150, 0, 2, false, false, false},  // the lane change is the lesson
        {1, 0, -150, 1, true, false, false},  // any vertical swipe jumps
        {1, 0, 150, 1, true, false, false},   //
        {1, 150, 0, 2, false, false, true},   // lanes stay open, but are not the lesson
        {2, 0, -150, 1, false, true, false},  // down slides
        {2, 0, 150, 1, true, false, true},    // up still jumps, yet the lesson waits
    };
    for (const Case& c : cases) {
        StartRun();
        // Level and flag are set after StartRun so that starting the run cannot change them. The
        // flag is raised for each case, because a move that was the lesson clears it.
        controller->currentTutorialLevel = c.level;
        controller->tutorialWaitingForValidation = true;
        Swipe(c.dx, c.dy);
        const std::string name = "level " + std::to_string(c.level) + " swipe " + std::to_string(c.dx) + "," +
                                 std::to_string(c.dy);
        EXPECT_EQ(controller->m_CurrentLane, c.lane) << name;
        EXPECT_EQ(controller->isJumping(), c.jumping) << name;
        EXPECT_EQ(controller->isSliding(), c.sliding) << name;
        EXPECT_EQ(controller->tutorialWaitingForValidation, c.waiting) << name;
    }

    // Outside the tutorial every move is allowed at any level.
    track->SetIsTutorial(false);
    controller->currentTutorialLevel = 0;
    EXPECT_TRUE(controller->TutorialMoveCheck(2));
    // The last case of the table left the flag raised, and a check made outside the tutorial must
    // not clear it.
    EXPECT_TRUE(controller->tutorialWaitingForValidation);
}

TEST_F(ControllerTest, TheBlobShadowLiesOnTheObstacleBelowOrOnTheGround) {
    GameObject* shadow = scene->CreateObject("Shadow");
    controller->blobShadow = shadow;
    // Moves the body out of the middle lane, so a shadow that merely stayed at x 0 would not pass.
    controller->ChangeLane(1);
    backend.Step(*scene, 10);

    // Put far away on all three axes, so the next frame has to write each of them.
    shadow->transform().SetPosition({9, 9, 9});
    backend.Step(*scene);
    const Vector3 bodyWorld = body->transform().position();
    EXPECT_FLOAT_EQ(shadow->transform().position().x, bodyWorld.x);
    EXPECT_FLOAT_EQ(shadow->transform().position().y, 0.01f);
    EXPECT_FLOAT_EQ(shadow->transform().position().z, bodyWorld.z);

    // A raised piece under the donut on the obstacle layer; a higher one on another layer is ignored.
    auto addBox = [&](const char* name, float top, int layer) {
        GameObject* o = scene->CreateObject(name);
        o->layer = layer;
        // The box is 1 high, so its centre goes half a unit below the wanted top.
        o->transform().SetLocalPosition({bodyWorld.x, top - 0.5f, bodyWorld.z});
        o->AddComponent<BoxCollider>()->SetSize({3, 1, 3});
    };
    // The platform's top at -0.5 plus the shadow's lift of 0.01 gives the -0.49 expected. If the
    // layer were ignored, the higher decor would give -0.19. Both tops lie below y 0, so neither
    // box touches the donut's own collider.
    addBox("Platform", -0.5f, LayerMask::kObstacle);
    addBox("Decor", -0.2f, LayerMask::kDefault);
    backend.Step(*scene);
    EXPECT_NEAR(shadow->transform().position().y, -0.49f, 1e-4);
}

TEST_F(ControllerTest, APowerUpOfAKindAlreadyRunningOnlyRestartsItsTimer) {
    std::vector<std::string> ended;
    // The second parameter only tells the lambda which class to create, which is why the calls
    // pass a cast null pointer that is never read. The position is far down the track, so the
    // power-up does not start out where the controller is.
    auto pickup = [&]<class T>(const char* name, T*) {
        GameObject* o = scene->CreateObject(name);
        o->transform().SetLocalPosition({0, 1, 30});
        T* p = o->AddComponent<T>();
        p->endedLog = &ended;
        return p;
    };
    // The controller passes the magnet's multiplier because the power-up reports COIN_MAG, so this
    // value should arrive in setUpWith.
    track->magnetDurationMult = 1.25f;
    TestPowerup* first = pickup("First", static_cast<TestPowerup*>(nullptr));
    controller->UseConsumable(first);
    ASSERT_EQ(controller->consumables().size(), 1u);
    EXPECT_FLOAT_EQ(first->setUpWith, 1.25f);
    EXPECT_EQ(first->started, 1);
    // The running power-up becomes a hidden child of the controller and keeps its local position,
    // so the numbers (0, 1, 30) are now relative to the controller.
    EXPECT_EQ(first->transform().parent(), &controller->transform());
    EXPECT_EQ(first->transform().localPosition(), Vector3(0, 1, 30));
    EXPECT_FALSE(first->gameObject().activeSelf());

    // Pretends that three seconds have passed, so that the restart of the timer can be seen as a
    // return to 0.
    first->m_SinceStart = 3;
    // Held by a Ref because this copy is destroyed: it never starts, only resets the first one's
    // timer, and is gone after the next step.
    const Ref<TestPowerup> second = pickup("Second", static_cast<TestPowerup*>(nullptr));
    controller->UseConsumable(second.get());
    EXPECT_EQ(controller->consumables().size(), 1u);
    EXPECT_FLOAT_EQ(first->timeActive(), 0);
    EXPECT_EQ(second->started, 0);
    backend.Step(*scene);
    EXPECT_FALSE(second) << "the second copy goes back to the catalogue";

    OtherPowerup* other = pickup("Other", static_cast<OtherPowerup*>(nullptr));
    controller->UseConsumable(other);
    EXPECT_EQ(controller->consumables().size(), 2u);

    // The reserve: kept while it refuses, used once it agrees.
    TestPowerup* reserve = pickup("Reserve", static_cast<OtherPowerup*>(nullptr));
    reserve->usable = false;
    // The reserve is created as an OtherPowerup, and one of those is already running. Using it
    // empties the slot but only restarts that one's timer, so the list still holds two afterwards.
    controller->inventory = reserve;
    controller->UseInventory();
    EXPECT_EQ(controller->inventory, reserve);
    reserve->usable = true;
    controller->UseInventory();
    EXPECT_FALSE(controller->inventory);
    EXPECT_EQ(controller->consumables().size(), 2u);

    const Ref<TestPowerup> firstRef = first;
    controller->CleanConsumable();
    // Only the two power-ups that really ran are told that they ended, in the order they were
    // taken. The second copy and the reserve do not appear.
    EXPECT_EQ(ended, (std::vector<std::string>{"First", "Other"}));
    EXPECT_TRUE(controller->consumables().empty());
    backend.Step(*scene);
    EXPECT_FALSE(firstRef);
}

TEST_F(ControllerTest, CharacterModifiersAndInitPrepareTheRun) {
    // The multipliers apply to base values: 12 x 1.5 = 18 for the jump and slide lengths and 11 x
    // 1.5 = 16.5 for the lane speed. The last argument is used as it is, as the maximum life.
    controller->SetCharacterModifiers(1.5f, 1.5f, 1.5f, 1.5f, 3);
    EXPECT_FLOAT_EQ(controller->jumpLength, 18);
    EXPECT_FLOAT_EQ(controller->jumpHeight, 11.2f * 1.5f);
    EXPECT_FLOAT_EQ(controller->slideLength, 18);
    EXPECT_FLOAT_EQ(controller->laneChangeSpeed, 16.5f);
    EXPECT_EQ(controller->maxLife, 3);

    // The lane, the body's offset and the player's position are all moved away from their start
    // values, so that Init has something to put back in each.
    controller->ChangeLane(1);
    backend.Step(*scene, 5);
    controller->transform().SetPosition({4, 5, 6});
    // The last run ended mid-slide (and a jump before it left its flag): the next run starts on
    // its feet.
    controller->Jump();
    controller->Slide();
    controller->Init();
    EXPECT_FALSE(controller->isJumping());
    EXPECT_FALSE(controller->isSliding());
    EXPECT_FALSE(animator->GetBool("Sliding"));
    EXPECT_FLOAT_EQ(box->size().y, kStanding);
    EXPECT_EQ(controller->transform().position(), Vector3(0, 0, 2));
    EXPECT_EQ(controller->m_CurrentLane, 1);
    EXPECT_EQ(BodyPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(controller->currentLife(), 3);
    // The layer is kept as a mask with one bit set, not as the layer number, and that is the form
    // the test compares.
    EXPECT_EQ(controller->m_ObstacleLayer, LayerMask::Bit(LayerMask::kObstacle));
}

TEST_F(ControllerTest, AMovingFrameAllocatesNothing) {
    GameObject* shadow = scene->CreateObject("Shadow");
    controller->blobShadow = shadow;
    // The coins must stay on their way for the whole test. At 10 units a second the 20 frames
    // bring them about 6.7 units closer, and they start at least 38 away, so none is collected
    // while allocations are counted.
    for (int i = 0; i < 3; ++i) {
        GameObject* coin = scene->CreateObject("Magnetised");
        coin->transform().SetPosition({0, 0, 40.0f + static_cast<float>(i)});
        body->magnetCoins.emplace_back(coin);
    }
    controller->ChangeLane(1);
    controller->Jump();
    Input::FingerDown(0, {500, 1000});  // a finger resting on the screen
    // Lets the first frames do their one-time work, such as starting components and growing
    // buffers, before the counting begins.
    backend.Step(*scene, 10);

    testsupport::AllocationCounter::Start();
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 0.2 add up to 2, well within the jump length of 12. The jump is therefore
        // in progress in every counted frame, as the last check confirms.
        track->m_TotalWorldDistance += 0.2f;
        backend.Step(*scene);
    }
    EXPECT_EQ(testsupport::AllocationCounter::Stop(), 0);
    EXPECT_TRUE(controller->isJumping());
}

// Content sets the run's character pieces by the names the game knows them by.
class ControllerContent : public cwtest::GameTest {};

TEST_F(ControllerContent, ATemplateSetsTheControllerBodyAndHazardFields) {
    // The type names in the JSON can be turned into components only once they are registered, so
    // both registrations come before the template is loaded.
    RegisterEngineTypes();
    game::RegisterCharacterRunTypes();
    // Declared before the scene, so the files outlive it: locals are destroyed in reverse order.
    cwtest::ScopedTempDir dir("cw_runner");
    // The stream is a temporary and closes at the end of the statement, so each file is complete
    // on disk before the index is loaded.
    auto write = [&](const char* file, const char* text) { std::ofstream(dir.path() / file) << text; };
    write("assets.json", R"({"assets": [{"key": "Runner", "type": "template", "file": "runner.json"}]})");
    // The controller refers to the collider on the child named Body, and the collider refers back
    // to the controller on the root, where the name before the colon is left empty. Each needs the
    // other, so the references can be filled in only after both components exist.
    write("runner.json", R"({
      "components": [{"type": "CharacterInputController", "baseJumpLength": 20, "maxLife": 3,
                      "laneChangeSpeedMultiplier": 1.5, "characterCollider": "@Body:CharacterCollider"}],
      "children": [
        {"name": "Body", "components": [
          {"type": "BoxCollider"},
          {"type": "CharacterCollider", "obstacleMass": 4, "invincibilityHitMultiplier": 2,
           "forcesAndTorques": {"fMinZ": 100, "fMaxZ": 200, "tMaxY": 5},
           "controller": "@:CharacterInputController"}]},
        {"name": "Hob", "components": [{"type": "DeathTypeAssigner", "IDDangerType": 7, "hitScore": 3}]}
      ]})");

    Scene scene;
    scene.AddSystem(std::make_unique<AssetCatalogue>(scene, AssetIndex::Load(dir.path())));
    LogCapture log;
    const AsyncOperation op = Assets::InstantiateAsync("Runner");
    HeadlessBackend backend;
    // Loading takes place over frames, so the scene is stepped until it is done, for at most 30
    // frames. The test stops here on failure, since all later checks read the created object.
    ASSERT_TRUE(backend.StepUntil(scene, [&] { return op.isDone(); }, 30));
    ASSERT_NE(op.gameObject(), nullptr);
    // Any line logged during loading counts as a failure, with its text as the message, so a
    // complaint about the template cannot go unnoticed.
    for (const LogLine& line : log.lines()) ADD_FAILURE() << line.text;

    const GameObject& root = *op.gameObject();
    const auto* controller = root.GetComponent<CharacterInputController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FLOAT_EQ(controller->baseJumpLength, 20);
    EXPECT_EQ(controller->maxLife, 3);
    EXPECT_FLOAT_EQ(controller->laneChangeSpeedMultiplier, 1.5f);
    const CharacterCollider* body = controller->characterCollider.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->controller, controller);
    EXPECT_FLOAT_EQ(body->obstacleMass, 4);
    EXPECT_FLOAT_EQ(body->invincibilityHitMultiplier, 2);
    EXPECT_FLOAT_EQ(body->forcesAndTorques.fMinZ, 100);
    EXPECT_FLOAT_EQ(body->forcesAndTorques.fMaxZ, 200);
    EXPECT_FLOAT_EQ(body->forcesAndTorques.tMaxY, 5);
    // The template sets only three of the force and torque values. This one is not among them, so
    // it shows that a partly filled block does not wipe the others.
    EXPECT_FLOAT_EQ(body->forcesAndTorques.fMinX, -250) << "unset fields keep their defaults";
    const auto* hob = root.GetComponentInChildren<game::DeathTypeAssigner>();
    ASSERT_NE(hob, nullptr);
    EXPECT_EQ(hob->IDDangerType, 7);
    EXPECT_EQ(hob->hitScore, 3);
}

}  // namespace
