// The comfort settings in the world: "Reduce motion" keeps the track straight and the camera still,
// "High contrast" recolours the obstacles and gives them their own look back, both at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ShowcaseScene.h"
#include "character/CharacterInputController.h"
#include "flow/QuickRun.h"
#include "obstacles/AllLaneObstacle.h"
#include "obstacles/Obstacle.h"
#include "obstacles/ObstaclePalette.h"
#include "obstacles/ObstacleTypes.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/content/Content.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "services/ComfortSettings.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"
#include "track/CameraShake.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"
#include "track/WorldCurver.h"

using namespace platform;
using game::CameraShake;
using game::ComfortSettings;
using game::ObstaclePalette;
using game::TrackManager;
using game::WorldCurver;

namespace {

MaterialPtr MakeMaterial(const char* name, const Color& color) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    return m;
}

float CurveX() { return Shader::GetGlobalFloat("_CurveStrengthX"); }
float CurveY() { return Shader::GetGlobalFloat("_CurveStrengthY"); }

// Created after the shake, so its LateUpdate sees the camera as it is drawn.
class DrawnPosition : public Component {
public:
    Vector3 seen{0, 0, 0};

protected:
    void LateUpdate() override { seen = transform().position(); }
};

// --- the camera's jolt ---------------------------------------------------------------------------

class CameraShakeTest : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = std::make_unique<Scene>();
        camera = scene->CreateObject("Main Camera");
        camera->transform().SetPosition(kPlaced);
        shake = camera->AddComponent<CameraShake>();
        drawn = camera->AddComponent<DrawnPosition>();
    }
    void TearDown() override {
        scene.reset();
        GameTest::TearDown();
    }

    static constexpr Vector3 kPlaced{0, 2.2f, -1.6f};
    HeadlessBackend backend;
    std::unique_ptr<Scene> scene;
    GameObject* camera = nullptr;
    CameraShake* shake = nullptr;
    DrawnPosition* drawn = nullptr;
};

TEST_F(CameraShakeTest, AHitJoltsTheDrawnCameraOnTopOfItsPlacementAndDiesAway) {
    backend.Step(*scene);
    CameraShake::Kick(1);
    ASSERT_TRUE(shake->isShaking());
    const int frames = static_cast<int>(std::ceil(shake->duration / backend.frameTime()));
    float biggest = 0;
    long allocations = 0;
    Vector3 placed = kPlaced;
    for (int i = 0; i < frames + 1; ++i) {
        // The run controller moves the camera every frame; the jolt rides on whatever it did.
        placed += Vector3{0.1f, 0, 0.5f};
        camera->transform().SetPosition(placed);
        // The first frame starts the routine that takes the jolt off; the rest must cost nothing.
        if (i > 0) testsupport::AllocationCounter::Start();
        backend.Step(*scene);
        if (i > 0) allocations += testsupport::AllocationCounter::Stop();
        const float size = glm::length(shake->lastOffset());
        biggest = std::max(biggest, size);
        EXPECT_LE(size, shake->amplitude + 1e-5f) << i;
        EXPECT_NEAR(glm::length(drawn->seen - (placed + shake->lastOffset())), 0, 1e-5f) << i;
        EXPECT_NEAR(glm::length(camera->transform().position() - placed), 0, 1e-5f) << "left on the camera, frame " << i;
    }
    EXPECT_GT(biggest, 0.3f * shake->amplitude);
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(shake->isShaking());
    EXPECT_EQ(shake->lastOffset(), (Vector3{0, 0, 0}));

    // A weak knock does not cut a strong jolt short; a strong one restarts a dying one.
    CameraShake::Kick(2);
    backend.Step(*scene);
    CameraShake::Kick(0.1f);
    backend.Step(*scene);
    EXPECT_GT(glm::length(shake->lastOffset()), 0.1f * shake->amplitude);
}

