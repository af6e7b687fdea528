// The autoplay bot: its swipes travel the touch path a finger's do, and its decisions come from
// colliders it finds with physics queries (placed here by hand on a track that holds still).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "flow/AutoplayBot.h"
#include "flow/GameTypes.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

using namespace platform;
using game::AutoplayBot;
using game::BotMove;
using game::BotView;
using game::CharacterInputController;
using game::TrackManager;

namespace {

const char* Name(BotMove move) {
    switch (move) {
        case BotMove::None: return "None";
        case BotMove::Left: return "Left";
        case BotMove::Right: return "Right";
        case BotMove::Jump: return "Jump";
        case BotMove::Slide: return "Slide";
    }
    return "?";
}

// A donut in the middle lane of a straight track at speed 8 (speed ratio 0.6), its body 0.6 wide
// and deep and 0.8 tall, as the run scene builds it. Nothing moves unless a test moves it.
class AutoplayBotFixture : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
        Input::Reset();
        scene = std::make_unique<Scene>();

        track = scene->CreateObject("Track")->AddComponent<TrackManager>();
        track->SetEnabled(false);
        track->SetCharacterModifiers(1);
        track->m_Speed = 8;
        track->m_IsMoving = true;

        GameObject* player = scene->CreateObject("Player");
        controller = player->AddComponent<CharacterInputController>();
        player->AddComponent<AudioSource>();
        GameObject* slot = scene->CreateObject("CharacterSlot", &player->transform());
        auto* box = slot->AddComponent<BoxCollider>();
        box->SetSize({0.6f, 0.8f, 0.6f});
        box->SetCenter({0, 0.4f, 0});
        box->SetIsTrigger(true);
        slot->AddComponent<Rigidbody>()->isKinematic = true;
        slot->AddComponent<AudioSource>();
        body = slot->AddComponent<game::CharacterCollider>();
        body->controller = controller;
        character = scene->CreateObject("Donut", &slot->transform())->AddComponent<game::Character>();

        controller->trackManager = track;
        controller->characterCollider = body;
        controller->character = character;
        controller->baseJumpLength = 8;
        controller->baseJumpHeight = 1.25f;
        controller->baseSlideLength = 8;
        controller->SetCharacterModifiers(1, 1, 1, 1, 1);
        controller->Init();
        // The node sits at the origin so that positions below read as track distances.
        player->transform().SetPosition({0, 0, 0});
        controller->Begin();
        controller->StartRunning();

        bot = scene->CreateObject("Bot")->AddComponent<AutoplayBot>();
        bot->characterController = controller;
        bot->trackManager = track;
        bot->SetSkill(game::BotSkill::Perfect);
        bot->enabledWhileRunning = false;  // the tests ask it to look and decide
    }
    void TearDown() override {
        scene.reset();
        Input::Reset();
        GameTest::TearDown();
    }

public:
    // A trigger box on the obstacle layer: x sideways, z ahead, resting on the track at height y0.
    void Obstacle(float x, float z, Vector3 size, float y0 = 0) {
        GameObject* o = scene->CreateObject("Obstacle");
        o->layer = LayerMask::kObstacle;
        o->transform().SetPosition({x, y0 + size.y / 2, z});
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(true);
    }
    void Sprinkle(float x, float z) {
        GameObject* o = scene->CreateObject("Sprinkle");
        o->layer = LayerMask::kCollectable;
        o->transform().SetPosition({x, 0.5f, z});
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(0.25f);
        s->SetIsTrigger(true);
    }
protected:
    BotMove LookAndDecide() {
        BotView view;
        EXPECT_TRUE(bot->Look(view));
        return AutoplayBot::Decide(view);
    }

    std::unique_ptr<Scene> scene;
    HeadlessBackend backend;
    TrackManager* track = nullptr;
    CharacterInputController* controller = nullptr;
    game::CharacterCollider* body = nullptr;
    game::Character* character = nullptr;
    AutoplayBot* bot = nullptr;
};

}  // namespace

