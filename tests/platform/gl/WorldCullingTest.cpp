// What the world batches leave out (behind the eye, outside the bent view, lost in the fog) and
// which level of detail a round piece is drawn at. No GL: the batches are plain data.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/sdl/gl/WorldBatches.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderFrame.h"

using namespace platform;
using namespace platform::gl;

namespace {

constexpr int kW = 1280, kH = 720;

MaterialPtr Plain(const char* shader = "World") {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    return m;
}

// At the origin, looking along +Z, as the engine's cameras are placed.
CameraView Camera(CameraClearFlags flags = CameraClearFlags::Skybox) {
    CameraView v;
    v.projection = glm::perspectiveLH_ZO(glm::radians(60.0f), static_cast<float>(kW) / kH, 0.3f, 500.0f);
    v.clearFlags = flags;
    return v;
}

DrawItem At(std::shared_ptr<const Mesh> mesh, Vector3 position, const char* shader = "World") {
    DrawItem d;
    d.mesh = std::move(mesh);
    d.materials[0] = Plain(shader);
    d.materialCount = 1;
    d.localToWorld = glm::translate(Matrix4(1), position);
    return d;
}

RenderFrame Frame() {
    RenderFrame f;
    f.width = kW;
    f.height = kH;
    f.cameras.push_back(Camera());
    return f;
}

std::size_t Drawn(const RenderFrame& f) {
    WorldBatchList out;
    BuildWorldBatches(f, f.cameras[0], out);
    return out.instances.size();
}

}  // namespace

TEST(WorldCulling, LeavesOutOnlyWhatCannotShow) {
    const auto ball = Mesh::Primitive(PrimitiveType::Sphere, {.radius = 0.5f});
    struct Case {
        const char* what;
        Vector3 position;
        float curveX;
        bool drawn;
    };
    const Case cases[] = {
        {"in front", {0, 0, 10}, 0, true},
        {"behind the eye", {0, 0, -2}, 0, false},
        {"straddling the eye", {0, 0, -0.3f}, 0, true},
        {"far off to the side", {40, 0, 10}, 0, false},
        {"just past the edge, its rim still in view", {9.9f, 0, 10}, 0, true},
        // The bend pulls far pieces sideways: one off the straight view is on screen once bent.
        {"off to the side on a straight track", {-60, 0, 30}, 0, false},
        {"brought into view by the bend", {-60, 0, 30}, 0.04f, true},
    };
    for (const Case& c : cases) {
        RenderFrame f = Frame();
        f.curveStrengthX = c.curveX;
        f.draws.push_back(At(ball, c.position));
        EXPECT_EQ(Drawn(f), c.drawn ? 1u : 0u) << c.what;
    }
}

TEST(WorldCulling, FogHidesOnlyInFrontOfTheSkyAndOnlyPastItsEnd) {
    const auto ball = Mesh::Primitive(PrimitiveType::Sphere, {.radius = 0.5f});
    struct Case {
        const char* what;
        float z;
        CameraClearFlags clear;
        FogMode mode;
        bool drawn;
    };
    const Case cases[] = {
        {"inside the fog", 79, CameraClearFlags::Skybox, FogMode::Linear, true},
        {"past the fog's end", 82, CameraClearFlags::Skybox, FogMode::Linear, false},
        // A solid background is not the fog colour: the fogged silhouette still shows on it.
        {"past the end, solid background", 82, CameraClearFlags::SolidColor, FogMode::Linear, true},
        {"dense exponential fog", 82, CameraClearFlags::Skybox, FogMode::Exponential, false},
    };
    for (const Case& c : cases) {
        RenderFrame f = Frame();
        f.cameras[0].clearFlags = c.clear;
        f.settings.fog = true;
        f.settings.fogMode = c.mode;
        f.settings.fogStartDistance = 20;
        f.settings.fogEndDistance = 80;
        f.settings.fogDensity = 0.1f;
        f.draws.push_back(At(ball, {0, 0, c.z}));
        EXPECT_EQ(Drawn(f), c.drawn ? 1u : 0u) << c.what;
    }
    // The sky itself is never fogged away, wherever its centre lies.
    RenderFrame f = Frame();
    f.settings.fog = true;
    f.settings.fogEndDistance = 10;
    f.draws.push_back(At(ball, {0, 0, 50}, "Sky"));
    EXPECT_EQ(Drawn(f), 1u);
}

