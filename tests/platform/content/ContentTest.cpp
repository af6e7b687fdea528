/*
 * Builds game objects and data assets from JSON content and checks both the results and the
 * errors. The template tests ask the scene's AssetCatalogue for a key, step the backend once so
 * the request completes, and inspect the objects. The validation tests write small content folders
 * into a TempDir, run Content::Check over them and compare file, field and message of each error.
 * The last group runs the same check over the shipped content, a damaged copy of it and the
 * fixture. Content::SetRoot decides which folder the catalogue reads, so tests with a folder of
 * their own set it before they make requests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/assets/Assets.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/ContentTestTypes.h"
#include "platform/content/JsonRead.h"
#include "platform/content/Reflection.h"

// The shipped content holds the game's catalogue too, so its check needs the game's types.
#include "flow/GameTypes.h"

using namespace platform;
using namespace contenttest;

namespace {

class ContentTemplates : public ContentFixture {};

// For positions and directions that went through rotations and so carry rounding. Values taken
// straight from the JSON are compared exactly instead.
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
    // awakeSpeed holds the speed as it was when the component woke, and -1 if it has not woken.
    // Finding 2.5 here means the fields were filled in before Awake ran.
    EXPECT_FLOAT_EQ(m->awakeSpeed, 2.5f);
    EXPECT_EQ(m->lanes, 4);
    EXPECT_TRUE(m->jump);
    EXPECT_EQ(m->label, "donut");
    EXPECT_EQ(m->size, Vector2(3, 4));
    EXPECT_EQ(m->offset, Vector3(0, 1, 2));
    // Compared by what the rotation does to a vector, because q and -q are the same rotation with
    // different components.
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
    // The wheel is switched off, yet both Find and the reference in target must still reach it.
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
    // The reference leads to the catalogue's own object, not to an instance. It stays inactive, so
    // code holding it has to instantiate it to get a live crate.
    EXPECT_TRUE(catalogue.IsTemplateObject(m->crate.get()));
    EXPECT_EQ(m->next.key, "Crate");
    ASSERT_TRUE(m->jingle);
    EXPECT_GT(m->jingle->sampleCount(), 0u);
}

TEST_F(ContentTemplates, NestedTemplatesAndDataAssetsResolveByKey) {
    Scene scene;
    HeadlessBackend backend;
    auto& catalogue = AssetCatalogue::For(scene);
    // Both requests are queued before the single step, which has to finish the two of them and
    // whatever they pull in by key.
    AsyncOperation nest = catalogue.InstantiateAsync("Nest");
    AsyncOperation shelf = catalogue.LoadAssetAsync("Shelf");
    backend.Step(scene);
    ASSERT_TRUE(nest.succeeded()) << nest.error();
    Transform* inner = nest.gameObject()->transform().Find("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->gameObject().layer, 9);  // the crate's own content
    // Layer and label come from the crate's file, but the placement comes from the object in Nest
    // that names the crate.
    EXPECT_EQ(inner->localPosition(), Vector3(0, 0, 5));
    EXPECT_EQ(inner->gameObject().GetComponent<TestMover>()->label, "crate");

    ASSERT_TRUE(shelf.succeeded()) << shelf.error();
    auto* data = shelf.Result<TestShelf>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->title, "Pantry");
    ASSERT_EQ(data->prefabs.size(), 2u);
    EXPECT_EQ(data->prefabs[0]->name, "Crate");
    EXPECT_EQ(data->prefabs[1]->name, "Mover");
    ASSERT_EQ(data->movers.size(), 1u);
    // A component reference to another asset resolves to the component on that asset's template,
    // hence Mover's own label.
    EXPECT_EQ(data->movers[0]->label, "donut");
    ASSERT_EQ(data->refs.size(), 2u);
    EXPECT_EQ(data->refs[0].key, "Nest");
    // An empty key keeps its slot in the list instead of being dropped or refused, so indexes
    // still match the file.
    EXPECT_TRUE(data->refs[1].empty());
}

// Each level one step along its parent's x axis and a quarter turn about y; one level in the middle
// switched off.
TEST_F(ContentTemplates, DeepAndWideTreesBuildWithTheirPlacementAndFlags) {
    constexpr std::size_t kDeep = ContentBuilder::kMaxObjectDepth;
    constexpr std::size_t kWide = 3000;
    constexpr std::size_t kOff = 64;
    std::string deep;  // from the innermost object out
    // Wraps the text from the inside: the first pass makes the leaf, and each later one puts the
    // previous text into its children. The root added afterwards is level 0, so the tree has
    // exactly kMaxObjectDepth levels, the most that is accepted. Stopping at 1 also keeps the
    // unsigned counter from wrapping.
    for (std::size_t level = kDeep - 1; level >= 1; --level) {
        const std::string active = level == kOff ? R"("active":false,)" : "";
        const std::string children = deep.empty() ? "" : R"(,"children":[)" + deep + "]";
        deep = R"({"name":"L)" + std::to_string(level) + R"(",)" + active +
               R"("position":[1,0,0],"rotation":[0,90,0],"components":[{"type":"TestMover","speed":2}])" + children +
               "}";
    }
    deep = R"({"children":[)" + deep + "]}";
    std::string wide = R"({"children":[)";
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on long literal + string chains.
    for (std::size_t i = 0; i < kWide; ++i) {
        if (i) wide += ",";
        wide.append(R"({"name":"C)").append(std::to_string(i)).append(R"(","position":[)");
        wide.append(std::to_string(i)).append(R"(,0,0])").append(i == 7 ? R"(,"active":false)" : "").append("}");
    }
    wide += "]}";
    TempDir dir("trees");
    dir.Write("assets.json", R"({ "assets": [ { "key": "Deep", "file": "deep.json" },
                                              { "key": "Wide", "file": "wide.json" } ] })");
    dir.Write("deep.json", deep);
    dir.Write("wide.json", wide);
    // Has to come before the catalogue is asked for these keys, and dir has to outlive the
    // loading, as the files live in it.
    Content::SetRoot(dir.path());

    Scene scene;
    HeadlessBackend backend;
    auto& catalogue = AssetCatalogue::For(scene);
    const Vector3 at(5, 0, 0);
    const Quaternion turn = QuaternionEuler(0, 30, 0);
    AsyncOperation deepOp = catalogue.InstantiateAsync("Deep", at, turn);
    AsyncOperation wideOp = catalogue.InstantiateAsync("Wide", at, turn);
    backend.Step(scene);
    ASSERT_TRUE(deepOp.succeeded()) << deepOp.error();
    ASSERT_TRUE(wideOp.succeeded()) << wideOp.error();

    // Walk down the chain, working out each world placement independently of the engine.
    Matrix4 world = glm::translate(Matrix4(1), at) * glm::mat4_cast(turn);
    Transform* t = &deepOp.gameObject()->transform();
    for (std::size_t level = 1; level < kDeep; ++level) {
        ASSERT_EQ(t->childCount(), 1u) << level;
        t = t->GetChild(0);
        // The parent's placement stands on the left, then the step, then the turn, so the step
        // runs along the parent's axis. Four quarter turns close a square: level 4 is back at the
        // root's position and level 5 on top of level 1. The coordinates stay small however deep
        // the chain goes, which keeps the fixed tolerance usable.
        world = world * glm::translate(Matrix4(1), Vector3(1, 0, 0)) * glm::mat4_cast(QuaternionEuler(0, 90, 0));
        // Column 3 of a glm matrix holds the translation.
        ASSERT_TRUE(Near(t->position(), Vector3(world[3]))) << level;
        EXPECT_EQ(t->gameObject().activeSelf(), level != kOff) << level;
        // Level 64 alone has its own flag off, but 64 and everything below it is inactive in the
        // hierarchy. Components there keep awakeSpeed at -1.
        EXPECT_EQ(t->gameObject().activeInHierarchy(), level < kOff) << level;
        // Components woke only where the object is active.
        EXPECT_EQ(t->gameObject().GetComponent<TestMover>()->awakeSpeed, level < kOff ? 2.0f : -1.0f) << level;
    }
    EXPECT_EQ(t->childCount(), 0u);

    Transform& w = wideOp.gameObject()->transform();
    ASSERT_EQ(w.childCount(), kWide);
    // The first child, the one switched off and the last: enough to show that order, flags and
    // positions survive in a wide list.
    for (std::size_t i : {std::size_t(0), std::size_t(7), kWide - 1}) {
        const Transform* c = w.GetChild(i);
        EXPECT_EQ(c->gameObject().name, "C" + std::to_string(i));
        EXPECT_TRUE(Near(c->position(), at + turn * Vector3(static_cast<float>(i), 0, 0))) << i;
        EXPECT_EQ(c->gameObject().activeInHierarchy(), i != 7) << i;
    }
}

TEST_F(ContentTemplates, NamedHandlersCanBeInvokedByName) {
    Scene scene;
    auto* go = scene.CreateObject("Handlers");
    auto* m = go->AddComponent<TestMover>();
    EXPECT_TRUE(TypeRegistry::Invoke(*m, "Poke"));
    EXPECT_TRUE(TypeRegistry::Invoke(*m, "LoadScene", std::string("shop")));
    LogCapture log;
    // The handler exists but takes a string. A wrong argument type makes Invoke return false
    // without calling it, so scenesAsked holds just the one name.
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
        // The folder lives until the return, after the check has read it. Crate is there so that a
        // template may name a valid key; it has no faults itself, so each error returned stems
        // from the text under test.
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
    // Component indexes count all components, not those of one type, hence components[2] in the
    // first row. The large whole numbers are picked from around the integer limits: 4294967297 is
    // 2^32 + 1 and would wrap to 1 in a 32-bit field, 18446744073709551615 is 2^64 - 1 and would
    // wrap to -1. 1e39 is beyond the float maximum of about 3.4e38. A plain @ is the template's
    // root, @A/Missing a path below it, and @:BoxCollider a component on it.
    const Case cases[] = {
        {R"({"components":[{"type":"BoxCollider"},{"type":"TestMover"},{"type":"TestMover","speed":"fast"}]})",
         "components[2].speed", "expected a number, found a string"},
        {R"({"components":[{"type":"TestMover","lanes":2.5}]})", "components[0].lanes", "expected a whole number, found 2.5"},
        {R"({"components":[{"type":"TestMover","jump":1}]})", "components[0].jump", "expected true or false, found a number"},
        {R"({"components":[{"type":"TestMover","offset":[1,2]}]})", "components[0].offset",
         "expected [x, y, z], found an array of 2 values"},
        {R"({"components":[{"type":"TestMover","tint":"#GG0000"}]})", "components[0].tint",
         "expected a colour [r, g, b, a] or \"#RRGGBB\", found \"#GG0000\""},
        {R"({"components":[{"type":"TestMover","flavour":"Chocolate"}]})", "components[0].flavour",
         "expected a value of Flavour (Plain, Sprinkled, Glazed), found \"Chocolate\""},
        {R"({"components":[{"type":"TestMover","properties":[{"name":"a","baseValue":"x"}]}]})",
         "components[0].properties[0].baseValue", "expected a number, found a string"},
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
        {R"({"layer":40})", "layer", "expected a whole number from 0 to 31, found 40"},
        // Numbers beyond what the field can hold are refused, not turned into infinity or wrapped.
        {R"({"components":[{"type":"TestMover","speed":1e39}]})", "components[0].speed",
         "expected a number within float range, found 1e+39"},
        {R"({"components":[{"type":"Camera","fieldOfView":-1e39}]})", "components[0].fieldOfView",
         "expected a number within float range, found -1e+39"},
        {R"({"components":[{"type":"TestMover","weights":[1,1e39]}]})", "components[0].weights[1]",
         "expected a number within float range, found 1e+39"},
        {R"({"components":[{"type":"TestMover","offset":[0,1e39,0]}]})", "components[0].offset",
         "expected [x, y, z] within float range, found 1e+39 at [1]"},
        {R"({"position":[1e39,0,0]})", "position", "expected [x, y, z] within float range, found 1e+39 at [0]"},
        {R"({"components":[{"type":"TestMover","lanes":18446744073709551615}]})", "components[0].lanes",
         "expected a whole number from -2147483648 to 2147483647, found 18446744073709551615"},
        {R"({"components":[{"type":"TestMover","lanes":-2147483649}]})", "components[0].lanes",
         "expected a whole number from -2147483648 to 2147483647, found -2147483649"},
        {R"({"components":[{"type":"TestMover","properties":[{"levels":[1,4294967297]}]}]})",
         "components[0].properties[0].levels[1]",
         "expected a whole number from -2147483648 to 2147483647, found 4294967297"},
        {R"({"layer":18446744073709551615})", "layer", "expected a whole number from 0 to 31, found 18446744073709551615"},
        {R"({"colour":"red"})", "colour", "unknown field"},
        {R"({"components":[{"type":"Button","onClick":[{"target":"@","handler":"Launch"}]}]})",
         "components[0].onClick[0].handler", "no handler \"Launch\" on \"@\""},
    };
    for (const Case& c : cases) {
        const auto errors = CheckTemplate(c.content);
        // Exactly one: a bad value must not set off follow-up errors. ASSERT also protects
        // errors[0] below, which would be out of range on an empty list.
        ASSERT_EQ(errors.size(), 1u) << c.content << "\n" << (errors.empty() ? "" : errors[0].ToString());
        EXPECT_TRUE(errors[0].file.ends_with("/broken.json")) << errors[0].file;
        EXPECT_EQ(errors[0].field, c.field) << c.content;
        EXPECT_EQ(errors[0].message, c.message) << c.content;
    }
}

TEST_F(ContentValidation, EveryErrorOfAFileIsReportedAndTheTextReadsFileThenField) {
    const auto errors = CheckTemplate(R"({"components":[{"type":"TestMover","speed":"x","lanes":"y"}]})");
    ASSERT_EQ(errors.size(), 2u);
    // That puts lanes at index 0 and speed at index 1, though the JSON has them the other way
    // round.
    const std::string text = errors[1].ToString();  // fields are read in name order
    EXPECT_TRUE(text.ends_with("/broken.json: field \"components[0].speed\": expected a number, found a string")) << text;
    EXPECT_EQ(CheckTemplate("{ not json").at(0).message.rfind("not valid JSON", 0), 0u);
}

// A chain of objects, each the only child of the one before: `levels` objects in all.
std::string ChainOfChildren(std::size_t levels, const std::string& leaf = R"({"name":"Leaf"})") {
    std::string text;
    // Opens levels - 1 objects, places the leaf, then closes as many. With levels = 3 that is L1,
    // L2, leaf; with 1 it is the leaf alone. Loops instead of recursion let it build chains of
    // 30000 without using up the stack.
    for (std::size_t i = 1; i < levels; ++i) text += R"({"name":"L)" + std::to_string(i) + R"(","children":[)";
    text += leaf;
    for (std::size_t i = 1; i < levels; ++i) text += "]}";
    return text;
}

// The field of the innermost object of such a chain: "children[0]" `levels` times.
std::string ChainField(std::size_t levels) {
    std::string field;
    // The dot goes between parts, not in front, so 2 gives children[0].children[0]. A chain of n
    // objects has its innermost one at n - 1 steps, as the root adds no part.
    for (std::size_t i = 0; i < levels; ++i) field += (i ? ".children[0]" : "children[0]");
    return field;
}

TEST_F(ContentValidation, NestingTooDeepIsAnErrorNamingTheFieldNotACrash) {
    std::string deepInline = R"({"components":[{"type":"TestMover","jingle":{"layers":[)";
    // Depth inside a field's value rather than in the object tree: an inline recipe has to hit the
    // same nesting limit as the template around it.
    for (int i = 0; i < 100000; ++i) deepInline += R"({"a":)";
    deepInline += "1" + std::string(100000, '}') + "]}}]}";
    struct Case {
        std::string content;
        const char* fieldStart;
        std::string message;
    };
    // Each object in a chain costs two levels of JSON nesting, itself and its children array.
    // 30000 objects thus go far past 512, while 129 objects need 129 + 128 = 257 and get through
    // the parser, to be stopped by the limit on objects instead. Just the start of the field is
    // compared because long paths are shortened.
    const Case cases[] = {
        {ChainOfChildren(30000), "children[0].children[0].children[0]", "expected at most 512 levels of nesting, found more"},
        {deepInline, "components[0].jingle.layers[0].a.a.a", "expected at most 512 levels of nesting, found more"},
        // One level past the object limit, well inside the nesting the parser allows.
        {ChainOfChildren(ContentBuilder::kMaxObjectDepth + 1), "children[0].children[0]",
         "expected objects nested at most 128 levels deep, found more"},
    };
    for (const Case& c : cases) {
        const auto errors = CheckTemplate(c.content);
        ASSERT_EQ(errors.size(), 1u) << c.fieldStart << "\n" << (errors.empty() ? "" : errors[0].ToString());
        EXPECT_TRUE(errors[0].file.ends_with("/broken.json")) << errors[0].file;
        EXPECT_TRUE(errors[0].field.starts_with(c.fieldStart)) << errors[0].field;
        EXPECT_LE(errors[0].field.size(), 130u) << "long paths are shortened";
        EXPECT_EQ(errors[0].message, c.message);
    }
    // The other side of the boundary: 128 levels are still accepted, one more is not.
    EXPECT_TRUE(CheckTemplate(ChainOfChildren(ContentBuilder::kMaxObjectDepth)).empty());
}

TEST_F(ContentValidation, TemplatesThatBuildEachOtherAreCutOffAndCountTheirParentsDepth) {
    TempDir dir("chains");
    std::string list = R"({ "assets": [ { "key": "Outer", "file": "outer.json" }, { "key": "Deep", "file": "deep.json" })";
    // A chain of templates, each nothing but the next one.
    constexpr int kChain = 40;
    // Building T0 needs T1, which needs T2, and so on. T0 to T15 make 16 builds under way at once,
    // so T15's request for T16 is the one refused with the limit. The templates above it then fail
    // because their nested one did, which is the message expected for t0.json.
    for (int i = 0; i < kChain; ++i) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on literal + string chains.
        list.append(R"(, { "key": "T)").append(std::to_string(i)).append(R"(", "file": "t)");
        list.append(std::to_string(i)).append(R"(.json" })");
        std::string file = "t";
        file.append(std::to_string(i)).append(".json");
        std::string body = R"({"name":"End"})";
        if (i + 1 < kChain) body = std::string(R"({"template":"T)").append(std::to_string(i + 1)).append(R"("})");
        dir.Write(file, body);
    }
    // Templates that are each a deep tree nesting the next at the bottom: every first load builds
    // the next one from its top while the one before is still under construction.
    for (int i = 0; i < 4; ++i) {
        // Each file is 100 objects deep with the next template as its leaf. D0 and D1 together
        // reach 200 levels; adding D2 would make 300, over the 256 allowed in all. The refusal
        // therefore lands in d1.json, at the innermost of its 100 objects, 99 children down. Few
        // builds are open at that point, so the limit of 16 plays no part.
        list += R"(, { "key": "D)" + std::to_string(i) + R"(", "file": "d)" + std::to_string(i) + R"(.json" })";
        dir.Write("d" + std::to_string(i) + ".json",
                  ChainOfChildren(100, R"({"template":"D)" + std::to_string(i + 1) + R"("})"));
    }
    list += R"(, { "key": "D4", "file": "d4.json" })";
    dir.Write("d4.json", R"({"name":"End"})");
    dir.Write("assets.json", list + "] }");
    // Fine alone, one level too deep two levels down in another template.
    dir.Write("deep.json", ChainOfChildren(ContentBuilder::kMaxObjectDepth - 1));
    // The root and its child take two levels, and Deep brings 127 of its own: 129, against the
    // limit of 128.
    dir.Write("outer.json", R"({"children":[{"children":[{"template":"Deep"}]}]})");

    const auto errors = Content::Check(dir.path()).errors;
    const auto has = [&](const std::string& file, const std::string& field, const std::string& start) {
        return std::any_of(errors.begin(), errors.end(), [&](const ContentError& e) {
            // The expected field goes through ShortenField too, since errors carry the shortened
            // path. The message is matched by its start, leaving its ending open.
            return e.file.ends_with(file) && e.field == ShortenField(field) && e.message.starts_with(start);
        });
    };
    std::string all;
    for (const auto& e : errors) all += e.ToString() + "\n";
    SCOPED_TRACE(all);
    EXPECT_TRUE(has("/outer.json", "children[0].children[0].template", "the template \"Deep\" could not be built"));
    EXPECT_TRUE(has("/t" + std::to_string(ContentBuilder::kMaxNestedBuilds - 1) + ".json", "template",
                    "expected assets that build each other at most 16 deep, found more"));
    EXPECT_TRUE(has("/t0.json", "template", "the template \"T1\" could not be built"));
    EXPECT_TRUE(has("/d1.json", ChainField(99) + ".template",
                    "expected assets that build each other to nest at most 256 levels of objects in all"));
    EXPECT_FALSE(has("/deep.json", "", ""));
}

TEST_F(ContentValidation, FormatReadersWordTheirErrorsAsTemplatesDo) {
    TempDir dir("formats");
    dir.Write("assets.json", R"({ "assets": [
        { "key": "Mixer", "type": "audioMixer", "file": "mixer.json" },
        { "key": "Graph", "type": "animatorController", "file": "graph.json" },
        { "key": "Glaze", "type": "material", "file": "glaze.json" },
        { "key": "Broken", "file": "broken.json" } ] })");
    dir.Write("mixer.json", R"({"groups":[{"name":"Master"},{"name":"Music","parent":7}]})");
    dir.Write("graph.json", R"({"parameters":[{"name":"N","type":"int","default":18446744073709551615}],
                                "states":[{"name":"A"}]})");
    dir.Write("glaze.json", R"({"floats":{"_Gloss":1e39}})");
    // An inline recipe: its own path continues the field's.
    dir.Write("broken.json", R"({"components":[{"type":"TestMover",
        "jingle":{"layers":[{"wave":"sine","duration":0.1,"gain":"loud"}]}}]})");
    std::vector<std::string> lines;
    for (const auto& e : Content::Check(dir.path()).errors) lines.push_back(e.ToString());
    // All lines share the same folder prefix, so sorting puts them in order of file name: broken,
    // glaze, graph, mixer. The indexes below rely on that and not on the order of the check.
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].ends_with(
        "/broken.json: field \"components[0].jingle.layers[0].gain\": expected a number, found a string"))
        << lines[0];
    EXPECT_TRUE(lines[1].ends_with("/glaze.json: field \"floats._Gloss\": expected a number within float range, "
                                   "found 1e+39"))
        << lines[1];
    EXPECT_TRUE(lines[2].ends_with("/graph.json: field \"parameters[0].default\": expected a whole number from "
                                   "-2147483648 to 2147483647, found 18446744073709551615"))
        << lines[2];
    EXPECT_TRUE(lines[3].ends_with("/mixer.json: field \"groups[1].parent\": expected a non-empty string, found a number"))
        << lines[3];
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
    // Taken before anything is requested, so that objects left over from the failed build, such as
    // the child A, would show in the final count.
    const std::size_t before = scene.objectCount();
    auto& catalogue = AssetCatalogue::For(scene);
    AsyncOperation bad = catalogue.InstantiateAsync("Broken");
    AsyncOperation bad2 = catalogue.InstantiateAsync("Broken");
    AsyncOperation good = catalogue.InstantiateAsync("Fine");
    backend.Step(scene, 2);
    EXPECT_EQ(bad.status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(bad2.status(), AsyncOperationStatus::Failed);
    const std::string expected = "broken.json: field \"components[0].speed\": expected a number, found a string";
    EXPECT_NE(bad.error().find(expected), std::string::npos) << bad.error();
    // Logged once per asset, not once per request.
    EXPECT_EQ(log.CountContaining(expected), 1u);
    ASSERT_TRUE(good.succeeded());
    // A failed load must not leave a reference behind, or the key would count as in use with
    // nothing to release it.
    EXPECT_EQ(catalogue.RefCount("Broken"), 0);
    // Only the good instance and its template remain.
    EXPECT_EQ(scene.objectCount(), before + 2);
}

TEST_F(ContentValidation, PathsThatLeaveTheContentFolderAreRefused) {
    // The dots matter as a whole path part: a/../../b climbs out after entering a, whereas a..b
    // below is an ordinary name. Drive letters, backslashes, a leading ~ and the empty key are
    // refused as well, whatever the platform.
    for (const char* key : {"../secret", "/etc/passwd", "a/../../b", "..", "C:/x", "a\\b", "~/x", ""})
        EXPECT_FALSE(Content::IsSafeKey(key)) << key;
    for (const char* key : {"Donut", "Icing RadGreen", "audio/jump", "a..b"}) EXPECT_TRUE(Content::IsSafeKey(key)) << key;

    TempDir outside("outside");
    // Well-formed content, so the place it lies in is the one reason left to refuse it.
    outside.Write("secret.json", R"({"components":[]})");
    TempDir dir("symlink");
    dir.Write("assets.json", R"({ "assets": [
        { "key": "Linked", "file": "linked.json" },
        { "key": "Up", "file": "../secret.json" },
        { "key": "Abs", "file": "/etc/hostname" },
        { "key": "../Escape", "file": "fine.json" } ],
      "include": ["../other.json"] })");
    dir.Write("fine.json", "{}");
    // The name in assets.json looks harmless and lies inside the folder. It can be refused only by
    // following the link to its target, which is why the first error says that it leads outside.
    std::filesystem::create_symlink(outside.path() / "secret.json", dir.path() / "linked.json");
    const auto report = Content::Check(dir.path());
    ASSERT_EQ(report.errors.size(), 5u);
    EXPECT_EQ(report.errors[0].field, "assets[0].file");
    EXPECT_NE(report.errors[0].message.find("leads outside the content folder"), std::string::npos);
    EXPECT_EQ(report.errors[1].field, "assets[1].file");
    EXPECT_EQ(report.errors[2].field, "assets[2].file");
    EXPECT_EQ(report.errors[3].field, "assets[3].key");
    // Four assets and one include give the five errors, in file order. The fourth asset is turned
    // down for its key, although fine.json itself exists and loads.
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
    // Needed before the check, as the shipped files use the game's component types and an
    // unregistered type is an error. Another test here registers them again, so repeated calls in
    // one process have to work.
    game::RegisterGameTypes();
    std::ostringstream out;
    // The return value works like an exit code: 0 without errors, 1 with errors in the content,
    // and 2 for a folder that does not exist, as the next test shows.
    EXPECT_EQ(Content::PrintCheck(CW_SOURCE_CONTENT_DIR, out), 0) << out.str();
    EXPECT_NE(out.str().find("no errors"), std::string::npos);
}

TEST_F(ContentCheck, ACopyWithOneBrokenFieldFailsNamingIt) {
    game::RegisterGameTypes();
    TempDir copy("copy");
    // Works on a copy so that the source tree stays as it is.
    std::filesystem::copy(CW_SOURCE_CONTENT_DIR, copy.path() / "content", std::filesystem::copy_options::recursive);
    const auto lamp = copy.path() / "content" / "samples" / "sample_lamp.json";
    std::ifstream in(lamp);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Looks for the exact text, 13 characters long, so reformatting the lamp's file or giving it
    // another volume means changing this search too. The ASSERT reports that case before replace
    // could throw.
    const auto at = text.find("\"volume\": 0.6");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 13, "\"volume\": \"loud\"");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the check reads it.
    std::ofstream(lamp, std::ios::trunc) << text;

    std::ostringstream out;
    EXPECT_EQ(Content::PrintCheck(copy.path() / "content", out), 1);
    EXPECT_NE(out.str().find("content/samples/sample_lamp.json: field \"components[2].volume\": expected a number, "
                             "found a string"),
              std::string::npos)
        << out.str();
    // The scene that nests the lamp fails with it, naming the nested key.
    EXPECT_NE(out.str().find("content/scenes/test_scene.json: field \"objects[1].template\""), std::string::npos)
        << out.str();
    // Nothing was copied under this name. A folder that cannot be found has to be told apart from
    // one that has errors.
    EXPECT_EQ(Content::PrintCheck(copy.path() / "missing", out), 2);
}

TEST_F(ContentCheck, ReportCountsAssetsLabelsAndComponents) {
    const ContentCheckReport r = Content::Check(FixtureDir());
    for (const auto& e : r.errors) ADD_FAILURE() << e.ToString();
    // These totals mirror the fixture folder, so adding an asset or scene there means updating
    // them. Three templates and one clip leave one more asset, the data asset Shelf. Comparing
    // found with loaded shows that none was skipped.
    EXPECT_EQ(r.assets, 5u);
    EXPECT_EQ(r.assetsLoaded, 5u);
    EXPECT_EQ(r.scenes, 3u);
    EXPECT_EQ(r.scenesLoaded, 3u);
    // at() throws when the key is absent, so a label or type that was not counted fails the test
    // instead of reading as 0.
    EXPECT_EQ(r.perLabel.at("movers"), 2);
    EXPECT_EQ(r.perLabel.at("shelves"), 1);
    EXPECT_EQ(r.perAssetType.at("template"), 3);
    EXPECT_EQ(r.perAssetType.at("audioClip"), 1);
    EXPECT_GE(r.perComponentType.at("TestMover"), 4);
    EXPECT_EQ(r.perComponentType.at("Button"), 1);
}

}  // namespace
