// The world itself: the library's objects, its allocation count, and the fixed step that runs the
// other files' passes in order.
#include "platform/physics/PhysicsWorld.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

using namespace physics_detail;

std::atomic<std::uint64_t> s_LibraryAllocations{0};
void* CountingAlloc(std::size_t size) {
    s_LibraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }

// The library's allocations go through plain malloc/free either way; counting them lets tests
// and benchmarks prove that queries and steady frames allocate nothing.
void InstallAllocatorOnce() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(CountingAlloc, CountingFree);
        return true;
    }();
    (void)installed;
}

// Collider-against-collider pairs are ours to judge (exact shape tests); the library's own
// narrow phase runs only where a body is involved.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getUserIndex2() == kTagCollider && b->getUserIndex2() == kTagCollider) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

PhysicsWorld::Impl::Impl() {
    dispatcher.setNearCallback(NearCallback);
    world.setGravity(btVector3(0, 0, 0));  // each body gets its own, so useGravity is per body
    world.setForceUpdateAllAabbs(false);   // static colliders are updated when they move
    stack.reserve(256);
    current.reserve(256);
    previous.reserve(256);
    previousScratch.reserve(256);
    enters.reserve(64);
    pending.reserve(256);
    movedWatches.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
    bodies.ForEachLive([this](std::uint32_t, BodyEntry& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
    });
    colliders.ForEachLive([this](std::uint32_t, ColliderEntry& c) {
        if (c.group) world.removeCollisionObject(c.object.get());
    });
    watches.ForEachLive([this](std::uint32_t, Watch& w) {
        if (w.transform && w.transform->watcher() == this) w.transform->SetWatcher(nullptr, 0);
    });
}

PhysicsWorld::PhysicsWorld() {
    InstallAllocatorOnce();
    m_Impl = std::make_unique<Impl>();
}

PhysicsWorld::~PhysicsWorld() {
    // Anything still registered outlives us only during scene teardown; cut the links.
    m_Impl->colliders.ForEachLive([](std::uint32_t, ColliderEntry& e) {
        e.collider->m_World = nullptr;
        e.collider->m_Slot = 0;
    });
    m_Impl->bodies.ForEachLive([](std::uint32_t, BodyEntry& b) {
        b.rigidbody->m_World = nullptr;
        b.rigidbody->m_Slot = 0;
    });
}

PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return *scene.AddSystem(std::make_unique<PhysicsWorld>());
}

std::uint64_t PhysicsWorld::libraryAllocationCount() {
    return s_LibraryAllocations.load(std::memory_order_relaxed);
}

std::size_t PhysicsWorld::colliderCount() const { return m_Impl->colliders.liveCount(); }
std::size_t PhysicsWorld::bodyCount() const { return m_Impl->bodies.liveCount(); }
std::size_t PhysicsWorld::contactPairCount() const { return m_Impl->previous.size(); }

void PhysicsWorld::SyncTransforms() { m_Impl->Sync(); }

void PhysicsWorld::FixedStep(Scene&, float fixedDt) {
    Impl& im = *m_Impl;
    im.Sync();
    im.bodies.ForEachLive([&im](std::uint32_t, BodyEntry& b) { im.ApplyInputs(b); });
    im.world.stepSimulation(fixedDt, 0, fixedDt);
    im.bodies.ForEachLive([&im](std::uint32_t, BodyEntry& b) { im.WriteBack(b); });
    im.FindEnters();
    im.DeliverEnters();
}

}  // namespace platform