TEST_F(CameraShakeTest, ReduceMotionStopsEveryJoltAtOnce) {
    ComfortSettings::SetReduceMotion(true);
    CameraShake::Kick(1);
    EXPECT_FALSE(shake->isShaking());
    backend.Step(*scene, 3);
    EXPECT_EQ(drawn->seen, kPlaced);

    // Turned on in the middle of a jolt: the very next picture is still.
    ComfortSettings::SetReduceMotion(false);
    CameraShake::Kick(1);
    backend.Step(*scene);
    ASSERT_NE(shake->lastOffset(), (Vector3{0, 0, 0}));
    ComfortSettings::SetReduceMotion(true);
    backend.Step(*scene);
    EXPECT_FALSE(shake->isShaking());
    EXPECT_EQ(drawn->seen, kPlaced);
    EXPECT_EQ(camera->transform().position(), kPlaced);

    // A camera switched off mid-jolt is left where it was placed, and a kick with no camera is harmless.
    ComfortSettings::SetReduceMotion(false);
    CameraShake::Kick(1);
    backend.Step(*scene);
    camera->SetActive(false);
    EXPECT_EQ(camera->transform().position(), kPlaced);
    EXPECT_EQ(CameraShake::instance(), nullptr);
    CameraShake::Kick(1);
}

// --- the obstacles' palette ----------------------------------------------------------------------

TEST(ObstaclePaletteColours, DarkPartsTakeTheAccentAndLightOnesTheBody) {
    const ObstaclePalette p;
    struct Case {
        Color original;
        bool accent;
    };
    float previousShade = 0;
    for (const Case& c : {Case{{0.43f, 0.31f, 0.22f, 1}, true},  // coffee
                          Case{{0.17f, 0.17f, 0.17f, 1}, true},  // knife handle
                          Case{{0.36f, 0.68f, 0.89f, 1}, false},  // tin side
                          Case{{0.96f, 0.96f, 0.97f, 1}, false},  // its lid
                          Case{{1, 1, 1, 0.4f}, false}}) {       // glass
        const Color got = ObstaclePalette::ContrastColor(c.original, p.bodyColor, p.accentColor, p.accentBelowLuminance);
        EXPECT_FLOAT_EQ(got.a, c.original.a);
        if (c.accent) {
            EXPECT_EQ((Color{got.r, got.g, got.b, 1}), p.accentColor);
            continue;
        }
        // The body's hue at a lightness that follows the original's, so pieces stay apart.
        const float shade = got.b / p.bodyColor.b;
        EXPECT_NEAR(got.g, p.bodyColor.g * shade, 1e-4f);
        EXPECT_NEAR(got.r, p.bodyColor.r * shade, 1e-4f);
        EXPECT_GE(shade, previousShade);
        previousShade = shade;
    }
    // The two tones stay far apart in lightness, whatever a viewer sees of their hue, and the
    // lightest body tone stays far darker than a cream lane.
    EXPECT_GT(std::fabs(ObstaclePalette::Luminance(p.bodyColor) - ObstaclePalette::Luminance(p.accentColor)), 0.3f);
    const Color lightest = ObstaclePalette::ContrastColor({1, 1, 1, 1}, p.bodyColor, p.accentColor, p.accentBelowLuminance);
    EXPECT_LT(ObstaclePalette::Luminance(lightest), 0.5f);
}

class ObstaclePaletteTest : public cwtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterEngineTypes();
        game::RegisterObstacleTypes();
        scene = std::make_unique<Scene>();
    }
    void TearDown() override {
        scene.reset();
        GameTest::TearDown();
    }

    // A hazard with a light body and a dark detail sharing one material twice, as content builds them.
    GameObject* MakeObstacle() {
        GameObject* root = scene->CreateObject("Hazard");
        root->SetActive(false);
        root->AddComponent<game::AllLaneObstacle>();
        for (const char* name : {"Body", "Lid"}) {
            auto* r = scene->CreateObject(name, &root->transform())->AddComponent<MeshRenderer>();
            r->sharedMaterials = {m_Light};
        }
        scene->CreateObject("Knob", &root->transform())->AddComponent<MeshRenderer>()->sharedMaterials = {m_Dark};
        root->SetActive(true);
        return root;
    }
    static std::vector<MeshRenderer*> Parts(const GameObject& o) {
        std::vector<MeshRenderer*> out;
        o.GetComponentsInChildren<MeshRenderer>(out, true);
        return out;
    }

    MaterialPtr m_Light = MakeMaterial("tin", {0.96f, 0.96f, 0.97f, 1});
    MaterialPtr m_Dark = MakeMaterial("knob", {0.17f, 0.17f, 0.17f, 1});
    HeadlessBackend backend;
    std::unique_ptr<Scene> scene;
};

