/*
 * Exercises Instantiate, which copies a GameObject with its children and components, on small
 * trees built in the scene and on a loaded template. The fixture registers the fields of Link and
 * Linker first, because a copy is filled from registered fields. A reference that points into the
 * copied tree must end up at the matching part of the copy, while one that points outside stays as
 * it is. Further tests cover hooks, placement, unregistered types, catalogue reference counts and
 * the allocations per copy. The scene owns the objects, and the raw pointers in the fixture just
 * name them for the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/ContentTestTypes.h"
#include "support/AllocationCounter.h"

using namespace platform;
using namespace contenttest;

namespace {

// A record with a reference in it, as a list element: the remap must reach inside.
struct Link {
    Ref<GameObject> to;
    int weight = 0;
};

// The hook counters are not registered as fields, so a copy counts its own Awake and OnEnable
// calls from zero, whatever the original has counted.
class Linker : public Component {
public:
    std::vector<Link> links;
    // A reference wrapped in an optional, which the remap has to open just as it opens the list
    // elements.
    std::optional<Ref<Linker>> maybe;
    int awakes = 0, enables = 0, hidden = 0;

protected:
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
};

// Not registered for content: the copy cannot know its fields.
class Unlisted : public Component {};

// Never ends by itself, so the number of running routines can fall only when something stops it.
Routine Forever() {
    for (;;) co_await NextFrame{};
}

class InstantiateFixture : public ContentFixture {
protected:
    // Runs before the test body, so the fields are known by the time anything is copied. Link
    // needs its own entry because it is the element type of a registered list.
    InstantiateFixture() {
        TypeRegistry::Register<Link>("InstantiateTest.Link").Field("to", &Link::to).Field("weight", &Link::weight);
        TypeRegistry::Register<Linker>("InstantiateTest.Linker")
            .Field("links", &Linker::links)
            .Field("maybe", &Linker::maybe);
    }

    // crate(TestMover, Linker) -> lid(TestMover, disabled) -> hinge (inactive); `outside` apart.
    GameObject* MakeCrate() {
        outside = scene.CreateObject("Outside");
        outsideMover = outside->AddComponent<TestMover>();
        crate = scene.CreateObject("Crate");
        crate->tag = "Obstacle";
        crate->layer = 9;
        crate->transform().SetLocalScale({2, 2, 2});
        lid = scene.CreateObject("Lid", &crate->transform());
        lid->layer = 3;
        lid->transform().SetLocalPosition({0, 1, 0});
        hinge = scene.CreateObject("Hinge", &lid->transform());
        // Switched off by its own flag, while its parents stay active. The copy must carry over
        // that flag rather than the state of the whole branch.
        hinge->SetActive(false);

        auto* mover = crate->AddComponent<TestMover>();
        mover->speed = 4.5f;
        mover->label = "crate";
        mover->weights = {1, 2, 3};
        // A list of records that hold a list themselves, to check that values are copied at depth.
        mover->properties = {{"lives", 3, 1, {1, 2}}};
        mover->target = hinge;         // inside
        mover->self = crate;           // the root itself
        mover->buddy = outsideMover;   // outside: stays
        mover->next = AssetRef{"Crate"};
        auto* lidMover = lid->AddComponent<TestMover>();
        lidMover->buddy = mover;       // a component inside
        // Disables the component alone; the lid object stays active.
        lidMover->SetEnabled(false);
        auto* linker = crate->AddComponent<Linker>();
        // One link into the tree and one out of it, so that a single list needs both treatments.
        linker->links = {{hinge, 1}, {outside, 2}};
        linker->maybe = Ref<Linker>(linker);
        return crate;
    }

    Scene scene;
    HeadlessBackend backend;
    // Null until MakeCrate has run, so a test that uses these calls it first.
    GameObject* crate = nullptr;
    GameObject* lid = nullptr;
    GameObject* hinge = nullptr;
    GameObject* outside = nullptr;
    TestMover* outsideMover = nullptr;
};

}  // namespace

TEST_F(InstantiateFixture, CopiesTheTreeAndPointsInsideReferencesAtTheCopy) {
    MakeCrate();
    GameObject* copy = Instantiate(*crate);
    ASSERT_NE(copy, nullptr);

    // The root's name gets the suffix "(Clone)".
    EXPECT_EQ(copy->name, "Crate(Clone)");
    EXPECT_EQ(copy->tag, "Obstacle");
    EXPECT_EQ(copy->layer, 9);
    EXPECT_EQ(copy->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(copy->activeSelf());
    ASSERT_EQ(copy->transform().childCount(), 1u);
    GameObject& copyLid = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copyLid.name, "Lid");  // only the root is renamed
    EXPECT_EQ(copyLid.layer, 3);
    EXPECT_EQ(copyLid.transform().localPosition(), Vector3(0, 1, 0));
    ASSERT_EQ(copyLid.transform().childCount(), 1u);
    GameObject& copyHinge = copyLid.transform().GetChild(0)->gameObject();
    EXPECT_FALSE(copyHinge.activeSelf());

    const auto* mover = copy->GetComponent<TestMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_NE(mover, crate->GetComponent<TestMover>());
    EXPECT_FLOAT_EQ(mover->speed, 4.5f);
    EXPECT_FLOAT_EQ(mover->awakeSpeed, 4.5f) << "Awake ran before the fields were copied";
    EXPECT_EQ(mover->label, "crate");
    EXPECT_EQ(mover->weights, (std::vector<float>{1, 2, 3}));
    ASSERT_EQ(mover->properties.size(), 1u);
    EXPECT_EQ(mover->properties[0].levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(mover->next.key, "Crate");
    // The hinge sits two levels below the component that refers to it and is inactive, and the
    // reference must still find its copy.
    EXPECT_EQ(mover->target.get(), &copyHinge);
    EXPECT_EQ(mover->self.get(), copy);
    EXPECT_EQ(mover->buddy.get(), outsideMover);

    const auto* lidMover = copyLid.GetComponent<TestMover>();
    ASSERT_NE(lidMover, nullptr);
    EXPECT_FALSE(lidMover->enabled());
    // Points upwards, from a child to a component on the root, so the remap has to cover
    // components as well as objects.
    EXPECT_EQ(lidMover->buddy.get(), mover);

    const auto* linker = copy->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    ASSERT_EQ(linker->links.size(), 2u);
    // The first link moves to the copied hinge with its weight, while the second keeps the outside
    // object.
    EXPECT_EQ(linker->links[0].to.get(), &copyHinge);
    EXPECT_EQ(linker->links[0].weight, 1);
    EXPECT_EQ(linker->links[1].to.get(), outside);
    ASSERT_TRUE(linker->maybe.has_value());
    EXPECT_EQ(linker->maybe->get(), linker);

    // The original is left as it was.
    EXPECT_EQ(crate->GetComponent<TestMover>()->target.get(), hinge);
    EXPECT_EQ(crate->name, "Crate");
}

TEST_F(InstantiateFixture, AnInactiveCopyWakesOnlyWhenActivatedAndRoutinesStayBehind) {
    MakeCrate();
    crate->GetComponent<Linker>()->StartRoutine(Forever());
    // Taken after the start, so it includes the original's routine. An unchanged count later on
    // shows that the copy brought none along.
    const std::size_t routines = Routines::RunningCount();

    // The last argument asks for an inactive copy, which is why no hook has run when the counters
    // are read.
    GameObject* sleeping = Instantiate(*crate, nullptr, false);
    ASSERT_NE(sleeping, nullptr);
    EXPECT_FALSE(sleeping->activeSelf());
    const auto* linker = sleeping->GetComponent<Linker>();
    EXPECT_EQ(linker->awakes, 0);
    EXPECT_EQ(Routines::RunningCount(), routines);

    // Awake and OnEnable run inside this call; no frame is stepped in between.
    sleeping->SetActive(true);
    EXPECT_EQ(linker->awakes, 1);
    EXPECT_EQ(linker->enables, 1);
    EXPECT_EQ(Routines::RunningCount(), routines);

    // A copy of an inactive object is inactive too, as the original is.
    crate->SetActive(false);
    EXPECT_FALSE(Instantiate(*crate)->activeSelf());
}

TEST_F(InstantiateFixture, PlacesTheCopyInTheWorldUnderAParentOrAtTheRoot) {
    MakeCrate();
    GameObject* holder = scene.CreateObject("Holder");
    holder->transform().SetLocalPosition({10, 0, 0});
    // The holder is both moved and turned, so mixing up local and world values would give clearly
    // different numbers below.
    holder->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
    const Quaternion turn = glm::angleAxis(glm::radians(45.0f), Vector3(1, 0, 0));

    // Position and rotation are meant in world space even with a parent given, so the local values
    // must be worked out against the holder.
    GameObject* placed = Instantiate(*crate, Vector3(1, 2, 3), turn, &holder->transform());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().parent(), &holder->transform());
    const Vector3 p = placed->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    // The dot product of two unit quaternions is 1 when they are equal, which gives one number to
    // compare instead of four.
    EXPECT_NEAR(glm::dot(placed->transform().rotation(), turn), 1, 1e-4);

    // Without a placement: the original's local values under the parent...
    crate->transform().SetLocalPosition({0, 0, 5});
    // Local (0, 0, 5) turned by 90 degrees about y becomes (5, 0, 0), and the holder adds 10, so
    // the world x is 15.
    GameObject* local = Instantiate(*crate, &holder->transform());
    EXPECT_EQ(local->transform().localPosition(), Vector3(0, 0, 5));
    EXPECT_NEAR(local->transform().position().x, 15, 1e-4);
    // ...and at the root, a child keeps where it is in the world.
    GameObject* fromChild = Instantiate(*lid);
    EXPECT_EQ(fromChild->transform().parent(), nullptr);
    EXPECT_NEAR(fromChild->transform().position().y, lid->transform().position().y, 1e-4);
    EXPECT_NEAR(fromChild->transform().position().z, 5, 1e-4);

    // A parent in another world cannot take the copy.
    Scene other;
    GameObject* elsewhere = other.CreateObject("Elsewhere");
    LogCapture log;
    // Refused as a whole: the result is null and one line is logged.
    EXPECT_EQ(Instantiate(*crate, &elsewhere->transform()), nullptr);
    EXPECT_EQ(log.CountContaining("another scene"), 1u);
}

TEST_F(InstantiateFixture, AComponentOfAnUnregisteredTypeIsLeftOutWithAnError) {
    MakeCrate();
    lid->AddComponent<Unlisted>();
    LogCapture log;
    GameObject* copy = Instantiate(*crate);
    ASSERT_NE(copy, nullptr);
    GameObject& copyLid = copy->transform().GetChild(0)->gameObject();
    // Only the unregistered component is missing; the object and its other component are still
    // copied.
    EXPECT_EQ(copyLid.GetComponent<Unlisted>(), nullptr);
    EXPECT_NE(copyLid.GetComponent<TestMover>(), nullptr);
    // An assertion that stops the test, since back() on an empty list would be undefined
    // behaviour. The message has to name both the type and the object it was on.
    ASSERT_EQ(log.CountContaining("cannot be copied"), 1u);
    EXPECT_NE(log.lines().back().text.find("Unlisted"), std::string::npos) << log.lines().back().text;
    EXPECT_NE(log.lines().back().text.find("Lid"), std::string::npos);
}

TEST_F(InstantiateFixture, ACopyOfACatalogueTemplateIsAnInstanceTheCatalogueCanRelease) {
    AssetCatalogue& catalogue = AssetCatalogue::For(scene);
    AsyncOperation load = catalogue.LoadAssetAsync("Mover");
    // One frame is enough for the load to finish here.
    backend.Step(scene);
    ASSERT_TRUE(load.succeeded()) << load.error();
    const GameObject* mover = load.Result<GameObject>();
    ASSERT_NE(mover, nullptr);
    ASSERT_FALSE(mover->activeSelf());  // templates are kept asleep
    // A starting value, so that the checks below compare changes and not absolute counts.
    const int refs = catalogue.RefCount("Mover");

    // The quaternion takes w first, so this is no rotation.
    GameObject* copy = Instantiate(*mover, Vector3(0, 0, 40), Quaternion(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Mover(Clone)");
    EXPECT_TRUE(copy->activeSelf()) << "the copy takes the flag content gives, not the template's sleep";
    EXPECT_TRUE(catalogue.IsInstance(copy));
    EXPECT_EQ(catalogue.KeyOf(copy), "Mover");
    EXPECT_EQ(catalogue.RefCount("Mover"), refs + 1);
    const auto* m = copy->GetComponent<TestMover>();
    ASSERT_NE(m, nullptr);
    // The path walks down from the copy's root, so the expected object belongs to the copy and not
    // to the template.
    EXPECT_EQ(m->target.get(), &copy->transform().Find("Body/Wheel")->gameObject());
    EXPECT_EQ(m->self.get(), copy);
    EXPECT_EQ(m->buddy.get(), copy->transform().Find("Body")->gameObject().GetComponent<TestMover>());
    EXPECT_EQ(m->crate.get(), mover->GetComponent<TestMover>()->crate.get()) << "a template by key stays shared";
    EXPECT_EQ(m->jingle, mover->GetComponent<TestMover>()->jingle);
    EXPECT_FLOAT_EQ(m->awakeSpeed, 2.5f);

    // The count drops at once, but the object is destroyed at the end of the frame, hence the step
    // before it is looked up by name.
    EXPECT_TRUE(catalogue.ReleaseInstance(copy));
    EXPECT_EQ(catalogue.RefCount("Mover"), refs);
    backend.Step(scene);
    EXPECT_EQ(scene.Find("Mover(Clone)"), nullptr);

    // Destroyed any other way, a copy still gives its reference back; the template lives on.
    GameObject* second = Instantiate(*mover);
    // Goes past the catalogue, so the reference can come back only through the destruction that
    // the next step carries out.
    scene.Destroy(second);
    backend.Step(scene);
    EXPECT_EQ(catalogue.RefCount("Mover"), refs);
    // The load itself holds the last reference; with it gone the count reaches zero.
    catalogue.Release(load);
    EXPECT_EQ(catalogue.RefCount("Mover"), 0);
}

TEST_F(InstantiateFixture, ManyCopiesCostTheSameEachAsTheFirst) {
    // A sprinkle: a small tree with a few components, copied as a pool fills.
    GameObject* sprinkle = scene.CreateObject("Sprinkle");
    // References into the tree are part of the setup, so the measured cost includes remapping
    // them.
    sprinkle->AddComponent<TestMover>()->self = sprinkle;
    GameObject* model = scene.CreateObject("Model", &sprinkle->transform());
    model->AddComponent<TestMover>()->target = model;
    GameObject* pool = scene.CreateObject("Pool");

    Instantiate(*sprinkle, &pool->transform(), false);  // warm the scene's tables
    std::vector<long> allocations;
    for (int i = 0; i < 128; ++i) {
        testsupport::AllocationCounter::Start();
        // Copied inactive, so no hooks run while allocations are counted.
        GameObject* copy = Instantiate(*sprinkle, &pool->transform(), false);
        // Stop is evaluated before push_back runs, so the growth of this vector is not counted.
        allocations.push_back(testsupport::AllocationCounter::Stop());
        ASSERT_NE(copy, nullptr);
    }
    // The warm-up copy plus the 128 measured ones.
    EXPECT_EQ(pool->transform().childCount(), 129u);
    // Only the scene's own lists grow now and then (a doubling); no per-copy cost creeps up with
    // the number of copies made.
    // The pool's own list of children doubles now and then; apart from that the last copies cost
    // what the first ones did, so nothing per copy grows with the number of copies made.
    const auto median = [](std::vector<long> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The middle value of 16 ignores the few copies that happened to make a list grow.
    const long first = median({allocations.begin(), allocations.begin() + 16});
    const long last = median({allocations.end() - 16, allocations.end()});
    EXPECT_EQ(last, first);
    // Bounds the outliers in size, at most 3 extra allocations in one copy, and then in number, at
    // most 24 of the 128 copies.
    EXPECT_LE(*std::max_element(allocations.begin(), allocations.end()), first + 3);
    EXPECT_LE(std::count_if(allocations.begin(), allocations.end(), [&](long a) { return a > first; }), 24);
}
