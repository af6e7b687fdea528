// The sum gate: the questions it makes up, the lane it leaves open, what its walls do to the
// donut and the opening that something coming close sets off, once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/CharacterRunTypes.h"
#include "character/CharacterTestSupport.h"
#include "character/SprinkleDonutManager.h"
#include "obstacles/LaneQuiz.h"
#include "obstacles/ObstacleTypes.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "profile/PlayerData.h"
#include "profile/ProfileTestSupport.h"
#include "services/GameServices.h"
#include "support/EngineTest.h"
#include "track/Coin.h"
#include "track/TrackManager.h"

namespace {

using namespace platform;
using game::LaneQuiz;

// Built from this source file's own path, so the fixture folder sits beside the test.
std::filesystem::path FixtureDir() { return std::filesystem::path(__FILE__).parent_path() / "quiz_fixtures"; }

// The operands come only as text, so each sum is parsed back out of its question and the ranges
// are checked against what the player would read. The seed is fixed, which makes the 4000 draws
// the same on every run.
TEST(LaneQuizSums, EveryOperationKeepsToItsRangesAndNoWrongAnswerIsTheSolution) {
    Random random(7);
    std::set<char> operations;
    bool sawNegative = false, sawZeroSolution = false, sawEqualWrongs = false;
    for (int n = 0; n < 4000; ++n) {
        const LaneQuiz::Sum sum = LaneQuiz::MakeSum(random);
        int a = 0, b = 0;
        char op = 0;
        ASSERT_EQ(std::sscanf(sum.questionText.c_str(), "%d %c %d = ?", &a, &op, &b), 3) << sum.questionText;
        // The parse alone is too lenient: sscanf counts 3 fields whatever follows the second
        // number, and its blanks match any amount of space. Rebuilding the text pins the exact
        // spacing and the closing question mark.
        ASSERT_EQ(sum.questionText, std::to_string(a) + " " + op + " " + std::to_string(b) + " = ?");
        operations.insert(op);
        const float s = sum.solution;
        SCOPED_TRACE(sum.questionText);
        for (const float w : sum.wrongAnswers) {
            EXPECT_NE(w, s);
            EXPECT_EQ(w, std::round(w));
            const float off = std::abs(w - s);
            switch (op) {
                case '+':
                    EXPECT_TRUE(a >= 1 && a <= 9 && b >= 1 && b <= 9);
                    EXPECT_EQ(s, a + b);
                    EXPECT_TRUE(off >= 1 && off <= 9) << w;
                    break;
                case '-':
                    EXPECT_TRUE(a >= 5 && a <= 19 && b >= 1 && b <= 4);
                    EXPECT_EQ(s, a - b);
                    // The offset's upper limit follows the subtrahend but never drops below 1.
                    // With b = 4 a wrong answer is at most 3 away; with b = 1 it is exactly 1
                    // away, since 0 would be the solution itself.
                    EXPECT_TRUE(off >= 1 && off <= std::max(1, b - 1)) << w;
                    break;
                case '*':
                    EXPECT_TRUE(a >= 2 && a <= 9 && b >= 0 && b <= 4);
                    EXPECT_EQ(s, a * b);
                    // Wrong products differ by whole multiples of the first factor. For 7 * 3 the
                    // solution is 21, so 14 and 49 pass (7 and 28 away) while 20 does not.
                    EXPECT_EQ(std::fmod(off, static_cast<float>(a)), 0.0f) << w;
                    EXPECT_TRUE(off >= static_cast<float>(a) && off <= static_cast<float>(4 * a)) << w;
                    break;
                case '/': {
                    // The dividend is shown, so it must split exactly into the divisor.
                    EXPECT_TRUE(b >= 1 && b <= 4);
                    // An exact split has to hold before the next check, because a / b is integer
                    // division and would hide a remainder.
                    ASSERT_EQ(a % b, 0);
                    EXPECT_EQ(s, a / b);
                    EXPECT_TRUE(s >= 1 && s <= 9);
                    // Wrong quotients are the solution times 2, 3 or 4. For 12 / 4 the solution is
                    // 3, so 6, 9 and 12 pass, and the absolute value lets their negatives through
                    // as well.
                    const float factor = std::abs(w / s);
                    EXPECT_TRUE(factor == 2 || factor == 3 || factor == 4) << w;
                    break;
                }
                default: ADD_FAILURE() << "operation " << op;
            }
            sawNegative = sawNegative || w < 0;
        }
        // Given the ranges above, only a product can be 0: sums start at 2, differences at 1 (5 -
        // 4) and quotients at 1.
        sawZeroSolution = sawZeroSolution || s == 0;
        // Two wrong lanes may show the same number. The test demands that this turns up, so a
        // change that makes the wrong answers distinct fails here.
        sawEqualWrongs = sawEqualWrongs || sum.wrongAnswers[0] == sum.wrongAnswers[1];
    }
    EXPECT_EQ(operations, (std::set<char>{'+', '-', '*', '/'}));
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawZeroSolution) << "multiplication by 0 comes up";
    EXPECT_TRUE(sawEqualWrongs);
}

