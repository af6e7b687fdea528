// The world renderer: batching (no GL needed), and drawing under a real context when a display
// is there (Xvfb in CI). Set CW_GLWORLD_SHOT=/some/file.png to keep the test scene's picture.
#if defined(CW_WINDOWED) && CW_WINDOWED

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/gl/GlHiddenContext.h"
#include "platform/backend/sdl/gl/WorldBatches.h"
#include "platform/backend/sdl/gl/WorldRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Shader.h"
#include "support/EngineTest.h"

using namespace platform;
using namespace platform::gl;

namespace {

constexpr int kW = 320, kH = 180;

MaterialPtr MakeMaterial(const char* shader, Color color, bool transparent = false) {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    m->color = color;
    m->transparent = transparent;
    return m;
}

CameraView MakeCamera(Vector3 position, Vector3 target, CameraClearFlags flags = CameraClearFlags::SolidColor) {
    CameraView v;
    // Left-handed, looking along +Z: the same placement the engine's cameras produce.
    const Vector3 forward = glm::normalize(target - position);
    const Vector3 right = glm::normalize(glm::cross(kVectorUp, forward));
    const Vector3 up = glm::cross(forward, right);
    Matrix4 placement(1);
    placement[0] = Vector4(right, 0);
    placement[1] = Vector4(up, 0);
    placement[2] = Vector4(forward, 0);
    placement[3] = Vector4(position, 1);
    v.worldToCamera = glm::inverse(placement);
    v.projection = glm::perspectiveLH_ZO(glm::radians(60.0f), static_cast<float>(kW) / kH, 0.3f, 500.0f);
    v.position = position;
    v.backgroundColor = Color{0.2f, 0.4f, 0.8f, 1};
    v.clearFlags = flags;
    v.isMain = true;
    return v;
}

DrawItem Item(std::shared_ptr<const Mesh> mesh, MaterialPtr material, Vector3 position, Vector3 scale = {1, 1, 1}, int layer = 0) {
    DrawItem d;
    d.mesh = std::move(mesh);
    d.materials[0] = std::move(material);
    d.materialCount = 1;
    d.localToWorld = glm::scale(glm::translate(Matrix4(1), position), scale);
    d.layer = layer;
    return d;
}

RenderFrame EmptyFrame() {
    RenderFrame f;
    f.width = kW;
    f.height = kH;
    f.cameras.push_back(MakeCamera({0, 2, -6}, {0, 1, 4}));
    return f;
}

// ---- batching, no GL --------------------------------------------------------------------------

TEST(GlWorldBatches, IdenticalMeshesShareOneInstancedDrawWhateverTheirColours) {
    RenderFrame f = EmptyFrame();
    const auto sprinkle = Mesh::Primitive(PrimitiveType::Capsule, {.radius = 0.05f, .height = 0.3f});
    const auto box = Mesh::Primitive(PrimitiveType::Box);
    const MaterialPtr pink = MakeMaterial("World", {1, 0.4f, 0.7f, 1});
    const MaterialPtr blue = MakeMaterial("World", {0.3f, 0.5f, 1, 1});
    for (int i = 0; i < 300; ++i) f.draws.push_back(Item(sprinkle, i % 2 ? pink : blue, {(i % 30) * 0.1f - 1.5f, 0, 5 + (i / 30) * 0.3f}));
    for (int i = 0; i < 5; ++i) f.draws.push_back(Item(box, pink, {0, 0, i * 2.0f}));
    f.draws.push_back(Item(box, pink, {0, 0, 3}, {-1, 1, 1}));  // mirrored: the other winding

    WorldBatchList out;
    BuildWorldBatches(f, f.cameras[0], out);
    ASSERT_GE(out.batches.size(), 3u);
    std::size_t sprinkles = 0, boxes = 0, mirrored = 0;
    for (const WorldBatch& b : out.batches) {
        // A sprinkle may be drawn at a coarser level of detail: the same shape all the same.
        const bool isSprinkle = b.mesh->get() == sprinkle.get() ||
                                std::any_of(sprinkle->coarser.begin(), sprinkle->coarser.end(),
                                            [&b](const auto& level) { return level.get() == b.mesh->get(); });
        if (isSprinkle) sprinkles += b.count;
        else if (b.mirrored) mirrored += b.count;
        else boxes += b.count;
    }
    EXPECT_EQ(sprinkles, 300u);
    EXPECT_EQ(boxes, 5u);
    EXPECT_EQ(mirrored, 1u);
    EXPECT_EQ(out.instances.size(), 306u);
    // Colours travel per instance, so the two sprinkle colours both survive the merge.
    bool sawPink = false, sawBlue = false;
    for (const WorldInstance& inst : out.instances) {
        sawPink |= inst.color == pink->color;
        sawBlue |= inst.color == blue->color;
    }
    EXPECT_TRUE(sawPink && sawBlue);
    EXPECT_LE(out.triangleCount(), 300 * sprinkle->triangleCount() + 6 * box->triangleCount());
}

TEST(GlWorldBatches, PassesOrderSkyFirstShadowsThenTransparentFarToNear) {
    RenderFrame f = EmptyFrame();
    f.cameras[0].clearFlags = CameraClearFlags::Skybox;
    const auto box = Mesh::Primitive(PrimitiveType::Box);
    const auto plane = Mesh::Primitive(PrimitiveType::Plane);
    f.settings.skyMesh = Mesh::Primitive(PrimitiveType::Sphere, {.radius = 400});
    f.draws.push_back(Item(box, MakeMaterial("World", {0, 1, 0, 0.5f}, true), {0, 0, 2}));   // near glass
    f.draws.push_back(Item(plane, MakeMaterial("Shadow", {0, 0, 0, 0.5f}), {0, 0, 0}));
    f.draws.push_back(Item(box, MakeMaterial("World", {1, 0, 0, 0.5f}, true), {0, 0, 20}));  // far glass
    DrawItem twoPass = Item(box, MakeMaterial("World", {1, 1, 1, 1}), {1, 0, 4});
    twoPass.materials[1] = MakeMaterial("Unlit", {1, 1, 0, 1});
    twoPass.materials[2] = nullptr;  // skipped, not drawn
    twoPass.materialCount = 3;
    f.draws.push_back(twoPass);
    f.draws.push_back(Item(nullptr, MakeMaterial("World", {1, 1, 1, 1}), {0, 0, 0}));  // no mesh: skipped

    WorldBatchList out;
    BuildWorldBatches(f, f.cameras[0], out);
    std::vector<WorldPass> passes;
    for (const WorldBatch& b : out.batches) passes.push_back(b.pass);
    const std::vector<WorldPass> expected{WorldPass::Sky, WorldPass::Opaque, WorldPass::Overlay, WorldPass::Shadow,
                                          WorldPass::Transparent};
    ASSERT_EQ(passes, expected);
    // Both glass boxes share a draw, the far (red) one first so the near one blends over it.
    const WorldBatch& glass = out.batches[4];
    ASSERT_EQ(glass.count, 2u);
    EXPECT_EQ(out.instances[glass.first].color.r, 1.0f);
    EXPECT_EQ(out.instances[glass.first + 1].color.g, 1.0f);

    // A camera that does not clear with its skybox does not get the scene's sky.
    f.cameras[0].clearFlags = CameraClearFlags::SolidColor;
    BuildWorldBatches(f, f.cameras[0], out);
    EXPECT_NE(out.batches.front().pass, WorldPass::Sky);
}

TEST(GlWorldBatches, CullingMaskAndBlinkFlag) {
    RenderFrame f = EmptyFrame();
    const auto box = Mesh::Primitive(PrimitiveType::Box);
    MaterialPtr body = MakeMaterial("World", {1, 1, 1, 1});
    body->SetFloat(kBlinkingProperty, 1);
    f.draws.push_back(Item(box, body, {0, 0, 2}, {1, 1, 1}, 0));
    f.draws.push_back(Item(box, MakeMaterial("World", {1, 1, 1, 1}), {0, 0, 2}, {1, 1, 1}, 5));
    f.draws.push_back(Item(box, MakeMaterial("World", {1, 1, 1, 1}), {0, 0, 2}, {1, 1, 1}, 40));  // no such layer

    WorldBatchList out;
    BuildWorldBatches(f, f.cameras[0], out);
    ASSERT_EQ(out.instances.size(), 2u);
    EXPECT_EQ(out.instances[0].emission.a, 1.0f);  // takes part in the blink
    EXPECT_EQ(out.instances[1].emission.a, 0.0f);

    f.cameras[0].cullingMask = 1u << 5;
    BuildWorldBatches(f, f.cameras[0], out);
    ASSERT_EQ(out.instances.size(), 1u);
    EXPECT_EQ(out.instances[0].emission.a, 0.0f);
}

TEST(GlWorldBatches, ProjectionMapsNearAndFarToGlClipRange) {
    const Matrix4 p = GlProjection(glm::perspectiveLH_ZO(glm::radians(60.0f), 1.5f, 0.5f, 100.0f));
    const Vector4 nearPoint = p * Vector4(0, 0, 0.5f, 1);
    const Vector4 farPoint = p * Vector4(0, 0, 100.0f, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
}

// ---- drawing under a real context -------------------------------------------------------------

class GlWorld : public cwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!SdlBackend::DisplayConfigured()) GTEST_SKIP() << "no display";
        std::string error;
        GlHiddenContext& context = SharedContext();
        if (!context.Open(error)) GTEST_SKIP() << "no GL context: " << error;
        context.MakeCurrent();
        renderer = std::make_unique<WorldRenderer>();
        ASSERT_TRUE(renderer->Init(error)) << error;
    }
    void TearDown() override {
        if (renderer) renderer->Shutdown();
        renderer.reset();
        RenderBackend::SetActive(nullptr);
        EngineTest::TearDown();
    }
    // One context for the whole test run, never closed: closing it unloads the GL driver, and
    // the leak checker could then no longer name the driver's own exit-time leaks to skip them.
    static GlHiddenContext& SharedContext() {
        static GlHiddenContext* context = new GlHiddenContext;
        return *context;
    }
    Texture2D Picture(const RenderFrame& f) {
        renderer->DrawFrame(f);
        Texture2D image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        return image;
    }
    // Mean row of the pixels close to `c`; -1 when there are none.
    static float RowOf(const Texture2D& image, Color32 c, int* count = nullptr) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Color32 p = image.GetPixel(x, y);
                if (std::abs(p.r - c.r) < 6 && std::abs(p.g - c.g) < 6 && std::abs(p.b - c.b) < 6) {
                    sum += y;
                    ++n;
                }
            }
        if (count) *count = n;
        return n ? static_cast<float>(sum / n) : -1.0f;
    }

    std::unique_ptr<WorldRenderer> renderer;
};