TEST_F(AutoplayBotFixture, EachMoveIsASwipeThatTheControllerReadsThroughTheTouchInput) {
    struct Case {
        BotMove move;
        int lane;
        bool jumping;
        bool sliding;
    };
    const Case cases[] = {
        {BotMove::Left, 0, false, false},
        {BotMove::Right, 2, false, false},
        {BotMove::Jump, 1, true, false},
        {BotMove::Slide, 1, false, true},
    };
    for (const int width : {1080, 480}) {
        Input::SetScreenSize(width, width * 2);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(c.move)) + " on a screen " + std::to_string(width) + " wide");
            controller->StopJumping();
            controller->StopSliding();
            controller->m_CurrentLane = 1;
            AutoplayBot::Swipe(c.move);
            // Down, then the move that the controller reads: nothing changes in the first frame.
            backend.Step(*scene);
            EXPECT_EQ(controller->m_CurrentLane, 1);
            backend.Step(*scene, 2);
            EXPECT_EQ(controller->m_CurrentLane, c.lane);
            EXPECT_EQ(controller->isJumping(), c.jumping);
            EXPECT_EQ(controller->isSliding(), c.sliding);
            EXPECT_EQ(Input::touchCount(), 1);  // lifted this frame, gone the next
            backend.Step(*scene);
            EXPECT_EQ(Input::touchCount(), 0);
        }
    }
    Input::SetScreenSize(1080, 1920);
}

TEST_F(AutoplayBotFixture, TheMoveFollowsFromTheCollidersSizesAndHeights) {
    // At speed 8 a jump covers 12.8 units and a swipe takes effect 0.53 units on; a jump centred
    // on an obstacle 0.4 deep therefore starts when the obstacle is 6.93 units ahead.
    struct Case {
        const char* what;
        std::function<void(AutoplayBotFixture&)> place;
        BotMove expected;
    };
    const Vector3 tall{0.74f, 1.3f, 0.6f};
    const Vector3 lowRow{3.1f, 0.4f, 0.4f};
    const Vector3 hanging{3.1f, 1.26f, 0.3f};
    const std::vector<Case> cases{
        {"nothing ahead", [](AutoplayBotFixture&) {}, BotMove::None},
        {"a tall block in the lane: leave it", [&](AutoplayBotFixture& f) { f.Obstacle(0, 5, tall); }, BotMove::Left},
        {"the left lane blocked too: go right",
         [&](AutoplayBotFixture& f) {
             f.Obstacle(0, 5, tall);
             f.Obstacle(-1, 5.5f, tall);
         },
         BotMove::Right},
        {"a tall block still far off: wait", [&](AutoplayBotFixture& f) { f.Obstacle(0, 15, tall); }, BotMove::None},
        {"a block in the next lane only: stay", [&](AutoplayBotFixture& f) { f.Obstacle(-1, 4, tall); }, BotMove::None},
        {"a low row over all lanes at the jump point", [&](AutoplayBotFixture& f) { f.Obstacle(0, 6.93f, lowRow); },
         BotMove::Jump},
        {"the same row further off: not yet", [&](AutoplayBotFixture& f) { f.Obstacle(0, 10, lowRow); }, BotMove::None},
        {"a cloth hanging over all lanes: slide under",
         [&](AutoplayBotFixture& f) { f.Obstacle(0, 3, hanging, 0.42f); }, BotMove::Slide},
        {"hanging high enough to pass standing: nothing to do",
         [&](AutoplayBotFixture& f) { f.Obstacle(0, 3, hanging, 1.0f); }, BotMove::None},
        {"all three lanes walled: a last jump",
         [&](AutoplayBotFixture& f) { f.Obstacle(0, 0.6f, {3.1f, 1.3f, 0.4f}); }, BotMove::Jump},
        {"sprinkles in the right lane", [&](AutoplayBotFixture& f) {
             for (float z = 2; z < 9; z += 1.5f) f.Sprinkle(1, z);
         },
         BotMove::Right},
        {"sprinkles behind a block in the right lane: stay",
         [&](AutoplayBotFixture& f) {
             for (float z = 2; z < 9; z += 1.5f) f.Sprinkle(1, z);
             f.Obstacle(1, 6, tall);
         },
         BotMove::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (GameObject* o : {scene->Find("Obstacle"), scene->Find("Sprinkle")}) EXPECT_EQ(o, nullptr);
        c.place(*this);
        EXPECT_STREQ(Name(LookAndDecide()), Name(c.expected));
        // Cleared for the next case at the end of a frame.
        while (GameObject* o = scene->Find("Obstacle")) scene->DestroyImmediate(o);
        while (GameObject* o = scene->Find("Sprinkle")) scene->DestroyImmediate(o);
        backend.Step(*scene);
    }
}

TEST(AutoplayBotDecide, WhatTheDonutIsDoingAlreadyCounts) {
    BotView view;
    view.speed = 8;
    view.latency = 0.53f;
    view.jumpLength = 12.8f;
    view.jumpHeight = 1.25f;
    view.slideLength = 12.8f;
    view.lookAhead = 20;
    view.AddObstacle({-1.55f, 1.55f, 0, 0.4f, 9, 9.4f});  // a low row over all lanes
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::None) << "too early for the jump";

    view.obstacles[0].z0 = 6.7f;
    view.obstacles[0].z1 = 7.1f;
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::Jump) << "the arc centred on the row starts now";
    view.jumping = true;
    view.jumpStart = -0.5f;
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::None) << "already in the air over it";
    view.jumping = false;
    view.lane = 0;
    view.bodyX = -0.5f;  // half-way to the left lane
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::Jump) << "a jump may start during a lane change";
    view.obstacleCount = 0;
    for (float z = 2; z < 9; z += 1.5f) view.AddPickup({1, z, 1});
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::None) << "but another lane change waits for the first";
}

