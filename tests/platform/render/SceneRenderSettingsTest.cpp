/*
 * Loads small scene files from a temporary content folder and checks that their renderSettings
 * reach the scene, and that bad ones are reported and change nothing. SetUp writes the files
 * before it points Content at the folder, and TearDown puts the source content root back, since
 * the root is shared by the whole program. Build goes straight to the asset catalogue and hands
 * the errors back, while the SceneManager test asks for a scene by name and steps frames until it
 * is there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"
#include "platform/render/RenderSettings.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

// A content folder of its own: no assets, a few scene files.
class SceneRenderSettings : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterEngineTypes();
        // The asset list can stay empty because the kitchen scene gives its sky mesh and material
        // inline.
        Write("assets.json", R"({ "assets": [] })");
        Write("scenes/kitchen.json", R"({
          "renderSettings": {
            "fog": true, "fogMode": "ExponentialSquared", "fogColor": "#FBE3C8",
            "fogStartDistance": 12, "fogEndDistance": 90, "fogDensity": 0.03,
            "ambientLight": [0.5, 0.4, 0.3],
            "skyMesh": {"primitive": "sphere", "radius": 300, "segments": 16, "rings": 8},
            "skyMaterial": {"color": "#6EC3F2", "shader": "Sky"}
          },
          "objects": [ { "name": "Worktop" } ] })");
        Write("scenes/plain.json", R"({ "objects": [ { "name": "Shelf" } ] })");
        // Each setting is wrong in its own way: a string for a bool, an unknown mode, a key that
        // does not exist and an unknown primitive.
        Write("scenes/bad.json", R"({
          "renderSettings": { "fog": "yes", "fogMode": "Thick", "fogColour": "#FFFFFF",
                              "skyMesh": {"primitive": "blob"} },
          "objects": [ { "name": "Oops" } ] })");
        Content::SetRoot(m_Content.path());
    }
    void TearDown() override {
        Content::SetRoot(CW_SOURCE_CONTENT_DIR);
        EngineTest::TearDown();
    }

    // Creating a folder that already exists is no error, so several files can go under scenes.
    // Binary mode keeps line ends as they are written here.
    void Write(const std::string& relative, const std::string& text) {
        const auto file = m_Content.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // The name must be one of the scenes SetUp wrote, as the path found for it is used directly.
    // The build object is dropped on return; what the tests read afterwards is the scene's own
    // RenderSettings.
    bool Build(Scene& scene, const char* name, std::vector<ContentError>& errors) {
        AssetCatalogue& catalogue = AssetCatalogue::For(scene);
        AssetCatalogue::SceneBuild build;
        return catalogue.BuildScene(*Content::ScenePath(m_Content.path(), name), build, errors);
    }

    cwtest::ScopedTempDir m_Content{"cw_scene_look"};
};

}  // namespace

TEST_F(SceneRenderSettings, ASceneFileBringsItsLookToTheWorld) {
    Scene scene;
    std::vector<ContentError> errors;
    ASSERT_TRUE(Build(scene, "kitchen", errors)) << (errors.empty() ? "" : errors.front().ToString());
    const RenderSettings& s = RenderSettings::Of(scene);
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogMode, FogMode::ExponentialSquared);
    // Two hex digits per channel, divided by 255: FB is 251, so red is about 0.984. Alpha is 1
    // when the text gives none.
    EXPECT_EQ(s.fogColor, (Color{0xFB / 255.0f, 0xE3 / 255.0f, 0xC8 / 255.0f, 1}));
    EXPECT_FLOAT_EQ(s.fogStartDistance, 12);
    EXPECT_FLOAT_EQ(s.fogEndDistance, 90);
    EXPECT_FLOAT_EQ(s.fogDensity, 0.03f);
    EXPECT_FLOAT_EQ(s.ambientLight.g, 0.4f);
    ASSERT_NE(s.skyMesh, nullptr);
    EXPECT_FALSE(s.skyMesh->indices.empty());
    ASSERT_NE(s.skyMaterial, nullptr);

    // A scene that says nothing of its look leaves the world's as it is.
    ASSERT_TRUE(Build(scene, "plain", errors));
    EXPECT_TRUE(RenderSettings::Of(scene).fog);
    EXPECT_EQ(RenderSettings::Of(scene).fogMode, FogMode::ExponentialSquared);
}

TEST_F(SceneRenderSettings, TheSceneManagerAppliesItOnLoad) {
    Scene scene;
    HeadlessBackend backend;
    SceneManager::For(scene).LoadScene("kitchen");
    backend.Step(scene, 3);
    ASSERT_NE(scene.Find("Worktop"), nullptr);
    EXPECT_TRUE(RenderSettings::Of(scene).fog);
    EXPECT_FLOAT_EQ(RenderSettings::Of(scene).fogEndDistance, 90);
}

TEST_F(SceneRenderSettings, BadSettingsAreErrorsByFileAndFieldAndChangeNothing) {
    Scene scene;
    // The bad file does not mention fogEndDistance, so 77 would be lost only if a failed build
    // replaced or reset the settings.
    RenderSettings::Of(scene).fogEndDistance = 77;
    std::vector<ContentError> errors;
    EXPECT_FALSE(Build(scene, "bad", errors));
    EXPECT_FLOAT_EQ(RenderSettings::Of(scene).fogEndDistance, 77);
    EXPECT_FALSE(RenderSettings::Of(scene).fog);
    EXPECT_EQ(scene.Find("Oops"), nullptr);

    std::vector<std::string> fields;
    for (const ContentError& e : errors) {
        EXPECT_NE(e.file.find("scenes/bad.json"), std::string::npos) << e.ToString();
        fields.push_back(e.field);
    }
    // All four must come from a single build, so reading goes on after the first error. Their
    // order does not matter, and a nested field carries its full path.
    for (const char* field : {"renderSettings.fog", "renderSettings.fogMode", "renderSettings.fogColour",
                              "renderSettings.skyMesh.primitive"})
        EXPECT_NE(std::find(fields.begin(), fields.end(), field), fields.end()) << field;

    // The content check finds the same, and only in the bad scene.
    const ContentCheckReport report = Content::Check(m_Content.path());
    // Kitchen, plain and bad are all counted, but only the first two load. The bad one gives at
    // least four errors, one for each wrong field.
    EXPECT_EQ(report.scenes, 3u);
    EXPECT_EQ(report.scenesLoaded, 2u);
    for (const ContentError& e : report.errors) EXPECT_NE(e.file.find("bad.json"), std::string::npos) << e.ToString();
    EXPECT_GE(report.errors.size(), 4u);
}