TEST_F(GlWorld, ShadersBuildAndTheRendererBecomesTheActiveBackend) {
    EXPECT_TRUE(renderer->ready());
    EXPECT_EQ(&RenderBackend::Active(), static_cast<RenderBackend*>(renderer.get()));
    Texture2D none;
    EXPECT_FALSE(renderer->ReadPixels(none));  // nothing drawn yet
    renderer->Shutdown();
    EXPECT_NE(&RenderBackend::Active(), static_cast<RenderBackend*>(renderer.get()));
    EXPECT_FALSE(renderer->ready());
}

TEST_F(GlWorld, MeshCacheUploadsEachMeshOnceAndDropsItWhenTheMeshIsGone) {
    RenderFrame f = EmptyFrame();
    auto own = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Sphere));
    own->coarser.clear();  // a mesh of its own: drawn as it is, never as the shared primitive's levels
    const auto box = Mesh::Primitive(PrimitiveType::Box);
    const MaterialPtr m = MakeMaterial("World", {1, 0.5f, 0.2f, 1});
    for (int i = 0; i < 20; ++i) f.draws.push_back(Item(box, m, {i - 10.0f, 0, 8}));
    f.draws.push_back(Item(own, m, {0, 1, 4}));
    for (int frame = 0; frame < 3; ++frame) renderer->Draw(f, kW, kH);
    EXPECT_EQ(renderer->meshCache().uploads(), 2u);
    EXPECT_EQ(renderer->meshCache().size(), 2u);
    EXPECT_EQ(renderer->stats().textureUploads, 0);  // warm: nothing new this frame

    f.draws.pop_back();
    own.reset();  // the last owner was the frame; the mesh is gone now
    renderer->Draw(f, kW, kH);
    EXPECT_EQ(renderer->meshCache().size(), 1u);
    EXPECT_EQ(renderer->meshCache().uploads(), 2u);
}

