/*
 * Checks a pool that copies start templates in advance, hands the copies out, takes them back and
 * swaps basic ones for upgrades. Free copies form a stack whose top is the back of
 * m_FreeInstances: Get and UpgradeCoins work on that end, and Free returns a copy to it. Destroyed
 * objects disappear when the scene is stepped, so tests hold a Ref and step the backend before
 * checking that an object is gone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "track/Coin.h"
#include "track/CollectiblesTestSupport.h"
#include "track/Pooler.h"

using platform::GameObject;
using platform::LogCapture;
using platform::LogLevel;
using platform::Ref;

namespace {

class PoolerTest : public cwtest::CollectiblesFixture {
protected:
    std::vector<Ref<GameObject>> Templates(std::initializer_list<const char*> keys) {
        std::vector<Ref<GameObject>> out;
        for (const char* key : keys) out.emplace_back(Template(key));
        return out;
    }
    // The pool must hold at least one free copy, as back() on an empty vector is undefined.
    static std::string TopName(game::Pooler& pool) { return pool.m_FreeInstances.back()->name; }
};

TEST_F(PoolerTest, MakesItsCopiesUpFrontInactiveAndNamedAfterTheirTemplates) {
    const auto start = Templates({"Pickup Blue", "Pickup Blue B"});
    const auto upgrade = Templates({"Pickup Gold"});
    LogCapture log;
    game::Pooler pool(start, upgrade, 128, {0, 2});

    EXPECT_TRUE(log.Contains(LogLevel::Info, " pooler  original.Length: 2"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, " pooler  upgrade.Length: 1"));
    EXPECT_EQ(pool.typesO, 2);
    EXPECT_EQ(pool.typesU, 1);
    ASSERT_EQ(pool.freeCount(), 128u);
    // A set reduces the 128 names to the distinct ones, so the comparison below also rules out a
    // copy of the upgrade template.
    std::set<std::string> names;
    for (const Ref<GameObject>& ref : pool.m_FreeInstances) {
        ASSERT_TRUE(ref);
        EXPECT_FALSE(ref->activeSelf());
        EXPECT_EQ(ref->transform().parent(), nullptr);
        names.insert(ref->name);
    }
    // Each copy is of a start template drawn at random: with 128 draws both turn up.
    EXPECT_EQ(names, (std::set<std::string>{"Pickup Blue(Clone)", "Pickup Blue B(Clone)"}));
}

TEST_F(PoolerTest, ACopyHasTheTemplatesComponentsChildrenAndInnerReferences) {
    GameObject* blue = Template("Pickup Blue");
    // With a count of 1, Get hands out the copy made by the constructor, not one created on
    // demand.
    game::Pooler pool({blue}, {}, 1, {});
    GameObject* copy = pool.Get();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, blue);

    EXPECT_EQ(copy->layer, 8);
    ASSERT_NE(copy->GetComponent<game::Coin>(), nullptr);
    EXPECT_EQ(copy->GetComponent<game::Coin>()->value, 1);
    auto* collider = copy->GetComponent<platform::SphereCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_FLOAT_EQ(collider->radius(), 0.3f);

    ASSERT_EQ(copy->transform().children().size(), 2u);
    GameObject& sprinkle = copy->transform().children()[0]->gameObject();
    EXPECT_EQ(sprinkle.name, "Sprinkle");
    EXPECT_EQ(sprinkle.transform().localPosition(), platform::Vector3(0, 0.25f, 0));
    auto* renderer = sprinkle.GetComponent<platform::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->mesh, nullptr);
    const GameObject& original = blue->transform().children()[0]->gameObject();
    EXPECT_EQ(renderer->mesh, original.GetComponent<platform::MeshRenderer>()->mesh) << "the copy shares the mesh";
    // A child that is inactive in the template stays inactive, even though Get has activated the
    // copy's root.
    EXPECT_FALSE(copy->transform().children()[1]->gameObject().activeSelf());

    auto* link = copy->GetComponent<cwtest::TestSprinkleLink>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->label, "blue");
    // Copying the pointer as it stands would leave it on the template's own child, so changes made
    // through the copy would reach the template.
    EXPECT_EQ(link->sprinkle.get(), &sprinkle) << "a reference inside the template points inside the copy";
}

TEST_F(PoolerTest, FreeThenGetHandsBackTheSameObjectAtTheNewPlace) {
    game::Pooler pool({Template("Pickup Blue")}, {}, 4, {});
    GameObject* holder = scene->CreateObject("Collectibles");

    GameObject* first = pool.Get({1, 2, 3}, platform::QuaternionEuler(0, 90, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform().position(), platform::Vector3(1, 2, 3));
    EXPECT_EQ(pool.freeCount(), 3u);
    // Moves the object under another parent, as a user of the pool might, so that the check after
    // Free shows the pool detaches it.
    first->transform().SetParent(&holder->transform(), true);

    pool.Free(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_EQ(pool.freeCount(), 4u);

    GameObject* again = pool.Get({0, 0, 9}, platform::QuaternionIdentity());
    // The other three copies are still free, so getting this one back shows last in, first out
    // order.
    EXPECT_EQ(again, first) << "the freed sprinkle is on top";
    EXPECT_EQ(again->transform().position(), platform::Vector3(0, 0, 9));
}

TEST_F(PoolerTest, AShortageMakesNewCopiesAndAnEmptyPoolHandsOutNothing) {
    game::Pooler pool({Template("Pickup Blue")}, {}, 2, {});
    std::set<GameObject*> handedOut;
    // Two copies are ready and the third Get has to create one. Three distinct pointers show that
    // no copy was handed out twice.
    for (int i = 0; i < 3; ++i) handedOut.insert(pool.Get());
    EXPECT_EQ(handedOut.size(), 3u);
    EXPECT_EQ(handedOut.count(nullptr), 0u);
    EXPECT_EQ(pool.freeCount(), 0u);

    LogCapture log;
    // Without a start template the requested 128 copies can't be made. The warning is expected
    // once in total, across the constructor and the Get that returns null.
    game::Pooler none({}, {}, 128, {});
    EXPECT_EQ(none.freeCount(), 0u);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(log.CountContaining("no start template"), 1u);
}

TEST_F(PoolerTest, UpgradeSwapsTheBasicSprinkleOnTopForOneDrawnByWeight) {
    GameObject* gold = Template("Pickup Gold");
    struct Case {
        const char* name;
        std::vector<Ref<GameObject>> upgrade;
        std::vector<float> weights;
        std::size_t freeAfter;
        const char* topAfter;
        const char* line;
    };
    // The pool starts with 4 copies and the upgrade pops one, leaving 3. Weights {0, 3} can only
    // pick index 1, which brings the count back to 4. Weights that are all 0 pick nothing, so 3
    // remain. A null upgrade at the picked index is replaced by a copy of a start template, giving
    // 4 with a basic one on top. With no upgrade list nothing is added.
    const std::vector<Case> cases = {
        {"weighted", {gold, gold}, {0, 3}, 4, "Pickup Gold(Clone)", "Added coin N° 1"},
        {"all weights 0", {gold, gold}, {0, 0}, 3, "Pickup Blue(Clone)", nullptr},
        {"missing upgrade", {Ref<GameObject>(), gold}, {1, 0}, 4, "Pickup Blue(Clone)",
         "Coin N°0 not found, instantiating N°0 instead"},
        {"no upgrade list", {}, {}, 3, "Pickup Blue(Clone)", "m_Upgrade is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Pooler pool({Template("Pickup Blue")}, c.upgrade, 4, c.weights);
        // A Ref turns false once its object is destroyed, which a raw pointer could not show.
        const Ref<GameObject> top = pool.m_FreeInstances.back();
        LogCapture log;
        pool.UpgradeCoins();
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Pickup Blue(Clone)"));
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Pickup Blue, bent or not, found, popping and destroying it"));
        if (c.line) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, c.line));
        }
        // The line may appear once, and just in the weighted case; the replacement for a missing
        // upgrade must not be logged as an added coin.
        EXPECT_EQ(log.CountContaining("Added coin"), c.line && std::string(c.line).starts_with("Added") ? 1u : 0u);
        EXPECT_EQ(pool.freeCount(), c.freeAfter);
        EXPECT_EQ(TopName(pool), c.topAfter);
        backend.Step(*scene);
        EXPECT_FALSE(top) << "the basic sprinkle taken off the top is destroyed";
    }
}

TEST_F(PoolerTest, UpgradeKeepsAnUpgradedSprinkleOnTopAndAddsAnother) {
    game::Pooler pool({Template("Pickup Blue B")}, {Template("Pickup Gold")}, 2, {1});
    // One copy is popped and one added, so the count stays at 2.
    pool.UpgradeCoins();  // the bent basic one goes, a gold one comes
    ASSERT_EQ(pool.freeCount(), 2u);
    // Starts after the first upgrade, whose popping line would otherwise be counted below.
    LogCapture log;
    pool.UpgradeCoins();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Pickup Gold(Clone)"));
    EXPECT_EQ(log.CountContaining("popping and destroying"), 0u);
    // The gold copy on top is not popped, so this upgrade only adds: 2 + 1 = 3.
    EXPECT_EQ(pool.freeCount(), 3u);
    EXPECT_EQ(TopName(pool), "Pickup Gold(Clone)");
}

TEST_F(PoolerTest, ThePoolTakesItsFreeCopiesWithItButNotTheOnesInUse) {
    // Held by unique_ptr so the test can end the pool's life while the scene lives on.
    auto pool = std::make_unique<game::Pooler>(std::vector<Ref<GameObject>>{Template("Pickup Blue")},
                                               std::vector<Ref<GameObject>>{}, 3, std::vector<float>{});
    const Ref<GameObject> inUse = pool->Get();
    const Ref<GameObject> free = pool->m_FreeInstances.back();
    // Of the 3 copies, one is in use and two are free. Destroying the pool removes the free ones,
    // while the one handed out stays in the scene.
    pool.reset();
    backend.Step(*scene);
    EXPECT_FALSE(free);
    EXPECT_TRUE(inUse);
}

}  // namespace
