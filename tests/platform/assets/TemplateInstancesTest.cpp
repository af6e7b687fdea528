// Instances of a loaded template: each is its own tree holding its own references, however it
// is made, and a template released and asked for again reads what its file says now.
#include <gtest/gtest.h>

#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/ContentTestTypes.h"

using namespace platform;
using namespace contenttest;

namespace {

class TemplateInstances : public ContentFixture {
protected:
    TempDir dir{"instances"};
    Scene scene;
    HeadlessBackend backend;

    AssetCatalogue& Catalogue() {
        if (!m_Catalogue)
            m_Catalogue = scene.AddSystem(std::make_unique<AssetCatalogue>(scene, AssetIndex::Load(dir.path())));
        return *m_Catalogue;
    }
    GameObject* Instance(const std::string& key) {
        AsyncOperation op = Catalogue().InstantiateAsync(key);
        backend.Step(scene);
        EXPECT_TRUE(op.succeeded()) << op.error();
        return op.gameObject();
    }

private:
    AssetCatalogue* m_Catalogue = nullptr;
};

TEST_F(TemplateInstances, EachInstanceIsItsOwnTreeAndHoldsWhatItsTemplateNames) {
    dir.Write("assets.json", R"({ "assets": [ { "key": "Outer", "file": "outer.json" },
                                           { "key": "Inner", "file": "inner.json" },
                                           { "key": "Crate", "file": "crate.json" } ] })");
    dir.Write("inner.json", R"({"components":[{"type":"TestMover","speed":2,"self":"@"}]})");
    dir.Write("crate.json", R"({"name":"Crate"})");
    dir.Write("outer.json", R"({"components":[{"type":"TestMover","speed":5,"self":"@","target":"@Child",
                                  "crate":"Crate","weights":[1,2]}],
                                 "children":[{"name":"Child","active":false},{"name":"Nested","template":"Inner"}]})");
    const std::size_t baseline = Object::LiveCount();
    Ref<GameObject> a(Instance("Outer"));
    Ref<GameObject> b(Instance("Outer"));
    ASSERT_TRUE(a && b);

    for (GameObject* root : {a.get(), b.get()}) {
        SCOPED_TRACE(root == a.get() ? "first" : "second");
        EXPECT_EQ(root->name, "Outer");
        auto* mover = root->GetComponent<TestMover>();
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(mover->speed, 5);
        EXPECT_EQ(mover->awakeSpeed, 5);
        EXPECT_EQ(mover->weights, (std::vector<float>{1, 2}));
        // References inside the tree point into this instance, never at the template or the other one.
        EXPECT_EQ(mover->self.get(), root);
        Transform* child = root->transform().Find("Child");
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(mover->target.get(), &child->gameObject());
        EXPECT_FALSE(child->gameObject().activeSelf());
        EXPECT_TRUE(Catalogue().IsTemplateObject(mover->crate.get()));
        Transform* nested = root->transform().Find("Nested");
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(Catalogue().KeyOf(&nested->gameObject()), "Inner");
        auto* inner = nested->gameObject().GetComponent<TestMover>();
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->self.get(), &nested->gameObject());
        EXPECT_EQ(inner->awakeSpeed, 2);
    }
    // The template's own nested instance and field, then one of each per instance.
    EXPECT_EQ(Catalogue().RefCount("Outer"), 2);
    EXPECT_EQ(Catalogue().RefCount("Inner"), 3);
    EXPECT_EQ(Catalogue().RefCount("Crate"), 3);

    EXPECT_TRUE(Catalogue().ReleaseInstance(a.get()));
    EXPECT_EQ(Catalogue().RefCount("Outer"), 1);
    backend.Step(scene);  // the nested instance goes with its tree at the end of the frame
    EXPECT_EQ(Catalogue().RefCount("Inner"), 2);
    scene.Destroy(b.get());  // destroyed another way, it gives its references back all the same
    backend.Step(scene);
    for (const char* key : {"Outer", "Inner", "Crate"}) EXPECT_EQ(Catalogue().RefCount(key), 0) << key;
    EXPECT_EQ(Object::LiveCount(), baseline);
}

TEST_F(TemplateInstances, AReleasedTemplateAskedForAgainReadsItsFileAsItIsNow) {
    dir.Write("assets.json", R"({ "assets": [ { "key": "Sign", "file": "sign.json" } ] })");
    dir.Write("sign.json", R"({"tag":"old","components":[{"type":"TestMover","speed":1}]})");
    GameObject* first = Instance("Sign");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag, "old");
    Catalogue().ReleaseInstance(first);
    backend.Step(scene);
    EXPECT_EQ(Catalogue().RefCount("Sign"), 0);

    // Unchanged, it comes back as it was.
    GameObject* again = Instance("Sign");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tag, "old");
    Catalogue().ReleaseInstance(again);
    backend.Step(scene);

    dir.Write("sign.json", R"({"tag":"newer","components":[{"type":"TestMover","speed":3}]})");
    GameObject* changed = Instance("Sign");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->tag, "newer");
    EXPECT_EQ(changed->GetComponent<TestMover>()->speed, 3);

    // A file broken since is reported, not papered over with the old document.
    Catalogue().ReleaseInstance(changed);
    backend.Step(scene);
    dir.Write("sign.json", R"({"tag":)");
    AsyncOperation broken = Catalogue().InstantiateAsync("Sign");
    backend.Step(scene);
    EXPECT_FALSE(broken.succeeded());
}

}  // namespace