TEST_F(GlWorld, ShowcaseSceneDrawsWithFewCallsAndLooksRight) {
    RenderFrame f = EmptyFrame();
    f.cameras[0].clearFlags = CameraClearFlags::Skybox;
    f.settings.fog = true;
    f.settings.fogColor = Color{0.98f, 0.89f, 0.78f, 1};
    f.settings.fogStartDistance = 15;
    f.settings.fogEndDistance = 90;
    f.settings.skyMesh = Mesh::Primitive(PrimitiveType::Sphere, {.radius = 400, .segments = 32, .rings = 16});
    f.settings.skyMaterial = MakeMaterial("Sky", {0.45f, 0.7f, 1, 1});
    f.curveStrengthY = -0.002f;  // the resting bend: the far track falls away

    const auto track = Mesh::Primitive(PrimitiveType::Box);
    const auto sprinkle = Mesh::Primitive(PrimitiveType::Capsule, {.radius = 0.06f, .height = 0.35f, .segments = 8, .rings = 4});
    f.draws.push_back(Item(track, MakeMaterial("World", {0.85f, 0.55f, 0.35f, 1}), {0, -0.5f, 60}, {4, 1, 140}));
    const Color sprinkleColours[3] = {{1, 0.3f, 0.6f, 1}, {0.3f, 0.8f, 1, 1}, {1, 0.9f, 0.2f, 1}};
    MaterialPtr sprinkleMaterials[3];
    for (int c = 0; c < 3; ++c) sprinkleMaterials[c] = MakeMaterial("World", sprinkleColours[c]);
    for (int i = 0; i < 300; ++i)
        f.draws.push_back(Item(sprinkle, sprinkleMaterials[i % 3], {(i % 3 - 1) * 1.2f, 0.3f, 2.0f + i * 0.35f}));
    for (int i = 0; i < 6; ++i)
        f.draws.push_back(Item(track, MakeMaterial("World", {0.4f, 0.25f, 0.15f, 1}), {(i % 3 - 1) * 1.2f, 0.5f, 12.0f + i * 9}));
    MaterialPtr dough = MakeMaterial("World", {0.95f, 0.6f, 0.3f, 1});
    dough->SetFloat(kBlinkingProperty, 1);
    DrawItem donut = Item(Mesh::Primitive(PrimitiveType::Torus, {.radius = 0.4f, .tubeRadius = 0.2f}), dough, {0, 0.8f, 0});
    donut.localToWorld = glm::rotate(donut.localToWorld, glm::radians(90.0f), kVectorRight);
    f.draws.push_back(donut);
    f.draws.push_back(Item(Mesh::Primitive(PrimitiveType::Sphere), MakeMaterial("World", {0.5f, 0.9f, 0.4f, 1}), {2.5f, 1, 6}));
    f.draws.push_back(Item(Mesh::Primitive(PrimitiveType::Plane), MakeMaterial("Shadow", {0, 0, 0, 0.55f}), {0, 0.01f, 0}, {1, 1, 1}));
    ParticleBatch puff;
    puff.material = MakeMaterial("Particle", {1, 1, 1, 1});
    puff.count = 40;
    for (int i = 0; i < 40; ++i)
        f.particleVertices.push_back({{-1.5f + i * 0.08f, 1.5f + (i % 5) * 0.2f, 3}, 0.25f, {1, 0.95f, 0.6f, 0.9f}});
    f.particles.push_back(puff);

    const Texture2D image = Picture(f);
    renderer->Draw(f, kW, kH);
    const RenderStats s = renderer->stats();
    std::printf("showcase: %d draw calls, %d triangles, %d objects instanced\n", s.drawCalls, s.triangles, s.instances);
    // 1 sky, 1 track box batch (road and blocks), 1 sprinkle batch, torus, sphere, shadow, particles.
    EXPECT_LE(s.drawCalls, 8);
    // The last sprinkles lie past the fog's end and are left out; far ones are drawn coarser.
    EXPECT_GE(s.instances, 250);
    EXPECT_GT(s.triangles, 250 * static_cast<int>(sprinkle->coarser.back()->triangleCount()));

    if (const char* path = std::getenv("CW_GLWORLD_SHOT"); path && *path) {
        const auto png = image.EncodeToPNG(false);
        std::string error;
        EXPECT_TRUE(Files::WriteAtomic(path, png, &error)) << error;
    }
    ASSERT_EQ(image.width(), kW);
    ASSERT_EQ(image.height(), kH);
    // The top of the picture is sky, blue, not the clear colour and not black.
    const Color32 top = image.GetPixel(kW / 2, 2);
    EXPECT_GT(top.b, top.r);
    // Distinct colours everywhere: a real picture, not a fill.
    int differing = 0;
    const Color32 first = image.GetPixel(0, kH - 1);
    for (int y = 0; y < kH; y += 4)
        for (int x = 0; x < kW; x += 4) differing += image.GetPixel(x, y) == first ? 0 : 1;
    EXPECT_GT(differing, (kW / 4) * (kH / 4) / 3);
    // The lower middle is the warm track, close to the camera.
    const Color32 road = image.GetPixel(kW / 2, kH - 3);
    EXPECT_GT(road.r, road.b);
}

