// The behaviours the character's animation graph names: the hit states' run restart and the idle
// states' random pick.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterInputController.h"
#include "character/CharacterRunTypes.h"
#include "character/RandomAnimation.h"
#include "character/RestartRunning.h"
#include "character/SelectedAnimation.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "support/EngineTest.h"
#include "track/TrackManager.h"

namespace {

using namespace platform;
using game::TrackManager;

// A parse failure is recorded as a test failure but does not stop the test: the caller still gets
// a non-null controller, holding whatever was read before the error.
std::shared_ptr<const AnimatorController> Graph(const std::string& json) {
    auto c = std::make_shared<AnimatorController>();
    ContentError error;
    EXPECT_TRUE(AnimatorController::FromJson(json, *c, error)) << error;
    return c;
}

// Reads the shipped graph instead of a fixture, so the tests that use it also break when the
// content's states or parameters change. A file that cannot be opened is not reported here; it
// reaches Graph as empty text.
std::shared_ptr<const AnimatorController> CharacterGraph() {
    std::ifstream in(std::string(CW_SOURCE_CONTENT_DIR) + "/animation/Character.json");
    std::stringstream text;
    text << in.rdbuf();
    return Graph(text.str());
}

// The default of 5 lies outside the 0 to 2 that a count of 3 can draw, and differs from 0, so a
// parameter nobody wrote to can be told from one a hook has set.
constexpr const char* kMoodGraph = R"({
  "name": "Moods",
  "parameters": [{"name": "Mood", "type": "int", "default": 5}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "length": 1, "loop": true}]
})";

class AnimationHooks : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::RegisterCharacterRunTypes();
        scene = std::make_unique<Scene>();
        // The run controller holds still; only the hooks move it.
        track = scene->CreateObject("Track")->AddComponent<TrackManager>();
        track->SetEnabled(false);
    }
    void TearDown() override {
        // The scene and its components go first, before the base fixture undoes its own set-up:
        // the reverse of the order in SetUp.
        scene.reset();
        GameTest::TearDown();
    }
    Animator* AnimatorWith(std::shared_ptr<const AnimatorController> graph) {
        auto* a = scene->CreateObject("Animated")->AddComponent<Animator>();
        a->controller = std::move(graph);
        return a;
    }
    // Makes a behaviour through the registry by its name and hands it the arguments as strings. A
    // null parameter or count leaves that argument out altogether, which is not the same as
    // passing an empty one. SelectedAnimation passes the cast too, so one helper serves both.
    static std::unique_ptr<game::RandomAnimation> Behaviour(const char* name, const char* parameter,
                                                            const char* count) {
        std::unique_ptr<StateMachineBehaviour> b = StateMachineBehaviour::Create(name);
        EXPECT_NE(b, nullptr) << name;
        auto* random = dynamic_cast<game::RandomAnimation*>(b.get());
        EXPECT_NE(random, nullptr) << name;
        // Ownership moves from the base pointer to the typed one returned below; without the
        // release both would delete the same object.
        b.release();
        std::vector<std::pair<std::string, std::string>> args;
        if (parameter) args.emplace_back("parameter", parameter);
        if (count) args.emplace_back("count", count);
        random->Configure(BehaviourArgs(std::move(args)));
        return std::unique_ptr<game::RandomAnimation>(random);
    }

    std::unique_ptr<Scene> scene;
    HeadlessBackend backend;
    // Owned by the scene through its object, so it is valid only as long as the scene is.
    TrackManager* track = nullptr;
};

TEST_F(AnimationHooks, TheCharacterGraphFindsEveryBehaviourItNames) {
    // Capturing starts before the graph is parsed, so a warning counts whether it comes from
    // parsing or from the first frames.
    LogCapture log;
    Animator* animator = AnimatorWith(CharacterGraph());
    backend.Step(*scene, 2);
    EXPECT_EQ(log.CountContaining("Unknown state behaviour"), 0u);
    EXPECT_NE(animator->GetBehaviour<game::RestartRunning>(), nullptr);
    const auto* idle = animator->GetBehaviour<game::RandomAnimation>();
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->parameter, "IdleVariant");
    EXPECT_EQ(idle->count, 2);
    EXPECT_TRUE(StateMachineBehaviour::IsRegistered("SelectedAnimation"));
}