TEST(WorldLevelOfDetail, FarRoundPiecesGetCoarserMeshesNearOnesKeepTheirs) {
    const auto donut = Mesh::Primitive(PrimitiveType::Torus, {.radius = 0.5f, .tubeRadius = 0.2f, .segments = 32, .rings = 16});
    ASSERT_FALSE(donut->coarser.empty());
    const auto box = Mesh::Primitive(PrimitiveType::Box);
    EXPECT_TRUE(box->coarser.empty());

    RenderFrame f = Frame();
    f.draws.push_back(At(donut, {0, 0, 1.5f}));
    f.draws.push_back(At(donut, {0, 0, 300}));
    WorldBatchList out;
    BuildWorldBatches(f, f.cameras[0], out);
    ASSERT_EQ(out.batches.size(), 2u);
    std::size_t near = 0, far = 0;
    for (const WorldBatch& b : out.batches) ((*b.mesh).get() == donut.get() ? near : far) += b.count;
    EXPECT_EQ(near, 1u);
    EXPECT_EQ(far, 1u);
    EXPECT_LT(out.triangleCount(), 2 * donut->triangleCount());
}

TEST(WorldLevelOfDetail, EachLevelIsTheCoarsestWhoseFacetsStayWithinHalfAPixel) {
    const auto ball = Mesh::Primitive(PrimitiveType::Sphere, {.radius = 1, .segments = 64, .rings = 32});
    ASSERT_GE(ball->coarser.size(), 2u);
    // Each level is coarser than the one before and strays further from the round surface.
    float error = ball->roundError;
    std::size_t triangles = ball->triangleCount();
    for (const auto& level : ball->coarser) {
        EXPECT_GT(level->roundError, error);
        EXPECT_LT(level->triangleCount(), triangles);
        error = level->roundError;
        triangles = level->triangleCount();
    }
    EXPECT_EQ(ChooseLod(*ball, 0), 0u);  // unknown size on screen: the finest
    EXPECT_EQ(ChooseLod(*ball, kLodPixelError / ball->roundError), 0u);
    const float justEnough = kLodPixelError / ball->coarser[0]->roundError;
    EXPECT_EQ(ChooseLod(*ball, justEnough * 0.999f), 1u);
    EXPECT_EQ(ChooseLod(*ball, justEnough * 1.01f), 0u);
    EXPECT_EQ(ChooseLod(*ball, 1e-6f), ball->coarser.size());
}

TEST(WorldLevelOfDetail, AStretchedPlaneKeepsItsCellsOnlyAlongItsLength) {
    const auto plane = Mesh::Primitive(PrimitiveType::Plane, {.size = {1, 1, 1}, .segments = 56});
    RenderFrame f = Frame();
    DrawItem lane = At(plane, {0, -1, 50});
    lane.localToWorld = glm::scale(lane.localToWorld, Vector3{12, 1, 112});  // a long, narrow worktop
    f.draws.push_back(lane);
    DrawItem tile = At(plane, {0, -1, 5});
    tile.localToWorld = glm::scale(tile.localToWorld, Vector3{200, 1, 200});  // needs every cell it has
    f.draws.push_back(tile);
    WorldBatchList out;
    BuildWorldBatches(f, f.cameras[0], out);
    ASSERT_EQ(out.batches.size(), 2u);
    const Mesh* grid = nullptr;
    for (const WorldBatch& b : out.batches)
        if ((*b.mesh).get() != plane.get()) grid = (*b.mesh).get();
    ASSERT_NE(grid, nullptr);
    // 6 cells across (12 units), all 56 along (112 units): the same plane, a ninth of the triangles.
    EXPECT_EQ(grid->triangleCount(), 2u * 6u * 56u);
    EXPECT_EQ(grid->boundsMin, plane->boundsMin);
    EXPECT_EQ(grid->boundsMax, plane->boundsMax);
}
