#pragma once
// Private to physics: the state behind PhysicsWorld, shared by the files that split its work by
// concern (PhysicsWorld.cpp the world and its step, PhysicsColliders.cpp and PhysicsBodies.cpp
// keeping the library in line with the components, PhysicsTriggers.cpp the contact pairs,
// PhysicsQueries.cpp rays and overlaps).
//
// Colliders and bodies sit in slot tables; a component keeps its slot's index (0 while not
// registered), and so does each library object, in its user index.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/SlotTable.h"
#include "platform/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldShape.h"

namespace platform {

namespace physics_detail {

// Which of our records a library object stands for (its user index holds the slot).
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;

// Broadphase groups. Static colliders never pair with each other, and colliders only meet bodies
// where a solid static collider must stop a dynamic body.
constexpr int kGroupStatic = 1 << 0;
constexpr int kGroupAttached = 1 << 1;
constexpr int kGroupBody = 1 << 2;


inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct ColliderEntry {
    Collider* collider = nullptr;  // set while registered
    const Transform* self = nullptr;
    std::uint32_t serial = 0;
    bool isBox = true;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btConvexInternalShape> shape;
    std::uint32_t watch = 0;  // its transform's entry in the watch table; 0 when not watched
    std::uint64_t seenVersion = 0;
    std::uint64_t seenHierarchy = 0;
    Matrix4 placed{1};  // the transform's world placement the shape was built from
    int hotSteps = 0;  // fixed steps left during which a mover is kept among the moving
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0};
    float radius = 0;
    bool trigger = false;
    bool fresh = true;
    bool attachDirty = true;
    bool reshaped = false;  // in `pending` for a shape or trigger edit
    std::uint32_t bodySlot = 0;  // the attached body's slot; 0 for none
    int group = 0;               // broadphase group it is in; 0 when not in the world
    WorldShape world;
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
};

// A transform that carries colliders: it tells us when it (or anything above it) moves.
struct Watch {
    Transform* transform = nullptr;
    std::vector<std::uint32_t> colliders;  // slots
    bool queued = false;
};

struct HotCollider {
    std::uint32_t slot;
    std::uint32_t serial;
};

struct BodyChild {
    std::uint32_t colliderSlot = 0;
    btCollisionShape* shape = nullptr;
    btTransform local;
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;  // set while registered
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<BodyChild> children;
    std::vector<BodyChild> gathered;
    bool inWorld = false;
    bool kinematicInWorld = false;
    int maskInWorld = 0;
    bool shapesDirty = true;
    bool forceRebuild = false;  // a child left the compound outside a sync
    bool fresh = true;
    float appliedMass = -1;
    bool appliedGravity = false;
    Vector3 appliedGravityVector{0, 0, 0};
    Vector3 position{0, 0, 0};  // pose of its object, as synced or written back
    Quaternion rotation{1, 0, 0, 0};
    Vector3 writtenVelocity{0, 0, 0};
    Vector3 writtenAngularVelocity{0, 0, 0};
};

struct PairKey {
    std::uint64_t key;
    std::uint32_t a;
    std::uint32_t b;
    bool operator<(const PairKey& o) const { return key < o.key; }
};

}  // namespace physics_detail

struct PhysicsWorld::Impl final : TransformWatcher {
    using ColliderEntry = physics_detail::ColliderEntry;
    using BodyEntry = physics_detail::BodyEntry;
    using WorldShape = physics_detail::WorldShape;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    SlotTable<ColliderEntry> colliders;
    SlotTable<BodyEntry> bodies;
    std::uint32_t nextSerial = 1;

    std::vector<physics_detail::PairKey> current;
    std::vector<std::uint64_t> previous;
    std::vector<std::uint64_t> previousScratch;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enters;
    std::vector<const btDbvtNode*> stack;
    std::vector<Collider*> subtreeScratch;

    // What to look at in a sync, so that a still world costs next to nothing.
    SlotTable<physics_detail::Watch> watches;
    std::vector<std::uint32_t> movedWatches;
    std::vector<std::uint32_t> pending;                // collider slots: new, re-attached, moved, reshaped
    std::vector<std::uint32_t> unwatched;              // collider slots whose transform another world watches
    std::vector<physics_detail::HotCollider> hot;      // moved within the last few fixed steps
    std::vector<std::uint32_t> attached;               // collider slots on a body, ascending once sorted
    bool attachedUnsorted = false;

    Impl();
    ~Impl();

    void TransformMoved(std::uint32_t cookie) override;
    void TransformGone(std::uint32_t cookie) override;

    // Colliders (PhysicsColliders.cpp, with PhysicsWorld::Register/Unregister for colliders).
    void AddToWorld(ColliderEntry& e, std::uint32_t index);
    std::uint32_t FindBodySlot(const Collider& c) const;
    void MarkBodyDirty(std::uint32_t bodySlot);
    // Reads the collider's placement and parameters; pushes what changed into the library.
    void SyncCollider(std::uint32_t index, bool fixedStep);
    void Place(ColliderEntry& e);
    void WatchTransform(std::uint32_t index, Transform& transform);
    void UnwatchTransform(std::uint32_t index);
    // Fills `pending` with what may have changed since the last sync.
    void GatherPending();
    // Syncs and clears `pending` in slot order.
    void SyncPending(bool fixedStep);
    // Queries need only the colliders' placement, shapes and flags.
    void SyncColliders();

    // Bodies (PhysicsBodies.cpp, with PhysicsWorld::Register/Unregister for bodies).
    void RemoveBodyFromWorld(BodyEntry& b);
    void SyncBodyPose(BodyEntry& b);
    void RebuildBody(std::uint32_t index);
    void ApplyInputs(BodyEntry& b);
    void WriteBack(BodyEntry& b);
    // Before a step: bodies too, with the solid colliders each one is made of.
    void Sync();

    // Contacts (PhysicsTriggers.cpp).
    void FindEnters();
    void DeliverEnters();

    // Queries (PhysicsQueries.cpp).
    bool Accepts(const ColliderEntry& e, std::uint32_t layerMask, QueryTriggerInteraction triggers) const;
    template <class Enter, class Visit>
    void Walk(Enter&& enter, Visit&& visit);
    template <class F>
    void ForEachOverlap(const WorldShape& query, std::uint32_t layerMask, QueryTriggerInteraction triggers, F&& f);
    // Fills the caller's buffer with what overlaps the query; how many went in.
    int CollectOverlaps(const WorldShape& query, std::span<Collider*> results, std::uint32_t layerMask,
                        QueryTriggerInteraction triggers);
};

}  // namespace platform
