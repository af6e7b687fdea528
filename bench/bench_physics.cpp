// Physics under a busy track: 2,000 colliders, of which 200 are moving triggers on kinematic
// bodies (pickups and hazards sweeping through the rest), and 500 routines waiting. One headless
// frame includes the fixed steps, trigger detection and delivery. A second benchmark measures the
// queries a run frame makes (shadow ray, magnet box, mission box, lane checks) on the same scene,
// each of which first brings physics in line with the transforms.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace platform;

// The movers are part of the total, which leaves 1800 statics, 90 to a segment. The layout below
// relies on 20 segments of 30 units: the movers' spacing of 3 (200 * 3 = 600) and the wrap of z at
// 600 in the query benchmark are written out by hand, so a change to kSegments must be carried
// over to both.
constexpr int kColliders = 2000;
constexpr int kMovers = 200;
constexpr int kRoutines = 500;
constexpr int kSegments = 20;  // 600 units of track: about three colliders per unit

// Drives one moving trigger. Each Update swings x between -2 and 2 as a sine of game time and
// keeps y and z, so the body crosses all three lanes and physics sees a changed transform every
// frame.
class Sweeper : public Component {
public:
    // The starting phase staggers the sweepers: with 0.1 per mover, neighbours are at slightly
    // different points of the swing instead of moving as one wall.
    explicit Sweeper(float phase) : m_Phase(phase) {}
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }

protected:
    void Update() override {
        m_Phase += Time::deltaTime();
        const Vector3 p = transform().localPosition();
        transform().SetLocalPosition({2.0f * std::sin(m_Phase * 2.0f), p.y, p.z});
    }

private:
    float m_Phase;
};

// Hosts all the waiting routines on a single component. Both loops run without end, so it is
// Routines::Clear that takes them away between benchmarks.
class Waiter : public Component {
public:
    Routine Pulse(float period) {
        for (;;) co_await WaitForSeconds(period);
    }
    Routine Watch(int every) {
        for (;;) {
            // The target is worked out anew after each wake and captured by value: with `every` 5,
            // a wake on frame 100 waits for frame 105.
            const std::int64_t target = Time::frameCount() + every;
            co_await WaitUntil([target] { return Time::frameCount() >= target; });
        }
    }
};

// Segments of track 30 units long, each with its share of static pickups, barriers and props.
void BuildTrack(Scene& scene) {
    const int statics = kColliders - kMovers;
    std::array<GameObject*, kSegments> segments{};
    for (int s = 0; s < kSegments; ++s) {
        segments[static_cast<std::size_t>(s)] = scene.CreateObject("Segment" + std::to_string(s));
        segments[static_cast<std::size_t>(s)]->transform().SetLocalPosition({0, 0, 30.0f * static_cast<float>(s)});
    }
    // The remainders spread the statics without randomness, so each run builds the same track. For
    // i = 5: segment 5 (z 150), lane 5 % 3 - 1 = 1, height 0.5, local z 35 % 30 = 5, and kind 1,
    // an obstacle box at world z 155.
    for (int i = 0; i < statics; ++i) {
        Transform& parent = segments[static_cast<std::size_t>(i % kSegments)]->transform();
        GameObject* o = scene.CreateObject("Static", &parent);
        const float lane = static_cast<float>(i % 3 - 1);
        o->transform().SetLocalPosition({lane, 0.5f * static_cast<float>(i % 2), static_cast<float>((i * 7) % 30)});
        // The layers matter to the query benchmark, whose masks pick out obstacles and
        // collectables. Those two kinds are triggers; the other two stay solid.
        switch (i % 4) {
            case 0:
                o->layer = LayerMask::kCollectable;
                o->AddComponent<SphereCollider>()->SetIsTrigger(true);
                break;
            case 1:
                o->layer = LayerMask::kObstacle;
                o->AddComponent<BoxCollider>()->SetIsTrigger(true);
                break;
            case 2: o->AddComponent<BoxCollider>()->SetSize({0.8f, 0.2f, 0.8f}); break;
            default:
                o->layer = LayerMask::kPowerup;
                o->AddComponent<SphereCollider>()->SetRadius(0.3f);
                break;
        }
    }
    for (int i = 0; i < kMovers; ++i) {
        GameObject* o = scene.CreateObject("Mover");
        o->transform().SetLocalPosition({0, 0.5f, 3.0f * static_cast<float>(i)});
        o->AddComponent<BoxCollider>()->SetIsTrigger(true);
        o->AddComponent<Rigidbody>()->isKinematic = true;
        o->AddComponent<Sweeper>(0.1f * static_cast<float>(i));
    }
    auto* waiter = scene.CreateObject("Waiters")->AddComponent<Waiter>();
    // Even indices wait on game seconds, 0.5 to 0.98 in steps of 0.02; odd ones wait 5 to 21
    // frames. The spread keeps the routines from all waking in the same frame.
    for (int i = 0; i < kRoutines; ++i) {
        if (i % 2 == 0)
            waiter->StartRoutine(waiter->Pulse(0.5f + 0.01f * static_cast<float>(i % 50)));
        else
            waiter->StartRoutine(waiter->Watch(5 + i % 17));
    }
}

