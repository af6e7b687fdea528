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
#include "flow/BotQuiz.h"
#include "flow/GameTypes.h"
#include "obstacles/FlameContact.h"
#include "obstacles/LaneQuiz.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/TextMesh.h"
#include "platform/Time.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

using namespace platform;
using game::AutoplayBot;
using game::BotMove;
using game::BotView;
using game::CharacterInputController;
using game::TrackManager;

namespace {

// Gives a move as a word, so that a failed EXPECT_STREQ prints "Left" or "Jump" instead of a
// number. The switch has no default, which lets a compiler warn when a new move is not listed; the
// "?" is reached only by a value outside those five.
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
    // Builds a fresh scene for each test: the track, the donut with its slot, body and character,
    // and last the bot that refers to both.
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterGameTypes();
        Input::Reset();
        scene = std::make_unique<Scene>();

        track = scene->CreateObject("Track")->AddComponent<TrackManager>();
        // With the component off, the speed and the moving flag set by hand below stay as they
        // are. The bot is told of a run at 8 while distances in the tests do not change from frame
        // to frame.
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
        // The centre is half the height of 0.8, so the box reaches from 0 to 0.8 above the slot.
        // Whether the donut passes under something is judged against that 0.8.
        box->SetCenter({0, 0.4f, 0});
        box->SetIsTrigger(true);
        slot->AddComponent<Rigidbody>()->isKinematic = true;
        slot->AddComponent<AudioSource>();
        body = slot->AddComponent<game::CharacterCollider>();
        body->controller = controller;
        character = scene->CreateObject("Donut", &slot->transform())->AddComponent<game::Character>();

        // All references and base values are filled in before Init, Begin and StartRunning, which
        // are called in that order.
        controller->trackManager = track;
        controller->characterCollider = body;
        controller->character = character;
        // At the speed ratio of 0.6 this base length of 8 corresponds to the 12.8 units used in
        // the tests, 8 times 1.6.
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
        // Tests that want the bot to swipe by itself while frames are stepped set this to true.
        bot->enabledWhileRunning = false;  // the tests ask it to look and decide
    }
    // The scene goes first, while input and the base fixture are still up, and the input is reset
    // so that no finger is carried into the next test.
    void TearDown() override {
        scene.reset();
        Input::Reset();
        GameTest::TearDown();
    }

public:
    // A trigger box on the obstacle layer: x sideways, z ahead, resting on the track at height y0.
    GameObject* Obstacle(float x, float z, Vector3 size, float y0 = 0, Transform* parent = nullptr) {
        GameObject* o = scene->CreateObject("Obstacle", parent);
        o->layer = LayerMask::kObstacle;
        // The position is the box's centre, so half the height is added to y0: a cloth 1.26 high
        // at 0.42 spans 0.42 to 1.68. It is a world position set after parenting, so a child is
        // given its distance from the origin and not from its parent.
        o->transform().SetPosition({x, y0 + size.y / 2, z});
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(true);
        return o;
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
    // Looks at the scene once and decides from that view without swiping. A failed look is only
    // recorded, since a fatal ASSERT cannot be used in a function that returns a value. Looking
    // also has a memory: a second call in a later frame lets the bot measure how far things have
    // moved.
    BotMove LookAndDecide() {
        BotView view;
        EXPECT_TRUE(bot->Look(view));
        return AutoplayBot::Decide(view);
    }

    std::unique_ptr<Scene> scene;
    HeadlessBackend backend;
    // These plain pointers refer to components owned by the scene and are dead once the scene is
    // reset in TearDown.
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
        // The lane expected after the swipe, counted 0, 1, 2 from the left. Each case starts in
        // lane 1, so a jump or slide must leave it at 1.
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
    // The four moves are repeated on a narrower screen, so a swipe that is long enough on one
    // width only would fail here.
    for (const int width : {1080, 480}) {
        Input::SetScreenSize(width, width * 2);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(c.move)) + " on a screen " + std::to_string(width) + " wide");
            // Undoes the previous case. Without this the slide case would still find the donut
            // jumping, and Right would start from lane 0 and end in lane 1.
            controller->StopJumping();
            controller->StopSliding();
            controller->m_CurrentLane = 1;
            AutoplayBot::Swipe(c.move);
            // Down, then the move that the controller reads: nothing changes in the first frame.
            backend.Step(*scene);
            EXPECT_EQ(controller->m_CurrentLane, 1);
            // The first of these frames carries the finger's move and the second lifts it. The
            // lifted finger is still counted in that frame, hence the count of 1 below.
            backend.Step(*scene, 2);
            EXPECT_EQ(controller->m_CurrentLane, c.lane);
            EXPECT_EQ(controller->isJumping(), c.jumping);
            EXPECT_EQ(controller->isSliding(), c.sliding);
            EXPECT_EQ(Input::touchCount(), 1);  // lifted this frame, gone the next
            backend.Step(*scene);
            EXPECT_EQ(Input::touchCount(), 0);
        }
    }
    // The loop ends with the screen at 480 by 960, and the size is kept in the static Input, so it
    // is set again for whatever runs next.
    Input::SetScreenSize(1080, 1920);
}