TEST_F(ObstaclePaletteTest, EveryObstacleRecoloursAtOnceAndGetsItsOwnMaterialsBack) {
    GameObject* before = MakeObstacle();
    ASSERT_NE(before->GetComponent<ObstaclePalette>(), nullptr) << "every obstacle carries a palette";
    backend.Step(*scene);
    EXPECT_EQ(Parts(*before)[0]->sharedMaterial(), m_Light);

    ComfortSettings::SetHighContrast(true);
    backend.Step(*scene);
    GameObject* after = MakeObstacle();  // spawned while the setting is on: recoloured before it is drawn
    const ObstaclePalette defaults;
    for (GameObject* o : {before, after}) {
        const std::vector<MeshRenderer*> parts = Parts(*o);
        EXPECT_TRUE(o->GetComponent<ObstaclePalette>()->showingContrast());
        // Pieces that shared a material still share one.
        EXPECT_EQ(parts[0]->sharedMaterial(), parts[1]->sharedMaterial());
        EXPECT_EQ(parts[0]->sharedMaterial()->color,
                  ObstaclePalette::ContrastColor(m_Light->color, defaults.bodyColor, defaults.accentColor,
                                                 defaults.accentBelowLuminance));
        EXPECT_EQ(parts[2]->sharedMaterial()->color, defaults.accentColor);
    }
    // The originals everyone else shares are never touched.
    EXPECT_EQ(m_Light->color, (Color{0.96f, 0.96f, 0.97f, 1}));
    // Frames with nothing changed cost a number compare, not a walk or a copy.
    testsupport::AllocationCounter::Start();
    backend.Step(*scene, 10);
    EXPECT_EQ(testsupport::AllocationCounter::Stop(), 0);

    // A part given a new look while recoloured keeps it when the setting goes off.
    const MaterialPtr skin = MakeMaterial("skin", {1, 1, 1, 1});
    Parts(*after)[2]->SetSharedMaterial(skin);
    ComfortSettings::SetHighContrast(false);
    backend.Step(*scene);
    for (GameObject* o : {before, after}) {
        const std::vector<MeshRenderer*> parts = Parts(*o);
        EXPECT_EQ(parts[0]->sharedMaterial(), m_Light);
        EXPECT_EQ(parts[1]->sharedMaterial(), m_Light);
    }
    EXPECT_EQ(Parts(*before)[2]->sharedMaterial(), m_Dark);
    EXPECT_EQ(Parts(*after)[2]->sharedMaterial(), skin);

    // And on again, the new look is the one recoloured.
    ComfortSettings::SetHighContrast(true);
    backend.Step(*scene);
    EXPECT_EQ(Parts(*after)[2]->sharedMaterial()->name, "skin (high contrast)");
}

// --- a real run on the shipped run scene ---------------------------------------------------------

class ComfortRunTest : public cwtest::GameSceneTest {
protected:
    void Open() {
        std::string error;
        ASSERT_TRUE(crumblewick::LoadSceneByName(*scene, "run", error)) << error;
        GameObject* object = scene->Find("QuickRun");
        ASSERT_NE(object, nullptr);
        auto* quick = object->GetComponent<game::QuickRun>();
        quick->runs = 1;
        quick->firstTrackSeed = 7;
        tm = quick->trackManager.get();
        controller = quick->characterController.get();
        ASSERT_NE(tm, nullptr);
        curver = tm->mainCameraCurver.get();
        ASSERT_NE(curver, nullptr);
        shake = curver->gameObject().AddComponent<CameraShake>();
        ASSERT_TRUE(backend.StepUntil(*scene, [&] { return tm->isMoving(); }, 400)) << "the countdown never ended";
    }

    // The renderers of every obstacle on the track now.
    std::vector<MeshRenderer*> ObstacleParts() const {
        std::vector<MeshRenderer*> out;
        for (const Ref<game::TrackSegment>& segment : tm->segments()) {
            if (!segment || !segment->objectRoot) continue;
            for (Transform* child : segment->objectRoot->transform().children()) {
                const GameObject& piece = child->gameObject();
                if (piece.GetComponent<game::Obstacle>()) piece.GetComponentsInChildren<MeshRenderer>(out, true);
            }
        }
        return out;
    }
    static bool Recoloured(const MeshRenderer& r) {
        const std::string& name = r.sharedMaterial()->name;
        return name.ends_with("(high contrast)");
    }

