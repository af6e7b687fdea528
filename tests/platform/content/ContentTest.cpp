#include <gtest/gtest.h>

#include <sstream>

#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "platform/content/ContentTestTypes.h"

// The shipped content holds the game's catalogue too, so its check needs the game's types.
#include "flow/GameTypes.h"

using namespace platform;
using namespace contenttest;

namespace {

class ContentTemplates : public ContentFixture {};

bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-4f; }

TEST_F(ContentTemplates, InstantiatingSetsEveryFieldBeforeAwakeAndResolvesReferences) {
    Scene scene;
    HeadlessBackend backend;
    auto& catalogue = AssetCatalogue::For(scene);
    const Quaternion rot = QuaternionEuler(0, 45, 0);
    AsyncOperation op = catalogue.InstantiateAsync("Mover", Vector3(10, 0, 20), rot);
    backend.Step(scene);
    ASSERT_TRUE(op.succeeded()) << op.error();

    GameObject* root = op.gameObject();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Mover");  // the key names the instance: the game looks pickups up by it
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(root->layer, 8);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(Near(root->transform().position(), Vector3(10, 0, 20)));

    auto* m = root->GetComponent<TestMover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->awakeSpeed, 2.5f);
    EXPECT_EQ(m->lanes, 4);
    EXPECT_TRUE(m->jump);
    EXPECT_EQ(m->label, "donut");
    EXPECT_EQ(m->size, Vector2(3, 4));
    EXPECT_EQ(m->offset, Vector3(0, 1, 2));
    EXPECT_TRUE(Near(m->turn * kVectorForward, QuaternionEuler(0, 90, 0) * kVectorForward));
    EXPECT_EQ(m->tint, (Color{1, 128.0f / 255.0f, 0, 1}));
    EXPECT_EQ(m->glaze, (Color{0.5f, 0.25f, 1, 0.5f}));
    EXPECT_EQ(m->flavour, Flavour::Glazed);
    EXPECT_EQ(m->weights, (std::vector<float>{0.5f, 1.5f}));
    ASSERT_EQ(m->properties.size(), 2u);
    EXPECT_EQ(m->properties[1].name, "speed");
    EXPECT_FLOAT_EQ(m->properties[1].upgradeValue, 5);
    EXPECT_EQ(m->properties[1].levels, (std::vector<int>{1, 2}));
    EXPECT_FALSE(m->description.has_value());

    // Paths inside the template, with and without a component type.
    Transform* wheel = root->transform().Find("Body/Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_FALSE(wheel->gameObject().activeSelf());
    EXPECT_EQ(m->target.get(), &wheel->gameObject());
    EXPECT_EQ(m->self.get(), root);
    auto* inner = root->transform().Find("Body")->gameObject().GetComponent<TestMover>();
    EXPECT_EQ(m->buddy.get(), inner);
    EXPECT_EQ(inner->description, std::optional<std::string>("inner"));

    // Asset keys: a template (its inactive catalogue object), a key kept for later, a clip.
    ASSERT_TRUE(m->crate);
    EXPECT_EQ(m->crate->name, "Crate");
    EXPECT_FALSE(m->crate->activeSelf());
    EXPECT_TRUE(catalogue.IsTemplateObject(m->crate.get()));
    EXPECT_EQ(m->next.key, "Crate");
    ASSERT_TRUE(m->jingle);
    EXPECT_GT(m->jingle->sampleCount(), 0u);
}