// The 6.93 is half the jump, 6.4, plus the 0.53 travelled before the swipe takes effect, and it is
// measured to the obstacle's centre. Each case places its own obstacles, asks for one decision and
// clears the scene again.
TEST_F(AutoplayBotFixture, TheMoveFollowsFromTheCollidersSizesAndHeights) {
    // At speed 8 a jump covers 12.8 units and a swipe takes effect 0.53 units on; a jump centred
    // on an obstacle 0.4 deep therefore starts when the obstacle is 6.93 units ahead.
    struct Case {
        const char* what;
        // The lambdas capture the sizes below by reference. They may only be called inside this
        // test, while those locals live.
        std::function<void(AutoplayBotFixture&)> place;
        BotMove expected;
    };
    // At 1.3 it is higher than the jump's 1.25, so it has to be avoided sideways. Its width of
    // 0.74 reaches 0.37 to each side, which leaves the neighbouring lanes, one unit away, free for
    // a body 0.6 wide.
    const Vector3 tall{0.74f, 1.3f, 0.6f};
    // A width of 3.1 reaches 1.55 to each side. A body in an outer lane ends at 1.3, so no lane
    // change avoids this row, but at 0.4 high it can be jumped.
    const Vector3 lowRow{3.1f, 0.4f, 0.4f};
    // With its lower edge at 0.42 it catches a standing body 0.8 high, and its top at 1.68 is
    // above the jump's 1.25, which leaves the slide. With the edge at 1.0 the standing body fits
    // below.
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
             // Five sprinkles, at 2, 3.5, 5, 6.5 and 8 units ahead.
             for (float z = 2; z < 9; z += 1.5f) f.Sprinkle(1, z);
         },
         BotMove::Right},
        {"sprinkles behind a block in the right lane: stay",
         [&](AutoplayBotFixture& f) {
             for (float z = 2; z < 9; z += 1.5f) f.Sprinkle(1, z);
             // The block stands among the same five sprinkles, from 5.7 to 6.3 ahead, so fetching
             // them would lead into it.
             f.Obstacle(1, 6, tall);
         },
         BotMove::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards against leftovers: an object from the case before would change the view and make
        // this case's result meaningless.
        for (GameObject* o : {scene->Find("Obstacle"), scene->Find("Sprinkle")}) EXPECT_EQ(o, nullptr);
        c.place(*this);
        EXPECT_STREQ(Name(LookAndDecide()), Name(c.expected));
        // Cleared for the next case at the end of a frame.
        while (GameObject* o = scene->Find("Obstacle")) scene->DestroyImmediate(o);
        while (GameObject* o = scene->Find("Sprinkle")) scene->DestroyImmediate(o);
        backend.Step(*scene);
    }
}

