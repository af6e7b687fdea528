/*
 * Drives an Animator through JSON graphs in 1/30 s headless frames and checks which state it is
 * in, what becomes of its parameters and in which frame the state behaviours run. Parameters and
 * Play requests are set between steps or from a component's Update, and take effect when a step
 * reaches animation. Probe behaviours write to a journal and a counter that outlive a single test,
 * so the fixture clears both first. Other tests parse the content directory, check that bad graphs
 * are refused with an error naming the problem, and run the separate Animation clip player.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

// Every hook call, with the frame it ran in, so order and timing can be asserted.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class JournalBehaviour : public StateMachineBehaviour {
public:
    // The "?" fallback makes a lost argument visible in the journal instead of leaving a blank
    // tag.
    void Configure(const BehaviourArgs& args) override { m_Tag = args.GetString("tag", "?"); }
    void OnStateEnter(Animator&, const AnimatorStateInfo&) override {
        Journal().push_back(std::to_string(Time::frameCount()) + " enter " + m_Tag);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo&) override {
        Journal().push_back(std::to_string(Time::frameCount()) + " exit " + m_Tag);
    }

private:
    std::string m_Tag;
};

// The run-restarting hook the game puts on its hit states, reduced to a counter.
int s_Restarts = 0;
class RestartRunningProbe : public StateMachineBehaviour {
public:
    void OnStateExit(Animator& animator, const AnimatorStateInfo&) override {
        // Dead is read when the state is left, not when it is entered, so a death set while the
        // hit is still playing also prevents the count.
        if (!animator.GetBool("Dead")) ++s_Restarts;
    }
};

class RandomAnimationProbe : public StateMachineBehaviour {
public:
    void Configure(const BehaviourArgs& args) override {
        m_Parameter = args.GetString("parameter");
        m_Count = args.GetInt("count", 1);
    }
    void OnStateEnter(Animator& animator, const AnimatorStateInfo&) override {
        // A count of 2 writes 1, while the fallback count of 1 writes 0, so a test can tell
        // whether the argument arrived.
        animator.SetInteger(m_Parameter, m_Count - 1);  // deterministic stand-in for a draw
    }

private:
    std::string m_Parameter;
    int m_Count = 1;
};

// Runs a callback in Update, i.e. before the animation step of the same frame.
class Driver : public Component {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        // Calling an empty std::function throws, and many tests leave the callback unset.
        if (onUpdate) onUpdate();
    }
};

// The graph most tests run on. Hit can be entered from any state, and its one transition out waits
// for exit time 1, a full clip of 0.5 s or 15 frames. The other transitions depend on conditions.
// Run and Hit carry the Journal behaviour; Jump and Sulk do not, so entering or leaving those two
// writes no entries.
constexpr const char* kGraph = R"({
  "name": "Test",
  "parameters": [
    {"name": "Hit", "type": "trigger"},
    {"name": "Jumping", "type": "bool"},
    {"name": "Dead", "type": "bool"},
    {"name": "Mood", "type": "int", "default": 0}
  ],
  "defaultState": "Run",
  "states": [
    {"name": "Run", "length": 0.6, "loop": true, "motion": "roll",
     "behaviours": [{"name": "Journal", "args": {"tag": "Run"}}]},
    {"name": "Jump", "length": 0.5, "motion": "spin"},
    {"name": "Hit", "length": 0.5, "motion": "squash",
     "behaviours": [{"name": "Journal", "args": {"tag": "Hit"}}]},
    {"name": "Sulk", "length": 1, "loop": true}
  ],
  "transitions": [
    {"from": "any", "to": "Hit", "conditions": [{"parameter": "Hit"}]},
    {"from": "Run", "to": "Jump", "conditions": [{"parameter": "Jumping", "mode": "true"}]},
    {"from": "Jump", "to": "Run", "conditions": [{"parameter": "Jumping", "mode": "false"}]},
    {"from": "Hit", "to": "Run", "exitTime": 1, "duration": 0.1},
    {"from": "Run", "to": "Sulk", "conditions": [{"parameter": "Mood", "mode": "equals", "value": 2}]}
  ]
})";

std::shared_ptr<const AnimatorController> Parse(const char* json) {
    auto c = std::make_shared<AnimatorController>();
    ContentError error;
    // A failed parse is recorded but does not stop the test, so the caller still gets a
    // controller, just not the one described by the text.
    EXPECT_TRUE(AnimatorController::FromJson(json, *c, error)) << error;
    return c;
}

class AnimationFixture : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        s_Restarts = 0;
        // The game may have registered its own behaviours under these names; they come back after.
        for (const char* name : kProbeNames) m_Saved.emplace_back(name, StateMachineBehaviour::GetFactory(name));
        // Registered only after the loop above has read the existing factories; the other way
        // round, the probes themselves would be saved and put back. It also comes before the graph
        // is parsed, because that graph refers to "Journal" by name.
        StateMachineBehaviour::Register<JournalBehaviour>("Journal");
        StateMachineBehaviour::Register<RestartRunningProbe>("RestartRunning");
        StateMachineBehaviour::Register<RandomAnimationProbe>("RandomAnimation");
        scene = std::make_unique<Scene>();
        object = scene->CreateObject("Donut");
        driver = object->AddComponent<Driver>();
        animator = object->AddComponent<Animator>();
        animator->controller = Parse(kGraph);
    }
    void TearDown() override {
        // The scene goes first, so its animators and their behaviours are gone before the
        // factories change and before the base class tears the engine down. Left to the member's
        // destructor, it would outlive both.
        scene.reset();
        for (auto& [name, factory] : m_Saved) {
            // A null factory means the name was free before the test, so it is removed again
            // rather than registered empty.
            if (factory) StateMachineBehaviour::Register(name, factory);
            else StateMachineBehaviour::Unregister(name);
        }
        EngineTest::TearDown();
    }
    static constexpr const char* kProbeNames[] = {"Journal", "RestartRunning", "RandomAnimation"};
    std::vector<std::pair<std::string, StateMachineBehaviour::Factory>> m_Saved;
    bool In(std::string_view state) { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }

    HeadlessBackend backend;  // 1/30 s frames
    std::unique_ptr<Scene> scene;
    GameObject* object = nullptr;
    Driver* driver = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimationFixture, TriggerSetInUpdateMovesTheStateThatFrameAndIsConsumed) {
    backend.Step(*scene, 2);
    ASSERT_TRUE(In("Run"));
    driver->onUpdate = [&] {
        animator->SetTrigger("Hit");
        // Makes the callback run once. It has to stay the last statement, because the assignment
        // destroys the closure that is running, captures included.
        driver->onUpdate = nullptr;
    };
    backend.Step(*scene);
    EXPECT_TRUE(In("Hit"));
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Hit")));
    // After a step, frameCount still gives the number of the frame just run, so it matches the
    // number the hook wrote.
    EXPECT_EQ(Journal().back(), std::to_string(Time::frameCount()) + " enter Hit");
    // Consumed: it does not fire again when the state leaves for Run.
    backend.Step(*scene, 20);
    // Hit takes 15 of the 20 frames. The rest are spent in Run, where a trigger still set would
    // have pulled the state back through the "any" transition.
    EXPECT_TRUE(In("Run"));
}

TEST_F(AnimationFixture, ExitTimeLeavesAfterTheClipAndRunsExitBeforeEnterInTheSameFrame) {
    backend.Step(*scene);
    // Drops the entry written when Run was first entered, so the list compared below starts with
    // leaving it.
    Journal().clear();
    animator->SetTrigger("Hit");
    backend.Step(*scene);
    const std::int64_t hitFrame = Time::frameCount();
    ASSERT_TRUE(In("Hit"));
    // 0.5 s of clip at 1/30 s a frame: still in Hit after 14 more frames, out at the 15th.
    backend.Step(*scene, 14);
    EXPECT_TRUE(In("Hit"));
    // The frame that enters Hit adds no time to it: 14 frames are 0.467 s of a 0.5 s clip, or
    // 14/15.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 14.0f / 15.0f, 1e-3f);
    backend.Step(*scene);
    EXPECT_TRUE(In("Run"));
    const std::string frame = std::to_string(hitFrame + 15);
    const std::vector<std::string> expected = {std::to_string(hitFrame) + " exit Run", std::to_string(hitFrame) + " enter Hit",
                                               frame + " exit Hit", frame + " enter Run"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(AnimationFixture, BoolAndIntConditionsAndPlayTakeEffectAtTheStep) {
    animator->SetBool("Jumping", true);
    EXPECT_TRUE(In("Run")) << "nothing moves before the animation step";
    backend.Step(*scene);
    EXPECT_TRUE(In("Jump"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().length, 0.5f);
    animator->SetBool("Jumping", false);
    backend.Step(*scene);
    EXPECT_TRUE(In("Run"));

    animator->SetInteger("Mood", 2);
    backend.Step(*scene);
    EXPECT_TRUE(In("Sulk"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().loop);

    // Play needs no transition or trigger, but like a parameter it waits for the next step, which
    // is why the state is still Sulk right after the call.
    animator->Play("Hit");
    EXPECT_TRUE(In("Sulk"));
    backend.Step(*scene);
    EXPECT_TRUE(In("Hit"));
    EXPECT_EQ(animator->currentState()->motion, "squash");
}

TEST_F(AnimationFixture, MisuseIsLoggedOnceAndChangesNothing) {
    LogCapture log;
    animator->SetBool("Nope", true);
    // Repeated so that the count of 1 below shows the second call adds no second message.
    animator->SetBool("Nope", true);
    animator->SetFloat("Jumping", 1);  // wrong type
    animator->Play("Nowhere");
    // Play acts at the step, so the unknown state gets its chance to do harm here before Run is
    // checked.
    backend.Step(*scene);
    EXPECT_TRUE(In("Run"));
    EXPECT_FALSE(animator->GetBool("Jumping"));
    EXPECT_EQ(log.CountContaining("no parameter with hash"), 1u);
    EXPECT_EQ(log.CountContaining("is a bool, not a float"), 1u);
    EXPECT_EQ(log.CountContaining("no state with hash"), 1u);
}

TEST_F(AnimationFixture, DisabledAnimatorStandsStillAndKeepsItsParameters) {
    backend.Step(*scene);
    animator->SetEnabled(false);
    // Set while disabled, the trigger is neither consumed nor lost during the three frames below,
    // and it moves the state in the first frame after enabling.
    animator->SetTrigger("Hit");
    backend.Step(*scene, 3);
    EXPECT_TRUE(In("Run"));
    animator->SetEnabled(true);
    backend.Step(*scene);
    EXPECT_TRUE(In("Hit"));
}

TEST_F(AnimationFixture, LoopingStateOffersItsExitPointOncePerCycle) {
    // No defaultState is given, and the test relies on the animator starting in Idle, the first
    // state listed. The transition needs both its exit time and Go.
    animator->controller = Parse(R"({
      "parameters": [{"name": "Go", "type": "bool"}],
      "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Away", "length": 1}],
      "transitions": [{"from": "Idle", "to": "Away", "exitTime": 0.5,
                       "conditions": [{"parameter": "Go", "mode": "true"}]}]
    })");
    backend.Step(*scene, 21);  // 0.7 of the first cycle: its exit point has gone by
    animator->SetBool("Go", true);
    // Go is true for all 23 frames, but an exit point already passed does not count late. It comes
    // round again at 1.5 cycles, and 44 frames reach only 44/30 = 1.47.
    backend.Step(*scene, 23);  // 1.47
    EXPECT_TRUE(In("Idle"));
    // 46 frames make 1.53 cycles, so the second exit point is crossed with Go still true.
    backend.Step(*scene, 2);   // past 1.5
    EXPECT_TRUE(In("Away"));
}

TEST_F(AnimationFixture, CharacterGraphHitRestartsTheRunOnlyWhenNotDead) {
    ContentError error;
    auto character = std::make_shared<AnimatorController>();
    ASSERT_TRUE(AnimatorController::FromFile(std::filesystem::path(CW_SOURCE_CONTENT_DIR) / "animation/Character.json",
                                             *character, error))
        << error;
    animator->controller = character;
    animator->Play("Start");
    backend.Step(*scene);
    EXPECT_TRUE(In("Start"));
    EXPECT_EQ(animator->GetInteger("IdleVariant"), 1) << "the entry behaviour got its arguments";

    animator->Play("runStart");
    // Set together with the Play request, so Moving is already true when runStart is entered, and
    // 15 frames are enough to pass on to Run.
    animator->SetBool("Moving", true);
    backend.Step(*scene, 15);
    EXPECT_TRUE(In("Run"));

    // A hit with lives left: the hit animation plays out, then the run restarts once.
    animator->SetTrigger("HitSplat");
    backend.Step(*scene);
    EXPECT_TRUE(In("HitSplat"));
    backend.Step(*scene, 60);
    EXPECT_TRUE(In("Run"));
    // Counted by RestartRunningProbe when the hit state was left with Dead false.
    EXPECT_EQ(s_Restarts, 1);

    // The last life: hit and death in one frame. The trigger is still spent, the donut ends in
    // Death, and the run is not restarted.
    animator->SetTrigger("Hit");
    // Both are set before the same step, so Dead is true by the time the hit state is left and the
    // probe does not count. The total therefore stays at the 1 from the first hit.
    animator->SetBool("Dead", true);
    backend.Step(*scene, 60);
    EXPECT_TRUE(In("Death"));
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Hit")));
    EXPECT_EQ(s_Restarts, 1);
}

TEST(AnimationController, EveryGraphAndClipListInContentParses) {
    const std::filesystem::path root = std::filesystem::path(CW_SOURCE_CONTENT_DIR) / "animation";
    int graphs = 0, clipLists = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        ContentError error;
        // The parent folder's name decides the parser: files directly inside "clips" are clip
        // lists, and every other .json is read as a controller graph.
        if (entry.path().parent_path().filename() == "clips") {
            std::vector<AnimationClip> clips;
            std::string defaultClip;
            EXPECT_TRUE(Animation::ClipsFromFile(entry.path(), clips, defaultClip, error)) << error;
            ++clipLists;
        } else {
            AnimatorController c;
            EXPECT_TRUE(AnimatorController::FromFile(entry.path(), c, error)) << error;
            ++graphs;
        }
    }
    // Without these minimums, a directory holding no .json files would pass, since the loop would
    // have checked nothing.
    EXPECT_GE(graphs, 2);
    EXPECT_GE(clipLists, 1);

    // The names the game addresses, with the types it uses.
    AnimatorController c;
    ContentError error;
    ASSERT_TRUE(AnimatorController::FromFile(root / "Character.json", c, error)) << error;
    const std::pair<const char*, AnimatorParameterType> expected[] = {
        {"Dead", AnimatorParameterType::Bool},       {"Moving", AnimatorParameterType::Bool},
        {"Jumping", AnimatorParameterType::Bool},    {"Sliding", AnimatorParameterType::Bool},
        {"JumpSpeed", AnimatorParameterType::Float}, {"Hit", AnimatorParameterType::Trigger},
        {"HitSplat", AnimatorParameterType::Trigger}, {"HitCutV", AnimatorParameterType::Trigger},
        {"HitCutH1", AnimatorParameterType::Trigger}, {"HitCutH2", AnimatorParameterType::Trigger},
        {"HitHighImpact", AnimatorParameterType::Trigger}, {"HitPieced", AnimatorParameterType::Trigger},
        {"HitFall", AnimatorParameterType::Trigger}};
    for (const auto& [name, type] : expected) {
        const int i = c.FindParameter(NameHash(name));
        // The lookup returns an index, negative when the name is missing. This has to stop the
        // test, because the next line uses the index.
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c.parameters[static_cast<std::size_t>(i)].type, type) << name;
    }
    // The tests above pass these two names to Play, where a missing state would only produce a log
    // line.
    EXPECT_GE(c.FindState(NameHash("Start")), 0);
    EXPECT_GE(c.FindState(NameHash("runStart")), 0);
}

TEST(AnimationController, RejectsBadGraphsNamingTheField) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each fragment is part of the expected message, and those starting with "field" also fix the
    // path to the bad value. The last two cases are valid JSON numbers that do not fit their type:
    // 1e39 is above the float maximum of about 3.4e38, and the integer is the largest unsigned
    // 64-bit value.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "A", "loops": true}]})", "field \"states[0].loops\": unknown field"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "declared twice"},
        {R"({"states": [{"name": "A", "length": -1}]})", "states[0].length"},
        {R"({"states": [{"name": "A", "motion": "moonwalk"}]})", "unknown motion"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "exit time or at least one condition"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "no state named \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "X"}]}]})",
         "no parameter named \"X\""},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
            "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "F", "mode": "equals"}]}]})",
         "does not apply"},
        {R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A", "speedParameter": "B"}]})",
         "not a float parameter"},
        {R"({"parameters": [{"name": "T", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
         "a trigger has no default"},
        {R"({"states": [{"name": "A", "length": 1e39}]})",
         "field \"states[0].length\": expected a number within float range, found 1e+39"},
        {R"({"parameters": [{"name": "N", "type": "int", "default": 18446744073709551615}], "states": [{"name": "A"}]})",
         "field \"parameters[0].default\": expected a whole number from -2147483648 to 2147483647"},
    };
    for (const Case& c : cases) {
        AnimatorController out;
        // A marker to show that a failed parse leaves the caller's controller as it was.
        out.name = "untouched";
        ContentError error;
        EXPECT_FALSE(AnimatorController::FromJson(c.json, out, error)) << c.json;
        EXPECT_NE(error.ToString().find(c.fragment), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(out.name, "untouched");
    }
}

class AnimationLegacy : public cwtest::EngineTest {};

TEST_F(AnimationLegacy, OnceClipPlaysOnceLoopKeepsGoingAndUnknownClipsWarn) {
    Scene scene;
    HeadlessBackend backend;
    GameObject* prop = scene.CreateObject("Mug");
    auto* anim = prop->AddComponent<Animation>();
    std::string defaultClip;
    ContentError error;
    ASSERT_TRUE(Animation::ClipsFromJson(R"({"clip": "Wobble", "clips": [
        {"name": "Wobble", "length": 0.5, "wrapMode": "once", "motion": "wobble"},
        {"name": "Spin", "length": 0.5, "wrapMode": "loop"}]})",
                                         anim->clips, defaultClip, error))
        << error;
    // The parser hands back the default clip's name separately, so the caller has to assign it;
    // Play without a name then starts that clip.
    anim->clip = defaultClip;
    backend.Step(scene);
    EXPECT_FALSE(anim->isPlaying()) << "props wait to be played";

    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("Wobble"));
    // 14 frames are 0.467 s, just short of the 0.5 s clip. The 15th frame reaches its end, and
    // wrap mode "once" stops it there.
    backend.Step(scene, 14);
    EXPECT_TRUE(anim->isPlaying());
    backend.Step(scene);
    EXPECT_FALSE(anim->isPlaying());

    ASSERT_TRUE(anim->Play("Spin"));
    backend.Step(scene, 40);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    // 40 frames are 1.333 s, or 2.667 passes of a 0.5 s clip; the time is reported within the
    // current pass, hence 2/3.
    EXPECT_NEAR(anim->normalizedTime(), 2.0f / 3.0f, 1e-3f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());

    LogCapture log;
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_EQ(log.CountContaining("no clip named Nope"), 1u);
}

}  // namespace