TEST_F(ContentTemplates, NestedTemplatesAndDataAssetsResolveByKey) {
    Scene scene;
    HeadlessBackend backend;
    auto& catalogue = AssetCatalogue::For(scene);
    AsyncOperation nest = catalogue.InstantiateAsync("Nest");
    AsyncOperation shelf = catalogue.LoadAssetAsync("Shelf");
    backend.Step(scene);
    ASSERT_TRUE(nest.succeeded()) << nest.error();
    Transform* inner = nest.gameObject()->transform().Find("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->gameObject().layer, 9);  // the crate's own content
    EXPECT_EQ(inner->localPosition, Vector3(0, 0, 5));
    EXPECT_EQ(inner->gameObject().GetComponent<TestMover>()->label, "crate");

    ASSERT_TRUE(shelf.succeeded()) << shelf.error();
    auto* data = shelf.Result<TestShelf>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->title, "Pantry");
    ASSERT_EQ(data->prefabs.size(), 2u);
    EXPECT_EQ(data->prefabs[0]->name, "Crate");
    EXPECT_EQ(data->prefabs[1]->name, "Mover");
    ASSERT_EQ(data->movers.size(), 1u);
    EXPECT_EQ(data->movers[0]->label, "donut");
    ASSERT_EQ(data->refs.size(), 2u);
    EXPECT_EQ(data->refs[0].key, "Nest");
    EXPECT_TRUE(data->refs[1].empty());
}

TEST_F(ContentTemplates, NamedHandlersCanBeInvokedByName) {
    Scene scene;
    auto* go = scene.CreateObject("Handlers");
    auto* m = go->AddComponent<TestMover>();
    EXPECT_TRUE(TypeRegistry::Invoke(*m, "Poke"));
    EXPECT_TRUE(TypeRegistry::Invoke(*m, "LoadScene", std::string("shop")));
    LogCapture log;
    EXPECT_FALSE(TypeRegistry::Invoke(*m, "LoadScene", 3));
    EXPECT_FALSE(TypeRegistry::Invoke(*m, "Fly"));
    EXPECT_EQ(m->pokes, 1);
    EXPECT_EQ(m->scenesAsked, (std::vector<std::string>{"shop"}));
    EXPECT_EQ(log.CountContaining("Fly"), 1u);
}

// --- validation --------------------------------------------------------------------------------

class ContentValidation : public ContentFixture {
protected:
    // One template in a folder of its own (beside the good fixture's Crate, for keys).
    std::vector<ContentError> CheckTemplate(const std::string& text) {
        TempDir dir("validation");
        dir.Write("assets.json", R"({ "assets": [
            { "key": "Broken", "file": "broken.json" },
            { "key": "Crate", "file": "crate.json" } ] })");
        dir.Write("crate.json", R"({ "components": [ { "type": "TestMover" } ] })");
        dir.Write("broken.json", text);
        return Content::Check(dir.path()).errors;
    }
};

TEST_F(ContentValidation, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* content;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {R"({"components":[{"type":"BoxCollider"},{"type":"TestMover"},{"type":"TestMover","speed":"fast"}]})",
         "components[2].speed", "expected number"},
        {R"({"components":[{"type":"TestMover","lanes":2.5}]})", "components[0].lanes", "expected integer"},
        {R"({"components":[{"type":"TestMover","jump":1}]})", "components[0].jump", "expected boolean"},
        {R"({"components":[{"type":"TestMover","offset":[1,2]}]})", "components[0].offset", "expected [x, y, z]"},
        {R"({"components":[{"type":"TestMover","tint":"#GG0000"}]})", "components[0].tint",
         "expected colour [r, g, b, a] or \"#RRGGBB\""},
        {R"({"components":[{"type":"TestMover","flavour":"Chocolate"}]})", "components[0].flavour",
         "expected a value of Flavour (Plain, Sprinkled, Glazed)"},
        {R"({"components":[{"type":"TestMover","properties":[{"name":"a","baseValue":"x"}]}]})",
         "components[0].properties[0].baseValue", "expected number"},
        {R"({"components":[{"type":"TestMover","properties":[{"nmae":"a"}]}]})", "components[0].properties[0].nmae",
         "unknown field of TestProperty"},
        {R"({"components":[{"type":"TestMover","sped":3}]})", "components[0].sped", "unknown field of TestMover"},
        {R"({"components":[{"type":"Jetpack"}]})", "components[0].type", "unknown component \"Jetpack\""},
        {R"({"children":[{"name":"A","components":[{"type":"TestMover","target":"@A/Missing"}]}]})",
         "children[0].components[0].target", "dangling reference \"@A/Missing\""},
        {R"({"components":[{"type":"TestMover","buddy":"@:BoxCollider"}]})", "components[0].buddy",
         "dangling reference \"@:BoxCollider\": the object has no BoxCollider"},
        {R"({"components":[{"type":"TestMover","next":"Nowhere"}]})", "components[0].next",
         "unknown asset key \"Nowhere\""},
        {R"({"components":[{"type":"TestMover","next":"../secrets"}]})", "components[0].next",
         "refused key \"../secrets\": it would leave the content folder"},
        {R"({"components":[{"type":"TestMover","crate":"/etc/passwd"}]})", "components[0].crate",
         "refused key \"/etc/passwd\": it would leave the content folder"},
        {R"({"layer":40})", "layer", "expected an integer from 0 to 31"},
        {R"({"colour":"red"})", "colour", "unknown field"},
        {R"({"components":[{"type":"Button","onClick":[{"target":"@","handler":"Launch"}]}]})",
         "components[0].onClick[0].handler", "no handler \"Launch\" on \"@\""},
    };
    for (const Case& c : cases) {
        const auto errors = CheckTemplate(c.content);
        ASSERT_EQ(errors.size(), 1u) << c.content << "\n" << (errors.empty() ? "" : errors[0].ToString());
        EXPECT_TRUE(errors[0].file.ends_with("/broken.json")) << errors[0].file;
        EXPECT_EQ(errors[0].field, c.field) << c.content;
        EXPECT_EQ(errors[0].message, c.message) << c.content;
    }
}