// Decide needs no scene, only a view, so this one is filled in by hand. The steps share that view
// and each changes a few fields, so their order matters: a new step inherits everything set above
// it.
TEST(AutoplayBotDecide, WhatTheDonutIsDoingAlreadyCounts) {
    BotView view;
    view.speed = 8;
    view.latency = 0.53f;
    view.jumpLength = 12.8f;
    view.jumpHeight = 1.25f;
    view.slideLength = 12.8f;
    view.lookAhead = 20;
    // The numbers are the box's extent as pairs: sideways, in height, then ahead. The row's centre
    // is 9.2 ahead, still 2.27 short of the jump point at 6.93.
    view.AddObstacle({-1.55f, 1.55f, 0, 0.4f, 9, 9.4f});  // a low row over all lanes
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::None) << "too early for the jump";

    // The centre is now at 6.9, just inside 6.93.
    view.obstacles[0].z0 = 6.7f;
    view.obstacles[0].z1 = 7.1f;
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::Jump) << "the arc centred on the row starts now";
    view.jumping = true;
    // The jump began half a unit back and is 12.8 long, so it ends 12.3 ahead, well past the row's
    // far edge at 7.1. A second jump is not needed.
    view.jumpStart = -0.5f;
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::None) << "already in the air over it";
    view.jumping = false;
    // The lane is the one being steered to, while bodyX says where the body is. The two disagree
    // in the middle of a change.
    view.lane = 0;
    view.bodyX = -0.5f;  // half-way to the left lane
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::Jump) << "a jump may start during a lane change";
    // Setting the count to zero empties the view of obstacles, so only the sprinkles in the right
    // lane could now prompt a move.
    view.obstacleCount = 0;
    for (float z = 2; z < 9; z += 1.5f) view.AddPickup({1, z, 1});
    EXPECT_EQ(AutoplayBot::Decide(view), BotMove::None) << "but another lane change waits for the first";
}

TEST_F(AutoplayBotFixture, APerfectBotSwipesAtOnceAndAnAverageOneAQuarterSecondLate) {
    Obstacle(0, 5, {0.74f, 1.3f, 0.6f});
    // From here the bot looks, decides and swipes on its own in every stepped frame.
    bot->enabledWhileRunning = true;
    backend.Step(*scene);  // decides and posts the swipe in this frame
    EXPECT_EQ(bot->swipesSent(), 1);
    backend.Step(*scene, 2);
    EXPECT_EQ(controller->m_CurrentLane, 0);

    // The same block, met again by an average bot that makes no mistakes.
    bot->SetSkill(game::BotSkill::Average);
    // Without chance mistakes the average bot differs here only by its delay, and the frame counts
    // below can be exact.
    bot->errorChance = 0;
    // The donut is put back in three places: the lane number, the position it glides to and the
    // body itself. With the lane alone reset, the body would still be off to the left and the bot
    // would see a lane change under way.
    controller->m_CurrentLane = 1;
    controller->m_TargetPosition = {0, 0, 0};
    body->transform().SetLocalPosition({0, 0, 0});
    const int sent = bot->swipesSent();
    backend.Step(*scene, 2);  // the last swipe's finger lifts; then the bot decides
    // The quarter second has to run out between the seventh and the eighth of these frames. The
    // count depends on the backend's frame time and must change along with it.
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
    // NaN marks "no block" because 0 is a real offset, the middle lane. It has to be tested with
    // isnan, since NaN is not equal even to itself.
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
        // Latency is a distance, so at half the speed it is about half of the 0.53 used at speed
        // 8.
        view.latency = 0.27f;
        view.lane = c.lane;
        // Lanes 0, 1 and 2 lie at -1, 0 and 1 sideways.
        view.bodyX = static_cast<float>(c.lane - 1);
        if (!std::isnan(c.blockedX)) view.AddObstacle({c.blockedX - 0.37f, c.blockedX + 0.37f, 0, 1.3f, 4, 4.6f});
        EXPECT_STREQ(Name(AutoplayBot::SideStep(view)), Name(c.expected));
    }
}

