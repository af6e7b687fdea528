/*
 * Pins down what happens in a scene and in which order: component hooks, routines, system hooks
 * and destruction. Components and probe systems write their hook names into a shared Journal, and
 * routines write into variables passed by reference; the tests compare these after
 * HeadlessBackend::Step has run some frames. Changes of activity act at once, whereas Destroy
 * takes effect at the end of the frame, so several checks come in pairs around a step. Some tests
 * also change the scene from inside a running walk, which must not visit an entry twice.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/UISystem.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

struct Journal {
    std::vector<std::string> events;
    void Add(std::string e) { events.push_back(std::move(e)); }
};

// Writes its id and the hook name for each hook, so one list shows the order across several
// objects. It keeps a reference to the journal, which therefore has to outlive the component.
class Recorder : public Component {
public:
    explicit Recorder(Journal& j, std::string id) : m_J(j), m_Id(std::move(id)) {}
    int updates = 0;

protected:
    void Awake() override { m_J.Add(m_Id + ".Awake"); }
    void OnEnable() override { m_J.Add(m_Id + ".OnEnable"); }
    void Start() override { m_J.Add(m_Id + ".Start"); }
    void Update() override {
        ++updates;
        m_J.Add(m_Id + ".Update");
    }
    void LateUpdate() override { m_J.Add(m_Id + ".LateUpdate"); }
    void OnDisable() override { m_J.Add(m_Id + ".OnDisable"); }
    void OnDestroy() override { m_J.Add(m_Id + ".OnDestroy"); }

private:
    Journal& m_J;
    std::string m_Id;
};

// Has no hooks; it serves as an owner for routines and as a target for handles.
class Host : public Component {};

class SceneFixture : public cwtest::EngineTest {
protected:
    Journal j;  // outlives the scene, whose teardown still calls hooks
    Scene scene;
    HeadlessBackend backend;
};

}  // namespace

TEST_F(SceneFixture, LifecycleHooksRunInOrderAndUpdateFollowsCreationOrder) {
    GameObject* go = scene.CreateObject("a");
    go->AddComponent<Recorder>(j, "a");
    scene.CreateObject("b")->AddComponent<Recorder>(j, "b");
    // Awake and OnEnable come in pairs per object, but both Start calls come before the first
    // Update, and both Update calls before the first LateUpdate.
    backend.Step(scene);
    const std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                               "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(j.events, expected);

    j.events.clear();
    // Switching off and on again runs OnDisable and OnEnable at once, without a second Awake or
    // Start.
    go->SetActive(false);
    go->SetActive(true);
    scene.Destroy(go);
    EXPECT_EQ(j.events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    backend.Step(scene);
    // Just the last entry is checked, because the same frame also logs the hooks of b.
    EXPECT_EQ(j.events.back(), "a.OnDestroy");
}

TEST_F(SceneFixture, ObjectInactiveFromTheStartAwakesOnlyWhenActivated) {
    GameObject* go = scene.CreateObject("sleeper");
    go->SetActive(false);
    go->AddComponent<Recorder>(j, "s");
    backend.Step(scene);
    EXPECT_TRUE(j.events.empty());
    go->SetActive(true);
    backend.Step(scene);
    EXPECT_EQ(j.events.front(), "s.Awake");
    // Entry 1 is OnEnable, which comes between Awake and Start.
    EXPECT_EQ(j.events[2], "s.Start");
}

TEST_F(SceneFixture, HandleOfDestroyedObjectReadsAsNullAfterTheFrame) {
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", &parent->transform());
    Host* host = child->AddComponent<Host>();
    Ref<GameObject> parentRef = parent;
    Ref<Host> hostRef = host;
    scene.Destroy(parent);
    EXPECT_TRUE(parentRef);  // destruction is deferred to the end of the frame
    backend.Step(scene);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(hostRef);  // children and their components go with the parent
    EXPECT_EQ(scene.objectCount(), 0u);

    // A reused slot must not revive an old handle.
    GameObject* fresh = scene.CreateObject("fresh");
    EXPECT_FALSE(parentRef);
    // The new object's own handle must work, even though the old one stays null.
    EXPECT_EQ(Ref<GameObject>(fresh).get(), fresh);
}

TEST_F(SceneFixture, ReparentingKeepsOrDropsWorldPlacement) {
    GameObject* a = scene.CreateObject("a");
    a->transform().SetLocalPosition({10, 0, 0});
    GameObject* b = scene.CreateObject("b");
    b->transform().SetLocalPosition({1, 2, 3});
    // With true the world position is kept: 1 in the world under a parent at 10 makes the local x
    // 1 - 10 = -9.
    b->transform().SetParent(&a->transform(), true);
    EXPECT_FLOAT_EQ(b->transform().position().x, 1);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, -9);
    GameObject* c = scene.CreateObject("c");
    c->transform().SetLocalPosition({1, 2, 3});
    // With false the local position is kept instead, so the world x becomes 10 + 1 = 11.
    c->transform().SetParent(&a->transform(), false);
    EXPECT_FLOAT_EQ(c->transform().position().x, 11);
    EXPECT_EQ(a->transform().Find("c"), &c->transform());

    c->transform().SetAsFirstSibling();
    EXPECT_EQ(c->transform().GetSiblingIndex(), 0u);
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1u);
    // The children were c, b and are now b, c, so c is at index 1.
    c->transform().SetAsLastSibling();
    EXPECT_EQ(a->transform().GetChild(1), &c->transform());
}

namespace {
// The routine holds a reference to stage, not a copy, so the caller's variable must live as long
// as the routine can resume.
Routine WaitGameSeconds(float s, int& stage) {
    stage = 1;
    co_await WaitForSeconds(s);
    stage = 2;
}
Routine WaitRealSeconds(float s, int& stage) {
    stage = 1;
    co_await WaitForSecondsRealtime(s);
    stage = 2;
}
// Leaves 10 behind. Parent adds 1 to whatever it finds, so 11 there proves that the child finished
// first.
Routine Child(int& stage) {
    co_await WaitForSeconds(0.5f);
    stage = 10;
}
Routine Parent(int& childStage, int& parentStage) {
    co_await Child(childStage);
    parentStage = childStage + 1;
}
// Counts before it waits, so ticks is 1 as soon as the routine starts and grows by one per frame
// after that.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}
Routine EndOfFrame(std::vector<std::string>& log) {
    co_await WaitForEndOfFrame{};
    log.push_back("end");
}
class LateLogger : public Component {
public:
    // Must be set before the first frame, because LateUpdate uses it without a check.
    std::vector<std::string>* log = nullptr;

protected:
    void LateUpdate() override { log->push_back("late"); }
};
}  // namespace

TEST_F(SceneFixture, GameSecondWaitsStandStillAtTimeScaleZeroButRealTimeWaitsDoNot) {
    // Headless frames take microseconds of wall time; real time follows the frames here.
    Time::SetRealtimeOverride([] { return Time::unscaledTime(); });
    Host* host = scene.CreateObject("host")->AddComponent<Host>();
    int game = 0, real = 0;
    host->StartRoutine(WaitGameSeconds(1.0f, game));
    host->StartRoutine(WaitRealSeconds(1.0f, real));
    EXPECT_EQ(game, 1);  // runs at once up to its first wait
    // Set after both routines have begun waiting, so it has to affect waits that are already under
    // way.
    Time::SetTimeScale(0);
    backend.Step(scene, 60);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 2);
    Time::SetTimeScale(1);
    // These checks rest on a frame of about a thirtieth of a second: 29 frames stay just under one
    // second and 31 pass it. The 60 frames at scale zero must have added nothing to the wait.
    backend.Step(scene, 29);
    EXPECT_EQ(game, 1);
    backend.Step(scene, 2);
    EXPECT_EQ(game, 2);
}

TEST_F(SceneFixture, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    GameObject* parent = scene.CreateObject("parent");
    Host* host = scene.CreateObject("child", &parent->transform())->AddComponent<Host>();
    int ticks = 0;
    RoutineHandle h = host->StartRoutine(Forever(ticks));
    backend.Step(scene, 3);
    // One count at the start and one for each of the three frames.
    EXPECT_EQ(ticks, 4);
    parent->SetActive(false);  // through the parent: activity in the hierarchy counts
    EXPECT_FALSE(h.running());
    backend.Step(scene, 3);
    EXPECT_EQ(ticks, 4);

    parent->SetActive(true);
    // The owner has to be active again first, since a routine on an inactive object is refused.
    // The handle now stands for this new routine.
    h = host->StartRoutine(Forever(ticks));
    scene.Destroy(parent);
    backend.Step(scene);
    EXPECT_FALSE(h.running());
    // Counts beyond the handle, so a leftover of the first routine would show here too.
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(SceneFixture, RoutineOnInactiveObjectIsRefusedWithAWarning) {
    GameObject* go = scene.CreateObject("off");
    Host* host = go->AddComponent<Host>();
    go->SetActive(false);
    LogCapture log;
    int ticks = 0;
    // Calling Forever creates the routine but does not run its body. A refused start therefore
    // leaves ticks at 0, although the count comes before the first wait.
    EXPECT_FALSE(host->StartRoutine(Forever(ticks)).running());
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(log.CountContaining("inactive"), 1u);
}

TEST_F(SceneFixture, RoutineWaitsForAnotherRoutine) {
    Host* host = scene.CreateObject("host")->AddComponent<Host>();
    int child = 0, parent = 0;
    RoutineHandle h = host->StartRoutine(Parent(child, parent));
    // Ten frames are about a third of a second, short of the child's half second; twenty are past
    // it.
    backend.Step(scene, 10);
    EXPECT_EQ(parent, 0);
    EXPECT_TRUE(h.running());
    backend.Step(scene, 10);
    EXPECT_EQ(child, 10);
    EXPECT_EQ(parent, 11);
    EXPECT_FALSE(h.running());
}

TEST_F(SceneFixture, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
    std::vector<std::string> log;
    LateLogger* late = scene.CreateObject("late")->AddComponent<LateLogger>();
    late->log = &log;
    // Runs up to its wait before any frame has begun, and is resumed at the end of the first one.
    late->StartRoutine(EndOfFrame(log));
    backend.Step(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "end"}));
}

TEST_F(SceneFixture, PersistentRoutinesSurviveWithoutAnOwnerAndUntilPredicate) {
    bool flag = false;
    int stage = 0;
    // The variables come in as parameters, not captures: captures live in the lambda object and
    // not in the coroutine's frame, so a routine that outlived the lambda would lose them.
    auto routine = [](bool& f, int& s) -> Routine {
        co_await WaitUntil([&f] { return f; });
        s = 1;
    };
    // No component owns this routine, so no object's activity can stop it; it ends when the
    // predicate holds.
    RoutineHandle h = RoutineRunner::StartPersistent(routine(flag, stage));
    backend.Step(scene, 5);
    EXPECT_EQ(stage, 0);
    flag = true;
    backend.Step(scene);
    EXPECT_EQ(stage, 1);
    EXPECT_FALSE(h.running());
}

TEST_F(SceneFixture, StoppingARoutineFromInsideItselfIsSafe) {
    GameObject* go = scene.CreateObject("self");
    Host* host = go->AddComponent<Host>();
    int stage = 0;
    auto routine = [](GameObject* g, int& s) -> Routine {
        s = 1;
        co_await NextFrame{};
        // The routine is stopped while its own code is on the stack. It still runs on to its next
        // wait, so stage becomes 2, but it is never resumed to set 3.
        g->SetActive(false);  // stops this very routine
        s = 2;
        co_await NextFrame{};
        s = 3;
    };
    host->StartRoutine(routine(go, stage));
    // Three frames would be enough to reach stage 3 if the routine were still alive.
    backend.Step(scene, 3);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

namespace {
// Each system kind through the entry point the engine uses on first use.
using Touch = void (*)(Scene&);
// Listed in the exact reverse of the expected order, so walking the table from the front adds the
// systems in the worst order. The lambdas capture nothing, which lets them convert to plain
// function pointers.
const Touch kTouches[] = {
    [](Scene& s) { RenderSystem::For(s); },
    [](Scene& s) { AudioSystem::For(s); },
    [](Scene& s) { AnimationSystem::For(s); },
    [](Scene& s) { UISystem::For(s); },
    [](Scene& s) { AdsSystem::For(s); },
    [](Scene& s) { SceneManager::For(s); },
    // An empty index: the order does not depend on what content there is.
    [](Scene& s) {
        // Makes a second call do nothing, which the repeated pass in the test relies on.
        if (s.GetSystem<AssetCatalogue>()) return;
        s.AddSystem(std::make_unique<AssetCatalogue>(s, std::make_shared<AssetIndex>()));
    },
    [](Scene& s) { PhysicsWorld::For(s); },
};

std::vector<std::string> SystemKinds(const Scene& scene) {
    std::vector<std::string> kinds;
    // typeid applied to a reference gives the type of the actual system. The text of the name
    // depends on the compiler, so it is compared only with other typeid names.
    for (std::size_t i = 0; i < scene.systemCount(); ++i) kinds.emplace_back(typeid(scene.systemAt(i)).name());
    return kinds;
}
}  // namespace

TEST_F(SceneFixture, SystemsTakeTheirPlaceByKindWhateverIsUsedFirst) {
    const std::vector<std::string> expected = {
        typeid(PhysicsWorld).name(), typeid(AssetCatalogue).name(),  typeid(SceneManager).name(),
        typeid(AdsSystem).name(),    typeid(UISystem).name(),        typeid(AnimationSystem).name(),
        typeid(AudioSystem).name(),  typeid(RenderSystem).name(),
    };
    const std::size_t n = std::size(kTouches);
    // Indices into kTouches: reverse order, the expected order, and a mixed one.
    const std::vector<std::vector<std::size_t>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {3, 6, 0, 5, 2, 7, 4, 1}};
    for (const auto& order : orders) {
        // A new scene for each order, since systems stay in a scene once they are added.
        Scene local;
        for (std::size_t i : order) kTouches[i](local);
        for (std::size_t i = 0; i < n; ++i) kTouches[i](local);  // a second use adds nothing
        EXPECT_EQ(SystemKinds(local), expected) << "first touched: " << order.front();
    }
}

namespace {
// Two probes that write down their hooks; the late one adds an early one from inside a pass.
struct EarlyProbe : SceneSystem {
    explicit EarlyProbe(Journal& journal) : j(journal) {}
    void FixedStep(Scene&, float) override { j.Add("early.FixedStep"); }
    void AfterRoutines(Scene&) override { j.Add("early.AfterRoutines"); }
    void Render(Scene&) override { j.Add("early.Render"); }
    void OnObjectDestroyed(GameObject&) override { j.Add("early.OnObjectDestroyed"); }
    Journal& j;
};
struct LateProbe : SceneSystem {
    explicit LateProbe(Journal& journal) : j(journal) {}
    void FixedStep(Scene&, float) override { j.Add("late.FixedStep"); }
    void AfterRoutines(Scene& scene) override {
        j.Add("late.AfterRoutines");
        // Adds a system while the list of systems is being walked. The flag is cleared afterwards
        // so that later frames do not add another.
        if (addEarly) scene.AddSystem(std::make_unique<EarlyProbe>(j));
        addEarly = false;
    }
    void Render(Scene&) override { j.Add("late.Render"); }
    void OnObjectDestroyed(GameObject&) override { j.Add("late.OnObjectDestroyed"); }
    Journal& j;
    bool addEarly = false;
};
}  // namespace

// Ranks the early probe with physics and the late one with rendering, so the early one belongs in
// front even when it is added second.
template <>
struct platform::SystemOrderOf<EarlyProbe> {
    static constexpr SystemOrder value = SystemOrder::Physics;
};
template <>
struct platform::SystemOrderOf<LateProbe> {
    static constexpr SystemOrder value = SystemOrder::Render;
};

TEST_F(SceneFixture, SystemHooksRunInRankOrderAndOneAddedMidPassDoesNotRepeatTheRunningOne) {
    scene.AddSystem(std::make_unique<LateProbe>(j))->addEarly = true;
    Time::SetTimeScale(0);  // no fixed steps: this frame is about the pass that adds a system
    // The new probe goes in before the running one and moves it from place 0 to place 1. A walk
    // that simply went on to place 1 would call late.AfterRoutines twice.
    backend.Step(scene);
    // Added behind the late probe while its hook ran: heard from the next hook on.
    EXPECT_EQ(j.events, (std::vector<std::string>{"late.AfterRoutines", "early.Render", "late.Render"}));

    j.events.clear();
    Time::SetTimeScale(1);
    // Destroyed before any frame has run; the systems hear of it at the end of the tick, after
    // Render.
    scene.Destroy(scene.CreateObject("gone"));
    // A tick of exactly one fixed step's length gives one FixedStep per probe.
    scene.Tick(Time::fixedDeltaTime());
    EXPECT_EQ(j.events, (std::vector<std::string>{"early.FixedStep", "late.FixedStep", "early.AfterRoutines",
                                                  "late.AfterRoutines", "early.Render", "late.Render",
                                                  "early.OnObjectDestroyed", "late.OnObjectDestroyed"}));
}

namespace {

// Runs a hook from inside its own Update, to change other components in the middle of the walk.
class Trigger : public Component {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        // Calling an empty std::function throws, so a trigger with nothing set does nothing.
        if (onUpdate) onUpdate();
    }
};

// Picks out the Update entries. The dot matters: "a.LateUpdate" ends with "Update" but not with
// ".Update".
std::vector<std::string> Updates(const Journal& j) {
    std::vector<std::string> out;
    for (const std::string& e : j.events)
        if (e.ends_with(".Update")) out.push_back(e);
    return out;
}

}  // namespace

// A disabled component leaves the update lists; enabled again it comes back in its creation place,
// and one enabled mid-walk is updated that same frame only when its place is still ahead.
TEST_F(SceneFixture, ReenabledComponentsUpdateInCreationOrderAndMidWalkAsBefore) {
    auto* a = scene.CreateObject("a")->AddComponent<Recorder>(j, "a");
    // Created between a and b, so in each walk a comes before the trigger, and b and c come after
    // it.
    auto* trigger = scene.CreateObject("t")->AddComponent<Trigger>();
    auto* b = scene.CreateObject("b")->AddComponent<Recorder>(j, "b");
    auto* c = scene.CreateObject("c")->AddComponent<Recorder>(j, "c");
    backend.Step(scene);
    // One is switched off by its own flag and the other through its object, so both ways out of
    // the update lists are covered.
    a->SetEnabled(false);
    b->gameObject().SetActive(false);
    backend.Step(scene, 2);
    j.events.clear();

    // b is ahead of the walk when the trigger wakes it, a behind it.
    trigger->onUpdate = [&] {
        a->SetEnabled(true);
        b->gameObject().SetActive(true);
    };
    backend.Step(scene);
    // a is enabled again but its place has already passed, so it waits for the next frame, while b
    // still gets its turn in this one.
    EXPECT_EQ(Updates(j), (std::vector<std::string>{"b.Update", "c.Update"}));

    // Off and on within one frame, before the walk comes by: updated once, in its place.
    trigger->onUpdate = [&] {
        c->SetEnabled(false);
        c->SetEnabled(true);
    };
    j.events.clear();
    backend.Step(scene);
    // a is back in front, and c appears once although it left the list and came back during the
    // walk.
    EXPECT_EQ(Updates(j), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));

    // Destroyed while out of the lists: nothing dangles.
    trigger->onUpdate = nullptr;
    // The step after this takes c out of the lists before it is destroyed.
    c->SetEnabled(false);
    backend.Step(scene);
    scene.Destroy(&c->gameObject());
    j.events.clear();
    backend.Step(scene, 2);
    // Two frames with a and b in creation order, and nothing from c.
    EXPECT_EQ(Updates(j), (std::vector<std::string>{"a.Update", "b.Update", "a.Update", "b.Update"}));
}