TEST_F(ContentValidation, EveryErrorOfAFileIsReportedAndTheTextReadsFileThenField) {
    const auto errors = CheckTemplate(R"({"components":[{"type":"TestMover","speed":"x","lanes":"y"}]})");
    ASSERT_EQ(errors.size(), 2u);
    const std::string text = errors[1].ToString();  // fields are read in name order
    EXPECT_TRUE(text.ends_with("/broken.json: components[0].speed: expected number")) << text;
    EXPECT_EQ(CheckTemplate("{ not json").at(0).message.rfind("not valid JSON", 0), 0u);
}

TEST_F(ContentValidation, ABadAssetIsSkippedAndLoggedAndNothingOfItIsLeft) {
    TempDir dir("skip");
    dir.Write("assets.json", R"({ "assets": [ { "key": "Broken", "file": "broken.json" },
                                              { "key": "Fine", "file": "fine.json" } ] })");
    dir.Write("broken.json", R"({"children":[{"name":"A"}],"components":[{"type":"TestMover","speed":"fast"}]})");
    dir.Write("fine.json", R"({"components":[{"type":"TestMover","speed":4}]})");
    Content::SetRoot(dir.path());
    Scene scene;
    HeadlessBackend backend;
    LogCapture log;
    const std::size_t before = scene.objectCount();
    auto& catalogue = AssetCatalogue::For(scene);
    AsyncOperation bad = catalogue.InstantiateAsync("Broken");
    AsyncOperation bad2 = catalogue.InstantiateAsync("Broken");
    AsyncOperation good = catalogue.InstantiateAsync("Fine");
    backend.Step(scene, 2);
    EXPECT_EQ(bad.status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(bad2.status(), AsyncOperationStatus::Failed);
    EXPECT_NE(bad.error().find("broken.json: components[0].speed: expected number"), std::string::npos) << bad.error();
    // Logged once per asset, not once per request.
    EXPECT_EQ(log.CountContaining("broken.json: components[0].speed: expected number"), 1u);
    ASSERT_TRUE(good.succeeded());
    EXPECT_EQ(catalogue.RefCount("Broken"), 0);
    // Only the good instance and its template remain.
    EXPECT_EQ(scene.objectCount(), before + 2);
}