    HeadlessBackend backend;
    TrackManager* tm = nullptr;
    game::CharacterInputController* controller = nullptr;
    WorldCurver* curver = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(ComfortRunTest, ReduceMotionKeepsTheTrackStraightAndTheCameraStillThroughHits) {
    ComfortSettings::SetReduceMotion(true);
    Open();
    const int lives = controller->m_CurrentLife;
    float bendUnderneath = 0;
    // Past the grace time and into the swings; the donut, never steered, runs into what is in its lane.
    for (int frame = 0; frame < 900 && controller->m_CurrentLife == lives; ++frame) {
        backend.Step(*scene);
        ASSERT_EQ(CurveX(), 0) << frame;
        ASSERT_EQ(CurveY(), 0) << frame;
        ASSERT_EQ(shake->lastOffset(), (Vector3{0, 0, 0})) << frame;
        bendUnderneath = std::max(bendUnderneath, std::fabs(curver->calculatedStrengthX));
    }
    EXPECT_GT(bendUnderneath, 0) << "the swings go on underneath, ready to come back";
    ASSERT_LT(controller->m_CurrentLife, lives) << "the donut was never hit";
    backend.Step(*scene, 5);
    EXPECT_FALSE(shake->isShaking());
}

TEST_F(ComfortRunTest, AHitShakesTheCameraWhenMotionIsAllowed) {
    Open();
    const int lives = controller->m_CurrentLife;
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return controller->m_CurrentLife < lives; }, 900));
    EXPECT_TRUE(shake->isShaking());
    EXPECT_NE(shake->lastOffset(), (Vector3{0, 0, 0}));
}

TEST_F(ComfortRunTest, TogglingMidRunAppliesOnTheNextFrame) {
    Open();
    // Reduce motion on in the middle of a swing: flat at once.
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return std::fabs(CurveX()) > 1e-5f; }, 900));
    ComfortSettings::SetReduceMotion(true);
    backend.Step(*scene);
    EXPECT_EQ(CurveX(), 0);
    EXPECT_EQ(CurveY(), 0);
    // Off again: the bend comes back smoothly, not in one jump, and is whole after the ease-in.
    ComfortSettings::SetReduceMotion(false);
    backend.Step(*scene);
    EXPECT_LT(std::fabs(CurveX()), 0.1f * std::fabs(curver->calculatedStrengthX));
    backend.Step(*scene, static_cast<int>(std::ceil(WorldCurver::k_ComfortEaseInSeconds / backend.frameTime())));
    EXPECT_FLOAT_EQ(CurveX(), curver->calculatedStrengthX);
    EXPECT_FLOAT_EQ(CurveY(), curver->calculatedStrengthY);

    // High contrast on: the obstacles already on the track are recoloured on the next frame...
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return !ObstacleParts().empty(); }, 900));
    struct Shipped {
        Ref<MeshRenderer> renderer;
        MaterialPtr material;
    };
    std::vector<Shipped> shipped;
    for (MeshRenderer* r : ObstacleParts()) shipped.push_back({r, r->sharedMaterial()});
    ComfortSettings::SetHighContrast(true);
    backend.Step(*scene);
    for (const Shipped& s : shipped) {
        ASSERT_TRUE(s.renderer);
        EXPECT_TRUE(Recoloured(*s.renderer)) << s.renderer->gameObject().name;
    }
    // ...and so is every obstacle spawned later, from its first picture.
    const float distance = tm->worldDistance();
    ASSERT_TRUE(backend.StepUntil(*scene, [&] { return tm->worldDistance() > distance + 40; }, 900));
    for (MeshRenderer* r : ObstacleParts()) EXPECT_TRUE(Recoloured(*r)) << r->gameObject().name;

    // Off: every obstacle has the look it was built with.
    ComfortSettings::SetHighContrast(false);
    backend.Step(*scene);
    const std::vector<MeshRenderer*> parts = ObstacleParts();
    ASSERT_FALSE(parts.empty());
    for (MeshRenderer* r : parts) EXPECT_FALSE(Recoloured(*r)) << r->gameObject().name;
    for (const Shipped& s : shipped) {
        if (!s.renderer) continue;
        EXPECT_EQ(s.renderer->sharedMaterial(), s.material) << s.renderer->gameObject().name;
    }
}

}  // namespace