TEST_F(AutoplayBotFixture, MovesNotYetTaughtAreNotMadeAndAStoppedRunDropsAPendingMove) {
    Obstacle(0, 6.93f, {3.1f, 0.4f, 0.4f});  // a low row over all lanes at the jump point
    bot->enabledWhileRunning = true;
    // The allowed moves limit what the bot plays, even when the row ahead calls for a jump.
    bot->allowedMoves = AutoplayBot::MovesTaught(1);  // lane changes only
    backend.Step(*scene, 2);
    EXPECT_EQ(bot->swipesSent(), 0) << "the jump is not known yet";
    bot->allowedMoves = AutoplayBot::MovesTaught(2);
    // The row has not come nearer, as the track holds still, so the jump is still due as soon as
    // it is allowed.
    backend.Step(*scene);
    EXPECT_EQ(bot->swipesSent(), 1);
    backend.Step(*scene, 3);

    // An average bot decides, then the run stops before its quarter second is up.
    while (GameObject* o = scene->Find("Obstacle")) scene->DestroyImmediate(o);
    // Ends the jump just made, so that the average bot meets the block from the ground.
    controller->StopJumping();
    Obstacle(0, 5, {0.74f, 1.3f, 0.6f});
    bot->SetSkill(game::BotSkill::Average);
    bot->errorChance = 0;
    backend.Step(*scene, 2);
    track->m_IsMoving = false;
    // Fifteen frames are well beyond the eight that the delay takes in the test of the average
    // bot, so a move still pending would have shown up. The count of 1 is the earlier jump.
    backend.Step(*scene, 15);
    EXPECT_EQ(bot->swipesSent(), 1) << "a move meant for a stopped run is never played";
    EXPECT_EQ(Input::touchCount(), 0);
}

namespace {

// The middle lane at speed 8, as the fixture's donut sees it.
BotView RunningView() {
    // Every call starts from a new view, so obstacles added by one case do not reach the next.
    // Fields not set here keep their defaults.
    BotView view;
    view.speed = 8;
    view.latency = 0.53f;
    view.jumpLength = 12.8f;
    view.jumpHeight = 1.25f;
    view.slideLength = 12.8f;
    view.lookAhead = 20;
    return view;
}

}  // namespace