// Time and routines are process-wide, and the library may call a benchmark function several times
// while it settles on an iteration count, so each call starts from a clean clock and no routines.
void Prepare() {
    Log::SetConsoleEnabled(false);
    Time::Reset();
    Routines::Clear();
}

void BM_PhysicsFrame(benchmark::State& state) {
    Prepare();
    {
        Scene scene;
        BuildTrack(scene);
        // Thirty untimed frames let the new objects and routines start before anything is
        // measured.
        for (int i = 0; i < 30; ++i) scene.Tick(HeadlessBackend::kDefaultFrameTime);

        // Read after the warm-up, so the difference at the end covers the timed frames alone and
        // not the building of the scene.
        const std::uint64_t allocationsBefore = PhysicsWorld::libraryAllocationCount();
        std::int64_t frames = 0;
        for (auto _ : state) {
            scene.Tick(HeadlessBackend::kDefaultFrameTime);
            ++frames;
        }
        const PhysicsWorld& world = PhysicsWorld::For(scene);
        state.counters["colliders"] = static_cast<double>(world.colliderCount());
        state.counters["contactPairs"] = static_cast<double>(world.contactPairCount());
        state.counters["routines"] = static_cast<double>(Routines::RunningCount());
        state.counters["libAllocsPerFrame"] =
            static_cast<double>(PhysicsWorld::libraryAllocationCount() - allocationsBefore) / static_cast<double>(frames);
    }
    Routines::Clear();
}
BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRunFrameQueries(benchmark::State& state) {
    Prepare();
    {
        Scene scene;
        BuildTrack(scene);
        for (int i = 0; i < 30; ++i) scene.Tick(HeadlessBackend::kDefaultFrameTime);
        // The result buffers live outside the loop and are reused, so the timed part does not pay
        // for storage of its own.
        std::array<Collider*, 20> magnet{};
        std::array<Collider*, 8> contacts{};
        const std::uint32_t obstacles = LayerMask::Bit(LayerMask::kObstacle);
        float z = 0;
        for (auto _ : state) {
            // Moves the query point along the track so that successive passes meet different
            // colliders; 599.9 + 0.37 wraps to 0.27. The scene is not ticked here, so the sweepers
            // stand still and the time is that of the six queries below.
            z = std::fmod(z + 0.37f, 600.0f);
            RaycastHit hit;
            benchmark::DoNotOptimize(Physics::Raycast(scene, {0, 1, z}, {0, -1, 0}, hit, 100, obstacles));
            benchmark::DoNotOptimize(Physics::OverlapBox(scene, {0, 0.5f, z}, {10, 1, 10}, magnet,
                                                         QuaternionIdentity(), LayerMask::Bit(LayerMask::kCollectable)));
            benchmark::DoNotOptimize(Physics::OverlapBox(scene, {0, 0, z}, {0.35f, 1.5f, 0.35f}, contacts));
            // One sphere for each lane, three units ahead. Lanes are one unit apart and the radius
            // is 0.4, so neighbouring spheres do not overlap.
            for (int lane = -1; lane <= 1; ++lane)
                benchmark::DoNotOptimize(
                    Physics::CheckSphere(scene, {static_cast<float>(lane), 0.5f, z + 3}, 0.4f, obstacles));
        }
    }
    Routines::Clear();
}
BENCHMARK(BM_PhysicsRunFrameQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