// The resting bend is negative (the curver's default base): the far track falls away.
TEST_F(GlWorld, NegativeVerticalBendDropsTheFarTrackAndLeavesTheSkyAlone) {
    RenderFrame f = EmptyFrame();
    f.cameras[0] = MakeCamera({0, 2, -6}, {0, 1.5f, 4});
    const Color32 marker{255, 0, 255, 255};
    f.draws.push_back(Item(Mesh::Primitive(PrimitiveType::Box), MakeMaterial("Unlit", {1, 0, 1, 1}), {0, 1.5f, 30}, {2, 2, 2}));
    f.settings.skyMesh = Mesh::Primitive(PrimitiveType::Sphere, {.radius = 400});
    f.settings.skyMaterial = MakeMaterial("Sky", {0, 1, 0, 1});  // pure green from above the horizon
    f.cameras[0].clearFlags = CameraClearFlags::Skybox;

    int straightCount = 0, bentCount = 0;
    const Texture2D straight = Picture(f);
    const float straightRow = RowOf(straight, marker, &straightCount);
    const Color32 skyStraight = straight.GetPixel(kW / 2, 1);
    f.curveStrengthY = -0.002f;
    f.curveStrengthX = 0.002f;
    const Texture2D bent = Picture(f);
    const float bentRow = RowOf(bent, marker, &bentCount);
    ASSERT_GT(straightCount, 0);
    ASSERT_GT(bentCount, 0);
    EXPECT_GT(bentRow, straightRow + 5);  // rows grow downwards: the block fell away
    EXPECT_EQ(bent.GetPixel(kW / 2, 1), skyStraight);
}

