#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "character/Character.h"
#include "character/CharacterAccessories.h"
#include "flow/GameTypes.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "track/TrackTypes.h"
#include "track/WorldCurver.h"

using namespace platform;

namespace {

class ShowcaseScene : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Shader::ResetGlobals();
        RenderBackend::SetActive(nullptr);
        game::RegisterGameTypes();
        game::RegisterTrackTypes();
        Content::SetRoot(CW_SOURCE_CONTENT_DIR);
        scene = std::make_unique<Scene>();
        RenderSystem::For(*scene).recordHeadless = true;
    }
    void TearDown() override {
        scene.reset();
        EngineTest::TearDown();
    }

    const RenderFrame& frame() { return RenderSystem::For(*scene).lastFrame(); }

    std::vector<MeshRenderer*> RenderersUnder(const char* root) {
        std::vector<MeshRenderer*> out;
        GameObject* go = scene->Find(root);
        if (go) go->GetComponentsInChildren(out);
        return out;
    }
    // How many of these renderers the last frame drew.
    std::size_t Drawn(const std::vector<MeshRenderer*>& renderers) {
        std::size_t n = 0;
        for (const MeshRenderer* r : renderers) n += frame().Find(r) ? 1 : 0;
        return n;
    }

    HeadlessBackend backend;
    std::unique_ptr<Scene> scene;
};

TEST_F(ShowcaseScene, LoadsCleanlyAndRecordsTheDonutTrackPickupsAndBarricades) {
    LogCapture log;
    std::string error;
    ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "showcase", error)) << error;
    backend.Step(*scene, 3);
    // No content errors and no failed loads. (The character's animation graph names state
    // behaviours that arrive with the character controller; its warnings are not this scene's.)
    for (const LogLine& line : log.lines()) {
        if (line.text.find("Unknown state behaviour") != std::string::npos) continue;
        EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }

    const CameraView* camera = frame().mainCamera();
    ASSERT_NE(camera, nullptr);

    // The donut, from its catalogue template, wearing its first icing.
    GameObject* donut = scene->Find("Donut");
    ASSERT_NE(donut, nullptr);
    auto* character = donut->GetComponent<game::Character>();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->characterName, "Donut");
    ASSERT_FALSE(character->accessories.empty());
    GameObject& icing = character->accessories[0]->gameObject();
    EXPECT_TRUE(icing.activeInHierarchy());
    EXPECT_NE(frame().Find(icing.GetComponent<MeshRenderer>()), nullptr);
    EXPECT_NE(frame().Find(donut->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>()), nullptr);

    // The track and the props along it.
    const auto track = RenderersUnder("Track");
    EXPECT_GT(track.size(), 100u);
    EXPECT_EQ(Drawn(track), track.size());
    EXPECT_GT(Drawn(RenderersUnder("KitchenProps")), 100u);

    // Rows of sprinkles share one mesh, so they draw as one instanced batch.
    std::map<const Mesh*, int> perMesh;
    for (const MeshRenderer* r : RenderersUnder("Pickups"))
        if (frame().Find(r) && r->gameObject().transform().parent()->gameObject().layer == LayerMask::kCollectable)
            ++perMesh[r->mesh.get()];
    int most = 0;
    for (const auto& [mesh, n] : perMesh) most = std::max(most, n);
    EXPECT_GE(most, 100);
    ASSERT_NE(scene->Find("PremiumCandy"), nullptr);
    ASSERT_NE(scene->Find("PowerupMagnet"), nullptr);
    EXPECT_GT(Drawn(RenderersUnder("PowerupMagnet")), 0u);

    // Barricades sit on the obstacle layer.
    GameObject* pin = scene->Find("BarricadeRollingPin");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->layer, LayerMask::kObstacle);
    EXPECT_EQ(Drawn(RenderersUnder("BarricadeRollingPin")), RenderersUnder("BarricadeRollingPin").size());

    // The curver on the camera is moving, so the world is already bending.
    auto* curver = scene->Find("Main Camera")->GetComponent<game::WorldCurver>();
    ASSERT_NE(curver, nullptr);
    EXPECT_TRUE(curver->isMoving);
    EXPECT_NE(frame().curveStrengthX, 0.0f);

    // Fog in the default theme's colour, which is also the horizon the sky fades into.
    EXPECT_TRUE(frame().settings.fog);
    EXPECT_EQ(frame().settings.fogColor, (Color{0xFB / 255.0f, 0xE3 / 255.0f, 0xC8 / 255.0f, 1}));

    // A title panel with text, over a score line.
    std::vector<Text*> texts;
    scene->Find("Canvas")->GetComponentsInChildren(texts);
    std::vector<std::string> strings;
    for (const Text* t : texts) strings.push_back(t->text);
    EXPECT_NE(std::find(strings.begin(), strings.end(), "Crumblewick"), strings.end());
    EXPECT_TRUE(std::any_of(strings.begin(), strings.end(), [](const std::string& s) { return s.starts_with("Score"); }));
}

// Once loading has settled, a frame of a busy scene (renderers, particles, animators, sounds,
// UI, the curver's routines) must not touch the heap: steady frames are the game's hot path.
TEST_F(ShowcaseScene, SteadyFramesAllocateNothing) {
    std::string error;
    ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "showcase", error)) << error;
    backend.Step(*scene, 90);  // catalogue loads, first particles, every buffer at its size

    testsupport::AllocationCounter::Start();
    backend.Step(*scene, 30);
    const long allocations = testsupport::AllocationCounter::Stop();
    EXPECT_EQ(allocations, 0);
}

TEST_F(ShowcaseScene, UnsafeOrMissingNamesAreRefusedAndLeaveTheWorldAlone) {
    for (const char* name : {"../assets", "/etc/passwd", "no_such_scene", ""}) {
        std::string error;
        EXPECT_FALSE(crumblewick::LoadSceneByName(*scene, name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(scene->objectCount(), 0u) << name;
    }
}

}  // namespace