TEST_F(ContentValidation, PathsThatLeaveTheContentFolderAreRefused) {
    for (const char* key : {"../secret", "/etc/passwd", "a/../../b", "..", "C:/x", "a\\b", "~/x", ""})
        EXPECT_FALSE(Content::IsSafeKey(key)) << key;
    for (const char* key : {"Donut", "Icing RadGreen", "audio/jump", "a..b"}) EXPECT_TRUE(Content::IsSafeKey(key)) << key;

    TempDir outside("outside");
    outside.Write("secret.json", R"({"components":[]})");
    TempDir dir("symlink");
    dir.Write("assets.json", R"({ "assets": [
        { "key": "Linked", "file": "linked.json" },
        { "key": "Up", "file": "../secret.json" },
        { "key": "Abs", "file": "/etc/hostname" },
        { "key": "../Escape", "file": "fine.json" } ],
      "include": ["../other.json"] })");
    dir.Write("fine.json", "{}");
    std::filesystem::create_symlink(outside.path() / "secret.json", dir.path() / "linked.json");
    const auto report = Content::Check(dir.path());
    ASSERT_EQ(report.errors.size(), 5u);
    EXPECT_EQ(report.errors[0].field, "assets[0].file");
    EXPECT_NE(report.errors[0].message.find("leads outside the content folder"), std::string::npos);
    EXPECT_EQ(report.errors[1].field, "assets[1].file");
    EXPECT_EQ(report.errors[2].field, "assets[2].file");
    EXPECT_EQ(report.errors[3].field, "assets[3].key");
    EXPECT_EQ(report.errors[4].field, "include[0]");
    EXPECT_EQ(report.assets, 0u);

    // Requests by key are refused before anything is read.
    Scene scene;
    HeadlessBackend backend;
    LogCapture log;
    AsyncOperation op = AssetCatalogue::For(scene).LoadAssetAsync("../../etc/passwd");
    backend.Step(scene);
    EXPECT_EQ(op.status(), AsyncOperationStatus::Failed);
    EXPECT_NE(op.error().find("refused key"), std::string::npos);
}

// --- the check ---------------------------------------------------------------------------------

class ContentCheck : public ContentFixture {};

TEST_F(ContentCheck, ShippedContentIsClean) {
    game::RegisterGameTypes();
    std::ostringstream out;
    EXPECT_EQ(Content::PrintCheck(CW_SOURCE_CONTENT_DIR, out), 0) << out.str();
    EXPECT_NE(out.str().find("no errors"), std::string::npos);
}

TEST_F(ContentCheck, ACopyWithOneBrokenFieldFailsNamingIt) {
    game::RegisterGameTypes();
    TempDir copy("copy");
    std::filesystem::copy(CW_SOURCE_CONTENT_DIR, copy.path() / "content", std::filesystem::copy_options::recursive);
    const auto lamp = copy.path() / "content" / "samples" / "sample_lamp.json";
    std::ifstream in(lamp);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find("\"volume\": 0.6");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 13, "\"volume\": \"loud\"");
    std::ofstream(lamp, std::ios::trunc) << text;

    std::ostringstream out;
    EXPECT_EQ(Content::PrintCheck(copy.path() / "content", out), 1);
    EXPECT_NE(out.str().find("content/samples/sample_lamp.json: components[2].volume: expected number"), std::string::npos)
        << out.str();
    // The scene that nests the lamp fails with it, naming the nested key.
    EXPECT_NE(out.str().find("content/scenes/test_scene.json: objects[1].template"), std::string::npos) << out.str();
    EXPECT_EQ(Content::PrintCheck(copy.path() / "missing", out), 2);
}

TEST_F(ContentCheck, ReportCountsAssetsLabelsAndComponents) {
    const ContentCheckReport r = Content::Check(FixtureDir());
    for (const auto& e : r.errors) ADD_FAILURE() << e.ToString();
    EXPECT_EQ(r.assets, 5u);
    EXPECT_EQ(r.assetsLoaded, 5u);
    EXPECT_EQ(r.scenes, 3u);
    EXPECT_EQ(r.scenesLoaded, 3u);
    EXPECT_EQ(r.perLabel.at("movers"), 2);
    EXPECT_EQ(r.perLabel.at("shelves"), 1);
    EXPECT_EQ(r.perAssetType.at("template"), 3);
    EXPECT_EQ(r.perAssetType.at("audioClip"), 1);
    EXPECT_GE(r.perComponentType.at("TestMover"), 4);
    EXPECT_EQ(r.perComponentType.at("Button"), 1);
}

}  // namespace