TEST_F(GlWorld, BlinkFlashesOnlyMaterialsThatTakePart) {
    RenderFrame f = EmptyFrame();
    const auto box = Mesh::Primitive(PrimitiveType::Box);
    MaterialPtr body = MakeMaterial("Unlit", {0.2f, 0.2f, 0.8f, 1});
    body->SetFloat(kBlinkingProperty, 1);
    f.draws.push_back(Item(box, body, {-1.2f, 1, 2}));
    f.draws.push_back(Item(box, MakeMaterial("Unlit", {0.8f, 0.2f, 0.2f, 1}), {1.2f, 1, 2}));

    int n = 0;
    f.blinkingValue = 0;
    const Texture2D off = Picture(f);
    EXPECT_GT(RowOf(off, Color32::From(body->color), &n), 0);
    EXPECT_GT(n, 0);
    f.blinkingValue = 1;
    const Texture2D on = Picture(f);
    EXPECT_LT(RowOf(on, Color32::From(body->color), &n), 0);  // no longer its plain colour
    EXPECT_GT(RowOf(on, Color32::From(Color{0.8f, 0.2f, 0.2f, 1}), &n), 0);  // the other one is untouched
}

// The whole path: a scene records its frame in the Render phase, the renderer receives it as the
// active backend, draws it when the window's loop asks, and a screenshot reads real pixels.
TEST_F(GlWorld, SceneFramesReachTheRendererAndScreenshotsShowThem) {
    Shader::ResetGlobals();
    HeadlessBackend steps;
    Scene scene;
    GameObject* camObject = scene.CreateObject("Camera");
    camObject->tag = "MainCamera";
    camObject->transform().SetPosition({0, 1, -5});
    auto* cam = camObject->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    GameObject* boxObject = scene.CreateObject("Box");
    boxObject->transform().SetPosition({0, 1, 0});
    auto* box = boxObject->AddComponent<MeshRenderer>();
    box->mesh = Mesh::Primitive(PrimitiveType::Box, {.size = {2, 2, 2}});
    box->SetSharedMaterial(MakeMaterial("Unlit", {1, 0.5f, 0, 1}));
    RenderSettings::Of(scene).fog = false;

    steps.Step(scene);
    renderer->Render(scene, kW, kH);
    EXPECT_GE(renderer->stats().drawCalls, 1);
    const Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_EQ(shot.width(), kW);
    ASSERT_EQ(shot.height(), kH);
    EXPECT_EQ(shot.GetPixel(kW / 2, kH / 2), Color32::From(Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(shot.GetPixel(1, 1), Color32::From(cam->backgroundColor));
    EXPECT_NE(renderer->SummaryLine().find("frames: 1, draw calls per frame: "), std::string::npos);
}

}  // namespace

#endif  // CW_WINDOWED
