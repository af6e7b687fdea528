/*
 * Gives content tests a set of reflected types and an isolated place to load them.
 * RegisterTestTypes binds string names to members, so a loader can fill a TestMover or TestShelf
 * by name, and the handlers leave counts and lists for a test to check. ContentFixture joins this
 * to the engine: it registers the types, points the content root at the fixture folder and directs
 * the file cache to a TempDir that lives as long as the fixture.
 */
#pragma once
// Component and data types the content tests register, and the fixture folder they load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "support/EngineTest.h"

namespace contenttest {

using namespace platform;

enum class Flavour { Plain, Sprinkled, Glazed };

struct TestProperty {
    std::string name;
    float baseValue = 0;
    float upgradeValue = 0;
    std::vector<int> levels;
};

class TestMover : public Component {
public:
    float speed = 1;
    int lanes = 3;
    bool jump = false;
    std::string label;
    Vector2 size{0, 0};
    Vector3 offset{0, 0, 0};
    Quaternion turn{1, 0, 0, 0};
    Color tint;
    Color glaze;
    Flavour flavour = Flavour::Plain;
    std::vector<float> weights;
    std::vector<TestProperty> properties;
    // Starts engaged, not empty, so a test can tell content that clears the value from content
    // that leaves it out.
    std::optional<std::string> description = std::string("description");
    Ref<GameObject> target;
    Ref<GameObject> self;
    Ref<TestMover> buddy;
    Ref<GameObject> crate;  // a template by key
    AssetRef next;
    AudioClipPtr jingle;

    // What Awake saw: content's values must already be in place.
    float awakeSpeed = -1;
    int pokes = 0;
    std::vector<std::string> scenesAsked;

    void Poke() { ++pokes; }
    // Records the request without loading anything; order and repeats are kept.
    void LoadScene(const std::string& name) { scenesAsked.push_back(name); }

protected:
    void Awake() override { awakeSpeed = speed; }
};

class TestShelf : public Object {
public:
    std::string title;
    std::vector<Ref<GameObject>> prefabs;
    std::vector<Ref<TestMover>> movers;
    std::vector<AssetRef> refs;
};

// A new field needs a line here as well as its declaration, since the string is what ties a name
// to the member. ContentFixture calls this on each construction, so the same names are registered
// again for every test in a process.
inline void RegisterTestTypes() {
    RegisterEngineTypes();
    TypeRegistry::RegisterEnum<Flavour>("Flavour")
        .Value("Plain", Flavour::Plain)
        .Value("Sprinkled", Flavour::Sprinkled)
        .Value("Glazed", Flavour::Glazed);
    TypeRegistry::Register<TestProperty>("TestProperty")
        .Field("name", &TestProperty::name)
        .Field("baseValue", &TestProperty::baseValue)
        .Field("upgradeValue", &TestProperty::upgradeValue)
        .Field("levels", &TestProperty::levels);
    TypeRegistry::Register<TestMover>("TestMover")
        .Field("speed", &TestMover::speed)
        .Field("lanes", &TestMover::lanes)
        .Field("jump", &TestMover::jump)
        .Field("label", &TestMover::label)
        .Field("size", &TestMover::size)
        .Field("offset", &TestMover::offset)
        .Field("turn", &TestMover::turn)
        .Field("tint", &TestMover::tint)
        .Field("glaze", &TestMover::glaze)
        .Field("flavour", &TestMover::flavour)
        .Field("weights", &TestMover::weights)
        .Field("properties", &TestMover::properties)
        .Field("description", &TestMover::description)
        .Field("target", &TestMover::target)
        .Field("self", &TestMover::self)
        .Field("buddy", &TestMover::buddy)
        .Field("crate", &TestMover::crate)
        .Field("next", &TestMover::next)
        .Field("jingle", &TestMover::jingle)
        .Handler("Poke", &TestMover::Poke)
        .Handler("LoadScene", &TestMover::LoadScene);
    TypeRegistry::Register<TestShelf>("TestShelf")
        .Field("title", &TestShelf::title)
        .Field("prefabs", &TestShelf::prefabs)
        .Field("movers", &TestShelf::movers)
        .Field("refs", &TestShelf::refs);
}

inline std::filesystem::path FixtureDir() {
    // The ".." stays in the result: a content folder /src/content gives
    // /src/content/../tests/platform/content/fixtures/good. Normalise it before comparing it as
    // text.
    return std::filesystem::path(CW_SOURCE_CONTENT_DIR) / ".." / "tests" / "platform" / "content" / "fixtures" / "good";
}

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        static int counter = 0;
        // The process id separates parallel runs and the counter separates folders within one run:
        // tag "cache" in process 42 first gives cw_content_cache_42_1.
        m_Path = std::filesystem::temp_directory_path() /
                 ("cw_content_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // Process ids get reused, so a run that ended early may have left a folder of this name;
        // its files must not leak into this test.
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::filesystem::path& path() const { return m_Path; }
    void Write(const std::string& relative, const std::string& text) const {
        const auto p = m_Path / relative;
        // Lets a test write "a/b.json" without making "a" first.
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps line endings as given. The temporary stream closes at the end of the
        // statement, so the text is flushed before a test reads it.
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_Path;
};

// Content root, cache folder and engine state set up for one test; restored afterwards.
// The engine's own reset comes from EngineTest, which puts the shipped content back: the fixture
// folder is set again after it. Also done in the constructor so members of derived fixtures (a
// scene and its catalogue) already see the fixture folder.
class ContentFixture : public cwtest::EngineTest {
protected:
    ContentFixture() {
        cwtest::ResetEngineState();
        RegisterTestTypes();
        UseFixture();
    }
    void SetUp() override {
        EngineTest::SetUp();
        UseFixture();
    }
    // Runs before m_Cache is destroyed, so the root has left the fixture folder by the time the
    // cache folder is deleted.
    ~ContentFixture() override { Content::SetRoot(CW_SOURCE_CONTENT_DIR); }

private:
    void UseFixture() {
        Files::SetCacheDir(m_Cache.path());
        Content::SetRoot(FixtureDir());
    }

protected:
    // Members are initialised before the constructor body, so the folder exists when UseFixture
    // first asks for its path.
    TempDir m_Cache{"cache"};
};

}  // namespace contenttest