TEST_F(AutoplayBotFixture, APerfectBotSwipesAtOnceAndAnAverageOneAQuarterSecondLate) {
    Obstacle(0, 5, {0.74f, 1.3f, 0.6f});
    bot->enabledWhileRunning = true;
    backend.Step(*scene);  // decides and posts the swipe in this frame
    EXPECT_EQ(bot->swipesSent(), 1);
    backend.Step(*scene, 2);
    EXPECT_EQ(controller->m_CurrentLane, 0);

    // The same block, met again by an average bot that makes no mistakes.
    bot->SetSkill(game::BotSkill::Average);
    bot->errorChance = 0;
    controller->m_CurrentLane = 1;
    controller->m_TargetPosition = {0, 0, 0};
    body->transform().SetLocalPosition({0, 0, 0});
    const int sent = bot->swipesSent();
    backend.Step(*scene, 2);  // the last swipe's finger lifts; then the bot decides
    backend.Step(*scene, 7);
    EXPECT_EQ(bot->swipesSent(), sent) << "a quarter of a second has not passed yet";
    backend.Step(*scene);
    EXPECT_EQ(bot->swipesSent(), sent + 1);
}

TEST(AutoplayBotDecide, TheSideStepOfTheFirstLessonGoesToAClearNeighbour) {
    struct Case {
        const char* what;
        int lane;
        float blockedX;  // a tall block 4 ahead at this sideways offset; NaN for none
        BotMove expected;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"middle lane, both sides clear: left first", 1, none, BotMove::Left},
        {"middle lane, left blocked", 1, -1, BotMove::Right},
        {"left lane: only right", 0, none, BotMove::Right},
        {"right lane: only left", 2, none, BotMove::Left},
        {"right lane, the middle blocked too: still the only way", 2, 0, BotMove::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotView view;
        view.speed = 4;
        view.latency = 0.27f;
        view.lane = c.lane;
        view.bodyX = static_cast<float>(c.lane - 1);
        if (!std::isnan(c.blockedX)) view.AddObstacle({c.blockedX - 0.37f, c.blockedX + 0.37f, 0, 1.3f, 4, 4.6f});
        EXPECT_STREQ(Name(AutoplayBot::SideStep(view)), Name(c.expected));
    }
}

TEST_F(AutoplayBotFixture, MovesNotYetTaughtAreNotMadeAndAStoppedRunDropsAPendingMove) {
    Obstacle(0, 6.93f, {3.1f, 0.4f, 0.4f});  // a low row over all lanes at the jump point
    bot->enabledWhileRunning = true;
    bot->allowedMoves = AutoplayBot::MovesTaught(1);  // lane changes only
    backend.Step(*scene, 2);
    EXPECT_EQ(bot->swipesSent(), 0) << "the jump is not known yet";
    bot->allowedMoves = AutoplayBot::MovesTaught(2);
    backend.Step(*scene);
    EXPECT_EQ(bot->swipesSent(), 1);
    backend.Step(*scene, 3);

    // An average bot decides, then the run stops before its quarter second is up.
    while (GameObject* o = scene->Find("Obstacle")) scene->DestroyImmediate(o);
    controller->StopJumping();
    Obstacle(0, 5, {0.74f, 1.3f, 0.6f});
    bot->SetSkill(game::BotSkill::Average);
    bot->errorChance = 0;
    backend.Step(*scene, 2);
    track->m_IsMoving = false;
    backend.Step(*scene, 15);
    EXPECT_EQ(bot->swipesSent(), 1) << "a move meant for a stopped run is never played";
    EXPECT_EQ(Input::touchCount(), 0);
}