TEST_F(AnimationHooks, TheEndOfAHitAnimationRestartsTheRunUnlessTheDonutIsDead) {
    auto* controller = scene->CreateObject("Player")->AddComponent<game::CharacterInputController>();
    GameObject* model = scene->CreateObject("Donut", &controller->transform());
    auto* character = model->AddComponent<game::Character>();
    Animator* animator = model->AddComponent<Animator>();
    animator->controller = CharacterGraph();
    character->animator = animator;
    controller->character = character;
    controller->trackManager = track;
    // The controller and the track point at each other; both links are set before Init and Begin
    // run.
    track->characterController = controller;
    controller->Init();
    controller->Begin();
    controller->StartRunning();
    track->StartMove(true);
    backend.Step(*scene, 20);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Run"));

    struct Case {
        bool dead;
        bool restarts;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        // The run is stopped at the start of each case, so a track that moves later can only have
        // been restarted by the hit state. The living case comes first because the dead one leaves
        // the graph in Death.
        controller->StopMoving();
        ASSERT_FALSE(track->isMoving());
        // Set ahead of the trigger, so the flag already holds when the hit begins and when it
        // ends.
        animator->SetBool(game::CharacterInputController::s_DeadHash, c.dead);
        animator->SetTrigger("HitCutV");
        backend.Step(*scene);
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("HitCutV") || c.dead);
        // The cut lasts 0.9 s; mid-way the run still stands.
        backend.Step(*scene, 10);
        EXPECT_FALSE(track->isMoving()) << c.dead;
        // By now 1 + 10 + 30 = 41 frames have passed since the trigger, enough for the cut to end.
        backend.Step(*scene, 30);
        EXPECT_EQ(track->isMoving(), c.restarts) << c.dead;
        EXPECT_EQ(controller->m_IsRunning, c.restarts) << c.dead;
    }
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Death"));
}

TEST_F(AnimationHooks, RandomAndSelectedAnimationDrawEveryValueFromTheRunGenerator) {
    Animator* animator = AnimatorWith(Graph(kMoodGraph));
    backend.Step(*scene);
    for (const char* name : {"RandomAnimation", "SelectedAnimation"}) {
        const auto hook = Behaviour(name, "Mood", "3");
        std::set<int> seen;
        // With three equally likely values, the chance that 200 draws miss a given one is
        // (2/3)^200, practically nil. The exact set also shows that the count itself, 3, is never
        // drawn.
        for (int i = 0; i < 200; ++i) {
            hook->OnStateEnter(*animator, {});
            seen.insert(animator->GetInteger("Mood"));
        }
        EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << name;

        // The run's generator, not the shared one: a seeded run repeats its picks.
        const Random sharedBefore = Random::Shared();
        std::vector<int> picks[2];
        for (auto& run : picks) {
            track->random().Seed(99);
            for (int i = 0; i < 16; ++i) {
                hook->OnStateEnter(*animator, {});
                run.push_back(animator->GetInteger("Mood"));
            }
        }
        EXPECT_EQ(picks[0], picks[1]) << name;
        Random sharedAfter = Random::Shared();
        // Copies taken before and after the picks must give the same next number, which shows that
        // none of the 32 picks drew from the shared generator. Working on copies keeps the check
        // itself from advancing it.
        EXPECT_EQ(Random(sharedBefore).NextU64(), sharedAfter.NextU64()) << name;
    }
}

TEST_F(AnimationHooks, ARandomPickWithBadArgumentsWarnsAndStaysInRange) {
    Animator* animator = AnimatorWith(Graph(kMoodGraph));
    backend.Step(*scene);
    LogCapture log;

    // The warning comes while the arguments are read, once, and not again on each entry. Entering
    // the state still writes 0 over the graph's default of 5.
    const auto none = Behaviour("RandomAnimation", "Mood", "0");
    EXPECT_EQ(log.CountContaining("has a count of 0"), 1u);
    for (int i = 0; i < 20; ++i) {
        none->OnStateEnter(*animator, {});
        EXPECT_EQ(animator->GetInteger("Mood"), 0);
    }

    // The loop above left 0 behind; putting 5 back lets the last check show that a hook without a
    // parameter writes nothing.
    animator->SetInteger("Mood", 5);
    const auto nameless = Behaviour("SelectedAnimation", nullptr, "3");
    EXPECT_EQ(log.CountContaining("SelectedAnimation has no parameter"), 1u);
    nameless->OnStateEnter(*animator, {});
    EXPECT_EQ(animator->GetInteger("Mood"), 5);
}

}  // namespace
