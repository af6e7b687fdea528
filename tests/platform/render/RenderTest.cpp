/*
 * Tests the drawing side of the engine without a GPU. The scene tests build objects, let the
 * headless backend step the scene, then read the frame that the render system recorded in that
 * step: its draw items, cameras, fog, shader globals and particle batches. The frame is filled by
 * stepping, so a change to an object shows up there after the next step, while particle counts and
 * play state are also read straight from the component. The mesh, material and image tests need no
 * scene and check caching, parsing and encoding on plain data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Shader.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"

using namespace platform;

namespace {

// Gives each test a fresh scene on top of a reset engine, with no renderer installed and draw
// recording switched on. Tests change the scene, call backend.Step and then look at frame().
class RenderFixture : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Shader globals outlive a scene, so they are cleared here. A test that expects an unset
        // global to read as zero depends on this.
        Shader::ResetGlobals();
        RenderBackend::SetActive(nullptr);
        scene = std::make_unique<Scene>();
        // Without a renderer the frame leaves its draw list empty unless this is set, and the
        // tests that count draws would find nothing.
        RenderSystem::For(*scene).recordHeadless = true;
    }
    void TearDown() override {
        // The scene goes first, so its objects are destroyed before the base class tears down the
        // engine state.
        scene.reset();
        EngineTest::TearDown();
    }

    // The mesh comes from the primitive cache and is the same object for every box, while the
    // material is new for each. Tests may therefore point one renderer at another mesh or none,
    // but must not change the mesh itself.
    MeshRenderer* AddBox(const char* name, Transform* parent = nullptr) {
        GameObject* o = scene->CreateObject(name, parent);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive(PrimitiveType::Box);
        r->SetSharedMaterial(std::make_shared<Material>());
        return r;
    }
    const RenderFrame& frame() { return RenderSystem::For(*scene).lastFrame(); }

    HeadlessBackend backend;
    std::unique_ptr<Scene> scene;
};

TEST_F(RenderFixture, DrawListHoldsEachVisibleRendererOnceAndNothingHidden) {
    MeshRenderer* shown = AddBox("Shown");
    shown->gameObject().layer = LayerMask::kUI;
    shown->transform().SetLocalPosition({1, 2, 3});
    MeshRenderer* inactive = AddBox("Inactive");
    inactive->gameObject().SetActive(false);
    MeshRenderer* disabled = AddBox("Disabled");
    disabled->SetEnabled(false);
    GameObject* parent = scene->CreateObject("Parent");
    MeshRenderer* child = AddBox("Child", &parent->transform());
    parent->SetActive(false);
    MeshRenderer* noMesh = AddBox("NoMesh");
    noMesh->mesh = nullptr;

    backend.Step(*scene, 2);
    // Five boxes exist and four are held back, each for a different reason: inactive itself,
    // renderer disabled, parent inactive, no mesh. The total together with the count for this
    // renderer rules out both a stray draw and a double one.
    EXPECT_EQ(frame().draws.size(), 1u);
    ASSERT_EQ(frame().CountOf(shown), 1u);
    const DrawItem* d = frame().Find(shown);
    EXPECT_EQ(d->layer, LayerMask::kUI);
    EXPECT_EQ(d->materialCount, 1);
    // Column 3 of the matrix holds the translation, so this is the world position of an object
    // without a parent.
    EXPECT_EQ(Vector3(d->localToWorld[3]), Vector3(1, 2, 3));

    parent->SetActive(true);
    inactive->gameObject().SetActive(true);
    backend.Step(*scene);
    EXPECT_EQ(frame().CountOf(child), 1u);
    EXPECT_EQ(frame().CountOf(inactive), 1u);
    EXPECT_EQ(frame().CountOf(disabled), 0u);

    // A renderer destroyed this frame is still drawn this frame and gone from the next.
    scene->Destroy(&shown->gameObject());
    backend.Step(*scene);
    backend.Step(*scene);
    // The two left are the child and the box that was switched back on. The disabled renderer and
    // the one without a mesh still add nothing.
    EXPECT_EQ(frame().draws.size(), 2u);
}

// Headless, with nothing to draw the world, the frame keeps only what the preview paints from;
// an installed renderer gets the whole draw list again.
TEST_F(RenderFixture, HeadlessFramesLeaveTheDrawListOutUnlessAsked) {
    struct Renderer final : RenderBackend {
        std::size_t draws = 0;
        void DrawFrame(const RenderFrame& f) override { draws = f.draws.size(); }
        bool ReadPixels(Texture2D&) override { return false; }
    } renderer;
    AddBox("Box");
    GameObject* camObject = scene->CreateObject("Camera");
    camObject->AddComponent<Camera>();
    // Undoes what the fixture switched on, so that only the installed renderer can bring the draw
    // list back.
    RenderSystem::For(*scene).recordHeadless = false;
    backend.Step(*scene);
    EXPECT_TRUE(frame().draws.empty());
    EXPECT_EQ(frame().cameras.size(), 1u);

    RenderBackend::SetActive(&renderer);
    backend.Step(*scene);
    // The renderer lives on this test's stack, so it is uninstalled before the test ends and the
    // pointer would dangle.
    RenderBackend::SetActive(nullptr);
    EXPECT_EQ(renderer.draws, 1u);
}

TEST_F(RenderFixture, FrameRecordsCamerasFogAndTheWorldGlobals) {
    GameObject* camObject = scene->CreateObject("Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    RenderSettings::Of(*scene).fog = true;
    RenderSettings::Of(*scene).fogColor = {0.9f, 0.8f, 0.7f, 1};
    // One global is set by name and the other by property id; both ways must reach the same values
    // in the frame.
    Shader::SetGlobalFloat("_CurveStrengthX", 0.25f);
    Shader::SetGlobalFloat(Shader::PropertyToID("_BlinkingValue"), 1);

    backend.Step(*scene);
    EXPECT_EQ(Camera::main(), cam);
    ASSERT_NE(frame().mainCamera(), nullptr);
    EXPECT_EQ(frame().mainCamera()->backgroundColor, cam->backgroundColor);
    EXPECT_TRUE(frame().settings.fog);
    EXPECT_EQ(frame().curveStrengthX, 0.25f);
    EXPECT_EQ(frame().curveStrengthY, 0.0f);
    EXPECT_EQ(frame().blinkingValue, 1.0f);

    // The headless preview paints the sky colour at the top and the fog at the horizon.
    const Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_FALSE(shot.empty());
    // Row 0 is the top of the picture, so the first pixel shows the sky and the last one, bottom
    // right, shows the fog.
    EXPECT_EQ(shot.GetPixel(0, 0), Color32::From(cam->backgroundColor));
    EXPECT_EQ(shot.GetPixel(shot.width() - 1, shot.height() - 1), Color32::From({0.9f, 0.8f, 0.7f, 1}));
}

TEST(RenderMesh, PrimitivesAreCachedAndWindOutward) {
    PrimitiveParams a;
    a.radius = 0.7f;
    // These compare shared pointers, not contents: equal parameters must give the very same mesh
    // object.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Sphere, a), Mesh::Primitive(PrimitiveType::Sphere, a));
    PrimitiveParams sameSphere = a;
    sameSphere.height = 42;  // a sphere ignores its height
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Sphere, a), Mesh::Primitive(PrimitiveType::Sphere, sameSphere));
    PrimitiveParams b = a;
    b.radius = 0.8f;
    EXPECT_NE(Mesh::Primitive(PrimitiveType::Sphere, a), Mesh::Primitive(PrimitiveType::Sphere, b));
    EXPECT_NE(Mesh::Primitive(PrimitiveType::Sphere, a), Mesh::Primitive(PrimitiveType::Capsule, a));

    for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Cone, PrimitiveType::Sphere,
                               PrimitiveType::Torus, PrimitiveType::Capsule, PrimitiveType::Plane}) {
        const auto mesh = Mesh::Primitive(type);
        SCOPED_TRACE(std::string(Mesh::PrimitiveTypeName(type)));
        ASSERT_GT(mesh->triangleCount(), 0u);
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        int inward = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            ASSERT_LT(mesh->indices[i + 2], mesh->vertices.size());
            const MeshVertex& v0 = mesh->vertices[mesh->indices[i]];
            const MeshVertex& v1 = mesh->vertices[mesh->indices[i + 1]];
            const MeshVertex& v2 = mesh->vertices[mesh->indices[i + 2]];
            // The cross product of two edges gives the side the triangle faces, and the summed
            // vertex normals give the side it should face. With corners (0,0,0), (1,0,0), (0,1,0)
            // and normals (0,0,1) the dot product is 3; swapping the last two corners makes it -3.
            // A triangle without area gives 0 and counts as a failure too.
            const Vector3 n = glm::cross(v1.position - v0.position, v2.position - v0.position);
            if (glm::dot(n, v0.normal + v1.normal + v2.normal) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_LT(mesh->boundsMin.x, mesh->boundsMax.x);
    }
    const auto box = Mesh::Primitive(PrimitiveType::Box, {.size = {2, 1, 4}});
    // The box is centred on the origin, so its upper bound is half its size: 2, 1, 4 becomes 1,
    // 0.5, 2.
    EXPECT_EQ(box->boundsMax, Vector3(1, 0.5f, 2));
}

TEST(RenderMesh, PrimitiveFromJsonSharesTheCacheAndNamesBadFields) {
    std::shared_ptr<const Mesh> mesh;
    ContentError error;
    ASSERT_TRUE(Mesh::PrimitiveFromJson(R"({"primitive": "torus", "radius": 0.5, "tubeRadius": 0.2})", mesh, error)) << error;
    // The JSON leaves out segments and rings, so this pointer match also needs both routes to fill
    // in the same defaults.
    EXPECT_EQ(mesh, Mesh::Primitive(PrimitiveType::Torus, {.radius = 0.5f, .tubeRadius = 0.2f}));
    // Some of these are valid JSON whose numbers do not fit: 1e39 is a finite double but beyond
    // the largest float, about 3.4e38, and 18446744073709551615 is 2^64 - 1, which would turn into
    // -1 if cut down to a signed int. A missing primitive is reported under the name of the absent
    // field.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"primitive": "teapot"})", "primitive"},
        {R"({"radius": 1})", "primitive"},
        {R"({"primitive": "box", "size": [1, 2]})", "size"},
        {R"({"primitive": "sphere", "radius": -1})", "radius"},
        {R"({"primitive": "sphere", "radius": 1e39})", "radius"},
        {R"({"primitive": "sphere", "segments": 18446744073709551615})", "segments"},
        {R"({"primitive": "box", "colour": 1})", "colour"},
    };
    for (const auto& [json, field] : bad) {
        std::shared_ptr<const Mesh> out;
        EXPECT_FALSE(Mesh::PrimitiveFromJson(json, out, error)) << json;
        EXPECT_EQ(error.field, field) << json << " -> " << error;
        EXPECT_EQ(out, nullptr);
    }
}

TEST(RenderMaterial, FromJsonNamesBadFields) {
    // A bad entry inside a nested object is named by its path, such as floats._Gloss, so the
    // author of the content can find it.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"shader": "Glass"})", "shader"},
        {R"({"color": "#zz0000"})", "color"},
        {R"({"emission": [1, 2]})", "emission"},
        {R"({"transparent": 1})", "transparent"},
        {R"({"floats": {"_Gloss": "shiny"}})", "floats._Gloss"},
        {R"({"colors": {"_Rim": [1, 1, 1e39]}})", "colors._Rim"},
        {R"({"glow": 1})", "glow"},
    };
    for (const auto& [json, field] : bad) {
        Material out;
        // A name set beforehand shows whether a failed parse has written to the caller's material.
        out.name = "keep";
        ContentError error;
        EXPECT_FALSE(Material::FromJson(json, out, error)) << json;
        EXPECT_EQ(error.field, field) << json << " -> " << error;
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(out.name, "keep");
    }
}

TEST_F(RenderFixture, OwnMaterialCopyLeavesTheSharedOneAlone) {
    MeshRenderer* a = AddBox("A");
    MeshRenderer* b = AddBox("B");
    ContentError error;
    auto icing = std::make_shared<Material>();
    ASSERT_TRUE(Material::FromJson(R"({"name": "Icing RadGreen", "color": "#40ff60", "floats": {"_Gloss": 0.5}})",
                                   *icing, error))
        << error;
    EXPECT_EQ(icing->GetFloat("_Gloss"), 0.5f);
    EXPECT_EQ(icing->GetColor("_Color"), icing->color);
    a->SetSharedMaterial(icing);
    b->SetSharedMaterial(icing);
    // The first call gives this renderer a copy of its own and later calls return that same copy,
    // so the write below reaches neither the shared material nor the other renderer.
    Material* own = a->material();
    own->SetFloat("_Gloss", 1);
    EXPECT_EQ(a->material(), own) << "made once";
    EXPECT_EQ(icing->GetFloat("_Gloss"), 0.5f);
    EXPECT_EQ(b->sharedMaterial(), icing);

    Material untouched;
    untouched.name = "keep";
    EXPECT_FALSE(Material::FromJson(R"({"shader": "Glass"})", untouched, error));
    EXPECT_EQ(untouched.name, "keep");
}

TEST_F(RenderFixture, ParticleLimitHoldsClearEmptiesAndStopLetsParticlesDie) {
    GameObject* o = scene->CreateObject("Sprinkles");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main.maxParticles = 20;
    ps->main.startLifetime = 1;
    // At about a thirtieth of a second a frame, ten frames ask for some 200 particles, so the
    // count can only be 20 if the limit holds.
    ps->emission.rateOverTime = 600;
    backend.Step(*scene, 10);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 20);
    const ParticleBatch* batch = frame().Find(ps);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->count, 20u);

    ps->main.maxParticles = 5;  // the sprinkle coat shrinks its limit at a new run
    backend.Step(*scene);
    EXPECT_LE(ps->particleCount(), 5);

    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    backend.Step(*scene);
    EXPECT_GT(ps->particleCount(), 0) << "clearing does not stop the effect";

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0) << "stopped emission leaves the live particles";
    // The youngest particle has a full second to live when emission stops, so these 31 frames must
    // cover more than one second. Only once the last particle is gone does the system count as
    // stopped, and an empty system adds no batch to the frame.
    backend.Step(*scene, 31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(frame().Find(ps), nullptr);
}

TEST_F(RenderFixture, OneShotEffectEndsAfterItsDurationAndLastParticle) {
    GameObject* o = scene->CreateObject("Puff");
    // Kept inactive while it is set up, so the effect does not start with default settings before
    // the burst is in place.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.push_back({0, 12});
    o->SetActive(true);  // plays on enable, as a knock-out effect that is shown
    backend.Step(*scene);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    // The burst comes at time 0, so its particles and the run itself both end at 0.5 seconds.
    // Sixteen more frames take the effect past that point.
    backend.Step(*scene, 16);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    o->SetActive(false);
    o->SetActive(true);
    backend.Step(*scene);
    EXPECT_EQ(ps->particleCount(), 12) << "showing it again plays it again";
}

// A stove's flames relight their effect and its children many times a second, mid-run.
TEST_F(RenderFixture, RelightingAnEffectWithItsChildrenAllocatesNothing) {
    GameObject* flame = scene->CreateObject("Flame");
    auto* ps = flame->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.maxParticles = 40;
    ps->emission.rateOverTime = 300;
    for (const char* name : {"Glow", "Embers"}) {
        auto* child = scene->CreateObject(name, &flame->transform())->AddComponent<ParticleSystem>();
        child->main.playOnAwake = false;
        child->main.maxParticles = 30;
        child->emission.rateOverTime = 200;
    }
    // The first lighting may make room (the frame's draw lists, the particles); relighting may not.
    ps->Play();
    // Three frames are as many as one round of the loop below steps in all, so buffers have grown
    // to their working size before counting starts.
    backend.Step(*scene, 3);

    testsupport::AllocationCounter::Start();
    for (int i = 0; i < 20; ++i) {
        ps->Restart();
        backend.Step(*scene, 2);
        ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->Play();
        backend.Step(*scene);
    }
    // Counting ends before the checks, so that anything the test framework allocates is left out.
    const long allocations = testsupport::AllocationCounter::Stop();
    EXPECT_EQ(allocations, 0);
    // Guards against an empty success: an effect that never emitted would allocate nothing either.
    EXPECT_GT(ps->particleCount(), 0);
}

TEST(RenderImage, PngRoundTripAndBadInput) {
    Texture2D image(3, 2);
    // The alpha values differ on purpose. The fully transparent blue must come back still blue, so
    // colours may not be multiplied by alpha on the way.
    const Color32 colours[6] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},
                                {10, 20, 30, 40}, {200, 100, 50, 255}, {1, 2, 3, 4}};
    for (int i = 0; i < 6; ++i) image.SetPixel(i % 3, i / 3, colours[i]);

    const std::vector<std::uint8_t> png = image.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png[1], 'P');
    Texture2D back;
    std::string error;
    ASSERT_TRUE(Texture2D::DecodeFromPNG(png, back, error)) << error;
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.pixels(), image.pixels());

    Texture2D rgb;
    ASSERT_TRUE(Texture2D::DecodeFromPNG(image.EncodeToPNG(false), rgb, error)) << error;
    // Encoding without alpha makes the pixel opaque: it went in with alpha 128 and comes back with
    // 255.
    EXPECT_EQ(rgb.GetPixel(1, 0), (Color32{0, 255, 0, 255}));

    // Starts like a PNG but breaks off, so looking at the first four bytes alone would not be
    // enough to reject it.
    const std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
    Texture2D untouched(1, 1);
    EXPECT_FALSE(Texture2D::DecodeFromPNG(garbage, untouched, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(untouched.width(), 1);

    LogCapture log;
    EXPECT_TRUE(Texture2D().EncodeToPNG().empty());
    EXPECT_TRUE(Texture2D(0, 5).empty());
    // The limit is on each side, not on the area: one pixel high is still too large when the width
    // is one past the maximum.
    EXPECT_TRUE(Texture2D(Texture2D::kMaxSide + 1, 1).empty());
}

}  // namespace