TEST(AutoplayBotDecide, AMovingPieceIsMetWhereItWillBeWhenTheDonutGetsThere) {
    // A standing block 12 ahead is left later (at 8.5 units); one flying at the donut is met sooner.
    struct Case {
        const char* what;
        // Three pairs of extents, followed by the piece's own speed sideways and ahead. A negative
        // last number flies towards the donut; a box without the two speeds stands still.
        game::SeenBox box;
        BotMove expected;
    };
    // Sideways speed is judged at the moment of meeting. The patrol from the left, 6 ahead, is
    // reached after 0.75 seconds and has moved 1.2, so it spans -0.2 to 0.6 and blocks the middle
    // lane. The slow one, 3 ahead, is passed within 0.48 seconds; its edge gets from -0.6 only to
    // about -0.46, short of the body's side at -0.3.
    const Case cases[] = {
        {"a standing block far ahead: not yet", {-0.28f, 0.28f, 0.22f, 0.78f, 12, 13}, BotMove::None},
        {"a rocket as far, flying at 5: leave now", {-0.28f, 0.28f, 0.22f, 0.78f, 12, 13, 0, -5}, BotMove::Left},
        {"a rocket in the next lane: stay", {-1.28f, -0.72f, 0.22f, 0.78f, 12, 13, 0, -5}, BotMove::None},
        {"a shot flying at 10 from a cannon", {-0.25f, 0.25f, 0.32f, 0.78f, 10, 10.1f, 0, -10}, BotMove::Left},
        {"a turret's shot aimed across into the lane", {-1.16f, -0.84f, 0.4f, 0.72f, 10, 10.3f, 2, -11},
         BotMove::Left},
        {"a patrol sliding in from the left", {-1.4f, -0.6f, 0, 1.2f, 6, 6.8f, 1.6f, 0}, BotMove::Left},
        {"a patrol at the left edge turning back into the lane", {-1.4f, -0.6f, 0, 1.2f, 6, 6.8f, -1.6f, 0},
         BotMove::Left},
        {"a patrol sliding in from the right: go behind it", {0.6f, 1.4f, 0, 1.2f, 6, 6.8f, -1.6f, 0}, BotMove::Right},
        {"a slow patrol that reaches the lane after the donut has passed: stay",
         {-1.4f, -0.6f, 0, 1.2f, 3, 3.8f, 0.3f, 0}, BotMove::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotView view = RunningView();
        view.AddObstacle(c.box);
        EXPECT_STREQ(Name(AutoplayBot::Decide(view)), Name(c.expected));
    }
}

TEST(AutoplayBotQuiz, WorksOutTheBoardsSumsAndReadsTheLabels) {
    struct Case {
        const char* question;
        bool solved;
        float answer;
    };
    // Spaces and the closing "= ?" are optional. Division by zero, a missing number, an unknown
    // sign and a second operation must be refused rather than answered with a guess.
    const Case cases[] = {
        {"7 + 5 = ?", true, 12}, {"9 - 12 = ?", true, -3}, {"3 * 0 = ?", true, 0}, {"12 / 4 = ?", true, 3},
        {"12/4", true, 3},       {"5 / 0 = ?", false, 0},  {"?", false, 0},       {"7 + = ?", false, 0},
        {"7 % 2 = ?", false, 0}, {"7 + 5 + 1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // No case has -99 as its answer, so a Solve that reported success without writing a result
        // would be noticed.
        float answer = -99;
        EXPECT_EQ(game::BotQuiz::Solve(c.question, answer), c.solved);
        if (c.solved) {
            EXPECT_FLOAT_EQ(answer, c.answer);
        }
    }
    float value = 0;
    EXPECT_TRUE(game::BotQuiz::ReadNumber(" -3 ", value));
    EXPECT_FLOAT_EQ(value, -3);
    EXPECT_TRUE(game::BotQuiz::ReadNumber("2.5", value));
    EXPECT_FLOAT_EQ(value, 2.5f);
    // A number must fill the whole label and be finite: "12a" has a letter left over, "nan" is no
    // usable answer and "1e999" is too large for a float.
    for (const char* text : {"", "?", "12a", "nan", "1e999"}) {
        EXPECT_FALSE(game::BotQuiz::ReadNumber(text, value)) << text;
    }
}

TEST_F(AutoplayBotFixture, ARocketsSpeedIsSeenFromHowFarItMovedSinceTheLastFrame) {
    // The track holds still here, so a rocket flying at 5 on a run at 8 closes 13 units a second.
    GameObject* rocket = Obstacle(0, 12, {0.55f, 0.55f, 1.0f}, 0.22f);
    EXPECT_STREQ(Name(LookAndDecide()), "None") << "seen once, it stands as far as it is";
    // A frame has to pass between the two looks, and the first look must come before the rocket is
    // moved, or there is no earlier position to measure from.
    backend.Step(*scene);
    const Vector3 p = rocket->transform().position();
    // Its front, 11.5 ahead at first, closes at 13 and is met after about 7.1 units of the donut's
    // run, inside the 8.5 at which a lane is left.
    rocket->transform().SetPosition({p.x, p.y, p.z - 13 * Time::deltaTime()});
    EXPECT_STREQ(Name(LookAndDecide()), "Left");
}

TEST_F(AutoplayBotFixture, AHobsBurnersCountAsHotWhetherTheirFlameIsLitOrNot) {
    // Two burners at the jump point (left and middle lanes) and a stock pot in the right lane.
    struct Case {
        const char* what;
        bool middleLit;
        bool burners;  // the colliders carry the burner's contact (a hob's), or are plain ones
        BotMove expected;
    };
    const Case cases[] = {
        {"the donut's burner lit: jump the flames", true, true, BotMove::Jump},
        {"the donut's burner out: it may light, jump all the same", false, true, BotMove::Jump},
        {"a plain collider switched off is not there", false, false, BotMove::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* hob = scene->CreateObject("Hob");
        hob->transform().SetPosition({0, 0, 6.93f});
        // The left burner stays enabled in all cases and the pot fills the right lane, so neither
        // side is a way out. The result then depends on how the middle burner is seen.
        for (const float x : {-1.0f, 0.0f}) {
            GameObject* burner = Obstacle(x, 6.93f, {0.7f, 0.44f, 0.7f}, 0, &hob->transform());
            if (c.burners) burner->AddComponent<game::FlameContact>();
            // Only the collider is switched off; the burner object and any FlameContact on it stay
            // in place.
            if (x == 0 && !c.middleLit) burner->GetComponent<BoxCollider>()->SetEnabled(false);
        }
        Obstacle(1, 6.93f, {0.8f, 1.1f, 0.8f}, 0, &hob->transform());
        EXPECT_STREQ(Name(LookAndDecide()), Name(c.expected));
        scene->DestroyImmediate(hob);
        backend.Step(*scene);
    }
}

TEST_F(AutoplayBotFixture, AQuizIsReadFromItsBoardAndItsRightLaneTakenBeforeTheWallsAreNear) {
    // The walls stand 11 ahead: a wall alone is left at 8.5, a quiz read is left sooner.
    struct Case {
        const char* question;
        std::array<const char*, 3> answers;
        // The lane whose wall is switched off. In the solvable cases it is also the index of the
        // right answer: 7 + 5 is 12, found in lane 0, so the bot goes left.
        int open;
        BotMove expected;
    };
    const Case cases[] = {
        {"7 + 5 = ?", {"12", "10", "14"}, 0, BotMove::Left},
        {"3 * 4 = ?", {"8", "16", "12"}, 2, BotMove::Right},
        {"12 / 4 = ?", {"6", "3", "12"}, 1, BotMove::None},
        {"?", {"6", "3", "12"}, 0, BotMove::None},  // nothing to read: the walls decide, later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        GameObject* root = scene->CreateObject("Quiz");
        root->SetActive(false);  // its fields are filled in before it wakes
        root->transform().SetPosition({0, 0, 11});
        auto* quiz = root->AddComponent<game::LaneQuiz>();
        GameObject* board = scene->CreateObject("Question", &root->transform());
        board->transform().SetLocalPosition({0, 2.95f, 0});
        quiz->Question = board->AddComponent<TextMesh>();
        GameObject* ray = scene->CreateObject("Ray", &root->transform());
        ray->transform().SetLocalPosition({0, 0.5f, -0.5f});
        quiz->raySpawn = ray;
        for (int lane = 0; lane < 3; ++lane) {
            const float x = static_cast<float>(lane - 1);
            GameObject* label = scene->CreateObject("Answer", &root->transform());
            label->transform().SetLocalPosition({x, 1.98f, 0});
            quiz->Answers.emplace_back(label->AddComponent<TextMesh>());
            // Answers and walls are added from left to right, so their index is the lane. The
            // walls are 0.3 deep around 11.05 and begin at 10.9, too far off to cause a move by
            // themselves.
            quiz->walls.emplace_back(Obstacle(x, 11.05f, {0.9f, 1.7f, 0.3f}, 0, &root->transform()));
        }
        root->SetActive(true);
        // Texts and walls are set once the quiz is awake, and the bot looks before another frame
        // is stepped, so it sees exactly this board.
        quiz->Question->SetText(c.question);
        for (int lane = 0; lane < 3; ++lane) {
            const auto slot = static_cast<std::size_t>(lane);
            quiz->Answers[slot]->SetText(c.answers[slot]);
            quiz->walls[slot]->SetActive(lane != c.open);
        }
        EXPECT_STREQ(Name(LookAndDecide()), Name(c.expected));
        // Board, labels, ray and walls are children of the root and go with it.
        scene->DestroyImmediate(root);
        backend.Step(*scene);
    }
}