TEST(LaneQuizSums, NumbersShowInTheirShortestForm) {
    // Negative zero compares equal to zero but usually prints with a minus sign, so it has a case
    // of its own.
    const std::pair<float, const char*> cases[] = {{12, "12"}, {-3, "-3"}, {0, "0"}, {-0.0f, "0"}, {36, "36"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(LaneQuiz::NumberText(value), text) << value;
}

// A donut that can be hurt, a disabled run controller whose generator the gate draws from, and
// the gate fixture in the scene's catalogue.
class LaneQuizTest : public cwtest::GameTest {
protected:
    static inline const Vector3 kBodyAt{0, 0, 2};  // where Init puts the donut

    // The types are registered before the catalogue loads the fixtures. The track component is
    // disabled and its moving flag set by hand, so a test controls the run's state directly while
    // the gate can still draw from the track's generator.
    void SetUp() override {
        GameTest::SetUp();
        RegisterEngineTypes();
        game::RegisterCharacterRunTypes();
        game::RegisterObstacleTypes();
        // The pool is static and outlives a single test, so it is emptied here as well as in
        // TearDown.
        game::Coin::coinPool.reset();
        scene = std::make_unique<Scene>();
        scene->AddSystem(std::make_unique<AssetCatalogue>(*scene, AssetIndex::Load(FixtureDir())));
        game::PlayerData::Create();
        track = scene->CreateObject("Track")->AddComponent<game::TrackManager>();
        track->SetEnabled(false);
        track->m_IsMoving = true;
        scene->CreateObject("GameServices")->AddComponent<game::GameServices>();
    }
    // The pool is emptied while this test's scene still exists; the scene then goes before the
    // base fixture is torn down.
    void TearDown() override {
        game::Coin::coinPool.reset();
        scene.reset();
        GameTest::TearDown();
    }

    // Builds the player by hand as a chain of objects: the controller on top, the collider slot
    // under it and the donut model under that. The links and the life count have to be in place
    // before Init, Begin and StartRunning, which run in that order, and one frame then lets the
    // scene take it all in.
    void MakeDonut(int lives) {
        GameObject* player = scene->CreateObject("Player");
        controller = player->AddComponent<game::CharacterInputController>();
        GameObject* slot = scene->CreateObject("CharacterSlot", &player->transform());
        auto* box = slot->AddComponent<BoxCollider>();
        box->SetSize({0.6f, 1, 0.6f});
        box->SetCenter({0, 0.5f, 0});
        // As a trigger on a kinematic body the donut reports overlaps without being pushed by what
        // it meets, so its position stays where the test expects it.
        box->SetIsTrigger(true);
        slot->AddComponent<Rigidbody>()->isKinematic = true;
        slot->AddComponent<AudioSource>();
        auto* body = slot->AddComponent<game::CharacterCollider>();
        body->controller = controller;
        body->koParticle = scene->CreateObject("KO", &slot->transform())->AddComponent<ParticleSystem>();
        GameObject* model = scene->CreateObject("Donut", &slot->transform());
        auto* character = model->AddComponent<game::Character>();
        character->characterName = "Donut";
        auto* graph = model->AddComponent<Animator>();
        graph->controller = cwtest::ShippedCharacterGraph();
        character->animator = graph;
        model->AddComponent<game::SprinkleDonutManager>();
        controller->trackManager = track;
        controller->characterCollider = body;
        controller->character = character;
        controller->maxLife = lives;
        controller->Init();
        controller->Begin();
        controller->StartRunning();
        Frame();
    }

    // Seeds the track's generator just before the copy is made, so equal seeds give equal gates
    // wherever they are placed. Returns null when no copy arrives or it has no quiz on it, hence
    // the null checks in the tests.
    LaneQuiz* Spawn(std::uint64_t seed, const Vector3& at = {0, 0, 0}) {
        track->random().Seed(seed);
        const AsyncOperation op = Assets::InstantiateAsync("Lane Quiz", at, Quaternion{1, 0, 0, 0});
        EXPECT_TRUE(backend.StepUntil(*scene, [&] { return op.isDone(); }, 30));
        GameObject* copy = op.gameObject();
        return copy ? copy->GetComponent<LaneQuiz>() : nullptr;
    }
    // A solid box standing in the gate's proximity ray, on a layer.
    GameObject* InTheRay(int layer) {
        GameObject* o = scene->CreateObject("Blocker");
        o->layer = layer;
        o->transform().SetPosition({0, 0.5f, -3});
        o->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        return o;
    }
    void Frame(int n = 1) { backend.Step(*scene, n); }

    cwtest::TempDataDir dir;
    std::unique_ptr<Scene> scene;
    HeadlessBackend backend;
    // Both pointers refer to components owned by the scene and dangle once TearDown has reset it.
    game::TrackManager* track = nullptr;
    game::CharacterInputController* controller = nullptr;
};

TEST_F(LaneQuizTest, TheOpenLaneIsTheRightAnswersAndTheWrongOnesFillTheOthersInOrder) {
    std::set<int> openLanes;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        LaneQuiz* quiz = Spawn(seed);
        ASSERT_NE(quiz, nullptr);
        const int open = quiz->CorrectAnswerSlot;
        ASSERT_TRUE(open >= 0 && open < LaneQuiz::k_LaneCount);
        EXPECT_EQ(quiz->openLane(), open);
        openLanes.insert(open);
        EXPECT_EQ(quiz->Question->text(), quiz->questionText);
        ASSERT_EQ(quiz->wrongAnswers.size(), 2u);
        // Walks the wrong answers separately from the lanes, because the open lane uses none. With
        // lane 1 open, lane 0 shows the first wrong answer, lane 1 the solution and lane 2 the
        // second wrong answer.
        std::size_t nextWrong = 0;
        for (int i = 0; i < LaneQuiz::k_LaneCount; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            const float shown = i == open ? quiz->solution : quiz->wrongAnswers[nextWrong++];
            EXPECT_EQ(quiz->Answers[slot]->text(), LaneQuiz::NumberText(shown)) << "slot " << i;
            EXPECT_EQ(quiz->walls[slot]->activeSelf(), i != open) << "slot " << i;
            EXPECT_FALSE(quiz->Answers[slot]->mesh()->vertices.empty());
        }
        // Each gate is released, and a frame run, before the next seed, so gates do not pile up in
        // the same spot.
        Assets::ReleaseInstance(&quiz->gameObject());
        Frame();
    }
    // Thirty seeds must reach all three lanes; a choice that favoured one side completely would
    // fail here.
    EXPECT_EQ(openLanes, (std::set<int>{0, 1, 2}));
}

TEST_F(LaneQuizTest, AWrongLanesWallCostsALifeAndTheOpenLaneLetsTheDonutThrough) {
    MakeDonut(3);
    LaneQuiz* quiz = Spawn(5);
    ASSERT_NE(quiz, nullptr);
    // The first gate only reveals which lane seed 5 leaves open, which has to be known before a
    // gate can be placed to suit it.
    const int open = quiz->CorrectAnswerSlot;
    // Wraps to a lane that is certainly walled: with lane 2 open this gives lane 0.
    const int wrong = (open + 1) % LaneQuiz::k_LaneCount;
    Assets::ReleaseInstance(&quiz->gameObject());
    Frame();

    // The same seed makes the same gate; each is moved so the chosen lane is under the donut.
    const auto laneUnderDonut = [&](int slot) { return kBodyAt - Vector3(static_cast<float>(slot - 1), 0, 0); };
    quiz = Spawn(5, laneUnderDonut(open));
    ASSERT_EQ(quiz->CorrectAnswerSlot, open);
    Frame(5);
    EXPECT_EQ(controller->currentLife(), 3) << "the open lane has no wall";
    Assets::ReleaseInstance(&quiz->gameObject());
    Frame();

    // Capturing starts only now, so the impact message can come from nothing but the walled gate.
    LogCapture log;
    quiz = Spawn(5, laneUnderDonut(wrong));
    Frame(2);
    EXPECT_EQ(controller->currentLife(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("Player has impacted Wall").append(std::to_string(wrong))));
}

TEST_F(LaneQuizTest, TheGateOpensOnceHoweverLongTheRayKeepsHitting) {
    LaneQuiz* quiz = Spawn(3);
    ASSERT_NE(quiz, nullptr);
    Animator* graph = quiz->animator.get();
    ASSERT_NE(graph, nullptr);
    // The door is picked by the correct slot, since that is the one whose swing is measured at the
    // end.
    GameObject* door = quiz->doors[static_cast<std::size_t>(quiz->CorrectAnswerSlot)].get();
    LogCapture log;
    Frame(3);
    EXPECT_FALSE(quiz->opening);
    EXPECT_EQ(log.Count(LogLevel::Info, "Did not Hit"), 1u) << "noted once, not every frame";

    // Sprinkles crossing the ray do not count as something coming close.
    GameObject* sprinkle = InTheRay(LayerMask::kCollectable);
    Frame(3);
    EXPECT_FALSE(quiz->opening);
    EXPECT_TRUE(graph->GetCurrentAnimatorStateInfo().IsName("Closed"));
    // Removed first, so the opening that follows can only be put down to the blocker on the
    // default layer.
    scene->Destroy(sprinkle);

    InTheRay(LayerMask::kDefault);
    Frame(2);
    EXPECT_TRUE(quiz->opening);
    EXPECT_TRUE(graph->GetCurrentAnimatorStateInfo().IsName("Opening"));
    // The blocker stays in the ray for all these frames, which is what gives a second opening the
    // chance to happen.
    Frame(60);
    EXPECT_TRUE(graph->GetCurrentAnimatorStateInfo().IsName("Open"));
    EXPECT_FALSE(graph->GetBool(LaneQuiz::s_RunHash)) << "no second Run waits in the graph";
    EXPECT_EQ(log.Count(LogLevel::Info, "Did Hit"), 1u);
    // The open lane's door has swung away from the donut, about its hinge.
    const Vector3 along = door->transform().rotation() * kVectorRight;
    EXPECT_NEAR(glm::degrees(std::atan2(along.z, along.x)), LaneQuiz::k_DoorOpenAngle, 1.0f);
}

// Here the quiz is added to an empty object instead of coming from the fixture, so none of its
// references are set. Three frames with one message of each kind show that the warnings do not
// repeat per frame, and a question is made up all the same.
TEST_F(LaneQuizTest, AGateBuiltWithoutItsPartsLogsWhatIsMissingAndStillRuns) {
    LogCapture log;
    GameObject* bare = scene->CreateObject("Bare quiz");
    LaneQuiz* quiz = bare->AddComponent<LaneQuiz>();
    Frame(3);
    EXPECT_EQ(log.CountContaining("needs 3 answers and 3 walls"), 1u);
    EXPECT_EQ(log.CountContaining("has no ray origin"), 1u);
    EXPECT_FALSE(quiz->questionText.empty());
    EXPECT_FALSE(quiz->opening);
}

}  // namespace
