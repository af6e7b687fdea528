/*
 * Exercises asset requests, reference counting and scene loading on a headless backend, where a
 * test moves frames on itself by calling Step. A request goes to the AssetCatalogue of one Scene,
 * comes back as an AsyncOperation handle, and completes in a later step; the tests then read the
 * handle, the objects in the scene and the catalogue's counts. Destruction is deferred to the end
 * of a frame, so checks that an object is gone follow a step. The scene tests reuse the same
 * fixture and add a SceneManager bound to the same Scene. The last part runs with no Scene at all,
 * where requests fail on the spot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/ContentTestTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "flow/GameTypes.h"

using namespace platform;
using namespace contenttest;

namespace {

// Member order matters: the catalogue reference is obtained from the scene, so the scene must be
// declared, and therefore built, first.
class AssetsCatalogue : public ContentFixture {
protected:
    Scene scene;
    HeadlessBackend backend;
    AssetCatalogue& catalogue = AssetCatalogue::For(scene);
};

// Waits for a request from a routine, as game code does.
class Waiter : public Component {
public:
    // Must be assigned before Wait() is started, because the routine awaits whatever handle is
    // here when it first runs.
    AsyncOperation op;
    // Stays -1 until the routine gets past its await, so a test can tell "not resumed yet" from a
    // real frame number.
    std::int64_t resumedFrame = -1;
    Routine Wait() {
        co_await op.Wait();
        resumedFrame = Time::frameCount();
    }
};

// Fixes the order inside a frame: routines run first, completions come after them. A request asked
// for at frame N is done in N + 1, and a routine awaiting it goes on in N + 2.
TEST_F(AssetsCatalogue, RequestsCompleteOnALaterFrameAndRoutinesCanAwaitThem) {
    backend.Step(scene);
    AsyncOperation load = catalogue.LoadAssetAsync("Crate");
    AsyncOperation size = catalogue.GetDownloadSizeAsync(std::vector<std::string>{"Crate"});
    // No step has run since the requests were made, so the handle must still be untouched, with
    // neither a status nor a result.
    EXPECT_FALSE(load.isDone());
    EXPECT_EQ(load.status(), AsyncOperationStatus::None);
    EXPECT_EQ(load.result(), nullptr);

    auto* waiter = scene.CreateObject("Waiter")->AddComponent<Waiter>();
    waiter->op = catalogue.InstantiateAsync("Crate");
    waiter->StartRoutine(waiter->Wait());
    // Asked for from inside a frame (after the routines ran), still not in that frame.
    const std::int64_t asked = Time::frameCount();
    backend.Step(scene);
    EXPECT_TRUE(load.isDone());
    EXPECT_TRUE(size.isDone());
    ASSERT_TRUE(load.succeeded()) << load.error();
    EXPECT_EQ(load.Result<GameObject>()->name, "Crate");
    // The same handle can be read as the object itself or as a component found on it.
    EXPECT_NE(load.Result<TestMover>(), nullptr);
    EXPECT_FLOAT_EQ(load.percentComplete(), 1);
    EXPECT_EQ(waiter->resumedFrame, -1);  // completions come after the routines of the frame
    backend.Step(scene);
    EXPECT_EQ(waiter->resumedFrame, asked + 2);
    EXPECT_TRUE(waiter->op.gameObject()->activeInHierarchy());
}

TEST_F(AssetsCatalogue, ALabelLoadCallsBackOncePerAssetAndCompletesAfterTheLast) {
    for (const bool shuffled : {false, true}) {
        Scene s;
        auto& c = AssetCatalogue::For(s);
        // The second pass repeats the same checks with completion order shuffled, since callers
        // must not depend on assets arriving in sequence.
        if (shuffled) c.SetShuffledCompletion(7, 4);
        std::vector<std::string> seen;
        // Declared apart from its assignment because the callback below captures it by reference.
        // The callback must not run inside LoadAssetsAsync itself, or it would look at this empty
        // handle.
        AsyncOperation op;
        op = c.LoadAssetsAsync<TestMover>("movers", [&](TestMover* m) {
            EXPECT_FALSE(op.isDone());
            seen.push_back(m->gameObject().name);
        });
        // Registered after the request but before any step, so it still sees the completion. Both
        // per-asset callbacks must have run by then.
        op.Completed([&](const AsyncOperation& done) {
            EXPECT_EQ(seen.size(), 2u);
            EXPECT_TRUE(done.succeeded());
        });
        ASSERT_TRUE(backend.StepUntil(s, [&] { return op.isDone(); }, 10));
        // Arrival order differs between the passes; sorting leaves only the set of names to
        // compare.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{"Crate", "Mover"}));
        EXPECT_EQ(op.results().size(), 2u);
        // The label load holds one reference on each asset it matched, and releasing the one
        // handle gives all of them back.
        EXPECT_EQ(c.RefCount("Mover"), 1);
        c.Release(op);
        EXPECT_EQ(c.RefCount("Mover"), 0);
        EXPECT_EQ(c.RefCount("Crate"), 0);
    }
    LogCapture log;
    // A label that matches nothing is a failure with a warning, not a success with an empty list.
    AsyncOperation none = catalogue.LoadAssetsAsync("nothing-has-this");
    backend.Step(scene);
    EXPECT_EQ(none.status(), AsyncOperationStatus::Failed);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No asset has the label nothing-has-this."));
}

TEST_F(AssetsCatalogue, ShuffledModeChangesTheOrderOfCompletionAndNothingBreaks) {
    // Each run gets a fresh scene and catalogue, so nothing cached or queued by an earlier run can
    // affect the order that is measured.
    auto completionOrder = [&](std::optional<std::uint64_t> seed) {
        Scene s;
        auto& c = AssetCatalogue::For(s);
        if (seed) c.SetShuffledCompletion(*seed, 3);
        std::vector<int> order;
        std::vector<AsyncOperation> ops;
        for (int i = 0; i < 8; ++i) {
            // Mixes the kinds of request: odd i instantiates Mover, i = 2 and 6 load Crate, i = 0
            // and 4 load Shelf.
            ops.push_back(i % 2 ? c.InstantiateAsync("Mover", Vector3(i, 0, 0), QuaternionIdentity())
                                : c.LoadAssetAsync(i % 4 ? "Crate" : "Shelf"));
            // The vector is shared by reference, but i must be captured by value, or the handlers
            // would read a loop variable that no longer exists.
            ops.back().Completed([&order, i](const AsyncOperation&) { order.push_back(i); });
        }
        EXPECT_TRUE(backend.StepUntil(s, [&] { return order.size() == 8; }, 10));
        for (const auto& op : ops) EXPECT_TRUE(op.succeeded()) << op.error();
        // Odd indexes are the instances. Each must have the speed from its own template, whatever
        // the order it was made in.
        for (int i = 1; i < 8; i += 2)
            EXPECT_FLOAT_EQ(ops[static_cast<std::size_t>(i)].gameObject()->GetComponent<TestMover>()->awakeSpeed, 2.5f);
        return order;
    };
    std::vector<int> inOrder(8);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(completionOrder(std::nullopt), inOrder);
    const auto a = completionOrder(42);
    // Depends on this seed giving something other than 0 to 7 in sequence. If the shuffling
    // changes, a seed that happens to yield that order would fail here.
    EXPECT_NE(a, inOrder);
    EXPECT_EQ(completionOrder(42), a);  // seeded: the same seed gives the same order
}

TEST_F(AssetsCatalogue, ReleasingDropsReferenceCountsAndDestroysInstances) {
    // Taken before the first request, so the comparison near the end shows that templates and
    // instances have all gone.
    const std::size_t baseline = Object::LiveCount();
    AsyncOperation a = catalogue.InstantiateAsync("Mover");
    AsyncOperation b = catalogue.InstantiateAsync("Mover");
    AsyncOperation load = catalogue.LoadAssetAsync("Mover");
    backend.Step(scene);
    ASSERT_TRUE(a.succeeded() && b.succeeded() && load.succeeded());
    // Two instances and one plain load each hold a reference: 2 + 1 = 3.
    EXPECT_EQ(catalogue.RefCount("Mover"), 3);
    EXPECT_TRUE(catalogue.IsInstance(a.gameObject()));
    EXPECT_EQ(catalogue.KeyOf(a.gameObject()), "Mover");
    const int crateRefs = catalogue.RefCount("Crate");  // the template and each instance name it
    EXPECT_EQ(crateRefs, 3);

    // A Ref turns empty once its object is destroyed, so it can be tested after the step, when a
    // raw pointer would dangle.
    Ref<GameObject> first(a.gameObject());
    EXPECT_TRUE(catalogue.ReleaseInstance(first.get()));
    // The counts drop at the call itself, Mover from 3 to 2 and Crate from 3 to 2, while the
    // object lives on until the frame ends.
    EXPECT_EQ(catalogue.RefCount("Mover"), 2);
    EXPECT_EQ(catalogue.RefCount("Crate"), 2);
    backend.Step(scene);
    EXPECT_FALSE(first);

    // An instance destroyed by other means gives its references back too.
    scene.Destroy(b.gameObject());
    // Unlike ReleaseInstance, a plain Destroy is checked only after a step. That leaves the single
    // reference held by the load.
    backend.Step(scene);
    EXPECT_EQ(catalogue.RefCount("Mover"), 1);
    catalogue.Release(load);
    catalogue.Release(load);  // twice does nothing more
    EXPECT_EQ(catalogue.RefCount("Mover"), 0);
    EXPECT_EQ(catalogue.RefCount("Crate"), 0);
    EXPECT_EQ(catalogue.RefCount("Beep"), 0);
    // The templates need this step to be destroyed; counting live objects before it would be too
    // early.
    backend.Step(scene);
    EXPECT_EQ(Object::LiveCount(), baseline);  // the templates went with their last reference

    // Released before it completed: nothing is made, nothing is held.
    AsyncOperation early = catalogue.InstantiateAsync("Crate");
    // The release comes before any step, so the queued request ends as Failed instead of producing
    // an instance nobody would own.
    catalogue.Release(early);
    backend.Step(scene);
    EXPECT_EQ(early.status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(catalogue.RefCount("Crate"), 0);

    // Not a catalogue instance: destroyed all the same, and reported.
    Ref<GameObject> loose(scene.CreateObject("Loose"));
    EXPECT_FALSE(catalogue.ReleaseInstance(loose.get()));
    backend.Step(scene);
    EXPECT_FALSE(loose);
}

TEST_F(AssetsCatalogue, ShippedContentHasNothingToDownload) {
    // Only content packs that are not fetched yet count; their sizes are covered with the packs.
    LogCapture log;
    // The unknown key is reported but does not fail the request. The other two keys ship with the
    // content, so the sum is 0.
    AsyncOperation size = catalogue.GetDownloadSizeAsync(std::vector<AssetRef>{{"Mover"}, {"Crate"}, {"Nowhere"}});
    backend.Step(scene);
    ASSERT_TRUE(size.succeeded());
    EXPECT_EQ(size.downloadSize(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unknown asset key Nowhere in a download-size request."));
}

// The game releases through the facade; the instance's references live in its own scene's
// catalogue even while another scene is the current one.
TEST_F(AssetsCatalogue, ReleasingThroughTheFacadeReachesTheInstancesOwnScene) {
    AsyncOperation op = catalogue.InstantiateAsync("Crate");
    backend.Step(scene);
    ASSERT_TRUE(op.succeeded()) << op.error();
    ASSERT_EQ(catalogue.RefCount("Crate"), 1);
    // Constructing a Scene makes it the current one, as the next line confirms. The facade must
    // therefore find the catalogue through the instance and not through the current scene.
    const Scene other;
    ASSERT_EQ(Scene::current(), &other);
    EXPECT_TRUE(Assets::ReleaseInstance(op.gameObject()));
    EXPECT_EQ(catalogue.RefCount("Crate"), 0);
    // Null is accepted and answered with false.
    EXPECT_FALSE(Assets::ReleaseInstance(nullptr));
}

// --- scenes ------------------------------------------------------------------------------------

class AssetsScenes : public AssetsCatalogue {
protected:
    // Bound to the base fixture's scene, which is already built when the members of this class are
    // initialised.
    SceneManager& scenes = SceneManager::For(scene);
    // Objects waiting for destruction count as gone, so the answer does not depend on whether the
    // frame has ended.
    bool Has(const char* name) const {
        for (const auto& o : scene.objects())
            if (o->name == name && !o->destroyPending()) return true;
        return false;
    }
    // The assertion ends only this helper, not the test that called it; the checks after a failed
    // Load still run.
    void Load(const char* name, LoadSceneMode mode) {
        AsyncOperation op = scenes.LoadSceneAsync(name, mode);
        backend.Step(scene, 2);  // loads in the next frame; destruction is at the end of one
        ASSERT_TRUE(op.succeeded()) << op.error();
    }
};

// A Single load replaces what the previous scene brought and also loose objects made by code. Only
// objects marked persistent stay, together with the rest of their hierarchy.
TEST_F(AssetsScenes, SingleLoadKeepsOnlyPersistentObjects) {
    Load("alpha", LoadSceneMode::Single);
    EXPECT_TRUE(Has("AlphaRoot") && Has("Keeper") && Has("AlphaCrate"));
    EXPECT_EQ(scenes.SceneOf(scene.Find("Child")), "alpha");
    EXPECT_EQ(catalogue.RefCount("Crate"), 1);
    GameObject* service = scene.CreateObject("Service");
    // The child is marked, not its parent, yet both must survive: persistence applies from the
    // root down.
    SceneManager::DontDestroyOnLoad(scene.CreateObject("ServiceChild", &service->transform()));
    scene.CreateObject("Loose");

    Load("beta", LoadSceneMode::Single);
    EXPECT_TRUE(Has("BetaRoot"));
    EXPECT_FALSE(Has("AlphaRoot") || Has("Child") || Has("AlphaCrate") || Has("Loose"));
    EXPECT_TRUE(Has("Keeper") && Has("Service") && Has("ServiceChild"));
    EXPECT_EQ(catalogue.RefCount("Crate"), 0);  // the scene's instance gave its reference back
    EXPECT_EQ(scenes.loadedScenes(), (std::vector<std::string>{"beta"}));
    // The new scene's components woke after the old ones were gone.
    EXPECT_FLOAT_EQ(scene.Find("BetaRoot")->GetComponent<TestMover>()->awakeSpeed, 1);
}

TEST_F(AssetsScenes, AdditiveKeepsBothAndUnloadRemovesOnlyThatScene) {
    Load("alpha", LoadSceneMode::Single);
    Load("beta", LoadSceneMode::Additive);
    EXPECT_TRUE(Has("AlphaRoot") && Has("BetaRoot"));
    EXPECT_EQ(scenes.loadedScenes(), (std::vector<std::string>{"alpha", "beta"}));
    // Made by code while both scenes are loaded, so it belongs to neither file and must outlive
    // the unloading of beta.
    GameObject* loose = scene.CreateObject("Loose");
    (void)loose;

    AsyncOperation unload = scenes.UnloadSceneAsync("beta");
    backend.Step(scene, 2);
    EXPECT_TRUE(unload.succeeded());
    EXPECT_FALSE(Has("BetaRoot"));
    EXPECT_TRUE(Has("AlphaRoot") && Has("Keeper") && Has("Loose") && Has("AlphaCrate"));
    EXPECT_EQ(scenes.loadedScenes(), (std::vector<std::string>{"alpha"}));

    LogCapture log;
    // Beta is no longer loaded, so the second request has nothing to remove and ends as Failed.
    AsyncOperation again = scenes.UnloadSceneAsync("beta");
    backend.Step(scene);
    EXPECT_EQ(again.status(), AsyncOperationStatus::Failed);
}

TEST_F(AssetsScenes, AMissingOrBrokenSceneLeavesTheWorldAsItWas) {
    Load("alpha", LoadSceneMode::Single);
    LogCapture log;
    // One name that does not exist and two that carry path parts. All must fail in the same way,
    // without touching the scene already loaded.
    for (const char* name : {"nowhere", "../alpha", "/etc/passwd"}) {
        AsyncOperation op = scenes.LoadSceneAsync(name);
        backend.Step(scene, 2);
        EXPECT_EQ(op.status(), AsyncOperationStatus::Failed) << name;
    }
    EXPECT_TRUE(Has("AlphaRoot") && Has("AlphaCrate"));
    EXPECT_EQ(scenes.loadedScenes(), (std::vector<std::string>{"alpha"}));
    // At least one report for each of the three names.
    EXPECT_GE(log.CountContaining("Unable to load the scene"), 3u);
}

// References and button handlers written in content must resolve to live components, even when
// they point at another object in the same scene.
TEST_F(AssetsScenes, ButtonsCallTheHandlersContentBindsThem) {
    Load("gamma", LoadSceneMode::Single);
    auto* root = scene.Find("GammaRoot")->GetComponent<TestMover>();
    auto* button = scene.Find("GammaButton")->GetComponent<Button>();
    EXPECT_EQ(root->buddy.get(), scene.Find("GammaButton")->GetComponent<TestMover>());
    ASSERT_EQ(button->onClick.persistentCount(), 2u);
    EXPECT_EQ(button->onClick.GetPersistentDescription(0), "TestMover.LoadScene");
    // A single Invoke runs both bound handlers: one scene request is recorded, and the poke count
    // becomes 1.
    button->onClick.Invoke();
    EXPECT_EQ(root->scenesAsked, (std::vector<std::string>{"alpha"}));
    EXPECT_EQ(root->pokes, 1);

    // The quit flag is static and outlives a test, so it is cleared before use and again at the
    // end.
    SceneManager::ResetQuitForTests();
    EXPECT_FALSE(SceneManager::quitRequested());
    SceneManager::Quit();
    EXPECT_TRUE(SceneManager::quitRequested());
    SceneManager::ResetQuitForTests();
}

TEST_F(AssetsScenes, TheShippedSampleSceneLoadsWithItsWiring) {
    // Must precede the load, because the sample scene is built from the game's registered types.
    game::RegisterGameTypes();
    // Switches from the fixture's content to the real source folder, before anything is loaded
    // from it.
    Content::SetRoot(CW_SOURCE_CONTENT_DIR);
    Scene sample;
    auto& manager = SceneManager::For(sample);
    AsyncOperation op = manager.LoadSceneAsync("test_scene");
    backend.Step(sample, 2);
    ASSERT_TRUE(op.succeeded()) << op.error();
    GameObject* lamp = sample.Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->transform().localPosition(), Vector3(0, 0, 2));
    // The lookup goes through the Panel's transform, so it also shows that Progress sits below it
    // in the hierarchy.
    Transform* progress = sample.Find("Panel")->transform().Find("Progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->gameObject().GetComponent<Slider>()->fillRect);
    auto* lampSwitch = sample.Find("LampSwitch")->GetComponent<Button>();
    ASSERT_EQ(lampSwitch->onClick.persistentCount(), 2u);
    EXPECT_EQ(lampSwitch->onClick.GetPersistentDescription(0), "AudioSource.Play");
    // Drives the wired handlers with real components. Nothing is asserted afterwards; the click
    // and the following frame just have to run through.
    lampSwitch->Click();
    backend.Step(sample);
}

// --- no scene -----------------------------------------------------------------------------------

class AssetsWithoutAScene : public ContentFixture {};

// The handle is taken by value and so lives in the coroutine's frame, but the flag is a reference:
// the caller's bool must outlive the routine.
Routine AwaitThenMark(AsyncOperation op, bool& resumed) {
    co_await op.Wait();
    resumed = true;
}

// Nothing stands in for a missing world: each request fails at once, in the open, and no scene is
// made up behind the caller's back.
TEST_F(AssetsWithoutAScene, RequestsFailAtOnceAndNoSceneIsMadeUp) {
    // A precondition for everything below: no earlier test may have left a scene behind.
    ASSERT_EQ(Scene::current(), nullptr);
    LogCapture log;
    int arrived = 0;
    // All six requests are made here, before the loop, and each must log one refusal; the count
    // further down is compared with this list's size.
    const std::vector<std::pair<const char*, AsyncOperation>> requests = {
        {"label", Assets::LoadAssetsAsync("movers", [&](Object*) { ++arrived; })},
        {"typed label",
         Assets::LoadAssetsAsync<TestMover>("movers", std::function<void(TestMover*)>([&](TestMover*) { ++arrived; }))},
        {"one asset", Assets::LoadAssetAsync("Crate")},
        {"instance at a place", Assets::InstantiateAsync("Mover", Vector3(1, 0, 0), QuaternionIdentity())},
        {"instance under a parent", Assets::InstantiateAsync("Mover")},
        {"download size", Assets::GetDownloadSizeAsync(std::vector<AssetRef>{AssetRef{"Crate"}})},
    };
    for (const auto& [what, op] : requests) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(op.isDone());
        EXPECT_EQ(op.status(), AsyncOperationStatus::Failed);
        EXPECT_EQ(op.error(), "there is no scene to load into");
        bool toldOfFailure = false;
        // The operation is already done, so the handler must be called during registration; the
        // flag is checked with no frame in between.
        op.Completed([&](const AsyncOperation& done) { toldOfFailure = !done.succeeded(); });
        EXPECT_TRUE(toldOfFailure);
        // A routine awaiting it goes on instead of waiting for a frame that never comes.
        bool resumed = false;
        // The await must not suspend on a finished request, so the routine runs to its end inside
        // this call.
        const RoutineHandle routine = Routines::StartPersistent(AwaitThenMark(op, resumed));
        EXPECT_TRUE(resumed);
        EXPECT_FALSE(routine.running());
    }
    // A refused request must not call its per-asset callbacks, not even with null.
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "The asset catalogue was asked for with no scene; the request is refused."),
              requests.size());
    EXPECT_EQ(Assets::catalogue(), nullptr);
    // Releasing a refused request with no catalogue around must simply return.
    Assets::Release(requests.front().second);

    EXPECT_EQ(SceneManager::current(), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "The scene manager was asked for with no scene; there is nothing to load into."));
    EXPECT_EQ(Scene::current(), nullptr);

    // The next real scene is the current one, with its own catalogue, and nothing queued in it.
    Scene scene;
    ASSERT_EQ(Assets::catalogue(), &AssetCatalogue::For(scene));
    // Shows that the refused requests were dropped and not kept for the next scene.
    EXPECT_EQ(AssetCatalogue::For(scene).pendingCount(), 0u);
    EXPECT_EQ(SceneManager::current(), &SceneManager::For(scene));
}

}  // namespace
