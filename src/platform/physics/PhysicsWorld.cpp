#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WorldShape.h"

namespace platform {
namespace {

using physics_detail::WorldShape;

// Which of our records a Bullet object stands for (its user index holds the slot).
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;

// Broadphase groups. Static colliders never pair with each other, and colliders only meet bodies
// where a solid static collider must stop a dynamic body.
constexpr int kGroupStatic = 1 << 0;
constexpr int kGroupAttached = 1 << 1;
constexpr int kGroupBody = 1 << 2;

// Below this a box's collision margin would eat into its size.
constexpr float kMaxMargin = 0.04f;
constexpr float kMinMass = 1e-4f;
// Pose drift between what we wrote back and what the transform holds that still counts as
// "not moved by anyone else" (float round trips through parent spaces).
constexpr float kPoseTolerance = 1e-4f;
constexpr int kHotSteps = 8;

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

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

bool IsZero(const Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

Matrix4 LocalMatrix(const Vector3& p, const Quaternion& r, const Vector3& s) {
    Matrix4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(p, 1);
    return m;
}

// Orthonormal axes and their lengths from a placement matrix; skew from non-uniform parent
// scale is dropped, as it is for rendering bounds.
void Decompose(const Matrix4& m, Vector3 axes[3], Vector3& lengths) {
    Vector3 c[3] = {Vector3(m[0]), Vector3(m[1]), Vector3(m[2])};
    for (int i = 0; i < 3; ++i) lengths[i] = glm::length(c[i]);
    const Vector3 fallback[3] = {kVectorRight, kVectorUp, kVectorForward};
    axes[0] = lengths[0] > 1e-12f ? c[0] / lengths[0] : fallback[0];
    Vector3 a1 = lengths[1] > 1e-12f ? c[1] / lengths[1] : fallback[1];
    a1 -= axes[0] * glm::dot(a1, axes[0]);
    if (glm::length(a1) < 1e-6f) a1 = glm::cross(axes[0], kVectorForward);
    if (glm::length(a1) < 1e-6f) a1 = glm::cross(axes[0], kVectorRight);
    axes[1] = glm::normalize(a1);
    axes[2] = glm::cross(axes[0], axes[1]);
}

struct ChainLink {
    const Transform* transform = nullptr;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
};

bool SameLocal(const ChainLink& l, const Transform& t) {
    // Branch-free on purpose: this runs for every collider before every query.
    const Vector3& p = t.localPosition;
    const Quaternion& r = t.localRotation;
    const Vector3& s = t.localScale;
    return ((l.position.x == p.x) & (l.position.y == p.y) & (l.position.z == p.z) & (l.rotation.x == r.x) &
            (l.rotation.y == r.y) & (l.rotation.z == r.z) & (l.rotation.w == r.w) & (l.scale.x == s.x) &
            (l.scale.y == s.y) & (l.scale.z == s.z)) != 0;
}

// The transform and its parents as last synced: inline for the usual shallow trees.
class Chain {
public:
    static constexpr std::size_t kInline = 4;
    std::size_t size() const { return m_Size; }
    ChainLink& operator[](std::size_t i) { return m_Size <= kInline ? m_Inline[i] : m_Deep[i]; }
    const ChainLink& operator[](std::size_t i) const { return m_Size <= kInline ? m_Inline[i] : m_Deep[i]; }
    void clear() { m_Size = 0; }
    void Resize(std::size_t n) {
        if (n > kInline && m_Size <= kInline) m_Deep.assign(m_Inline, m_Inline + m_Size);
        if (n > kInline) m_Deep.resize(n);
        if (n <= kInline && m_Size > kInline) std::copy(m_Deep.begin(), m_Deep.begin() + static_cast<std::ptrdiff_t>(n), m_Inline);
        m_Size = n;
    }

private:
    std::size_t m_Size = 0;
    ChainLink m_Inline[kInline];
    std::vector<ChainLink> m_Deep;
};

struct ColliderEntry {
    Collider* collider = nullptr;  // set while registered
    const Transform* self = nullptr;
    std::uint32_t serial = 0;
    bool isBox = true;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btConvexInternalShape> shape;
    Chain chain;
    int hotSteps = 0;  // fixed steps left during which a mover is kept among the moving
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0};
    float radius = 0;
    bool trigger = false;
    bool fresh = true;
    bool attachDirty = true;
    std::uint32_t bodySlot = 0;  // index + 1 of the attached body
    int group = 0;               // broadphase group it is in; 0 when not in the world
    WorldShape world;
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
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

// Collider-against-collider pairs are ours to judge (exact shape tests); the library's own
// narrow phase runs only where a body is involved.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getUserIndex2() == kTagCollider && b->getUserIndex2() == kTagCollider) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

int MaskFor(int group, bool solid) {
    if (group == kGroupStatic) return kGroupAttached | (solid ? kGroupBody : 0);
    return kGroupStatic | kGroupAttached;
}

bool PoseMoved(const Vector3& p0, const Quaternion& r0, const Vector3& p1, const Quaternion& r1) {
    const Vector3 d = p1 - p0;
    if (glm::dot(d, d) > kPoseTolerance * kPoseTolerance) return true;
    return std::fabs(glm::dot(r0, r1)) < 1.0f - 1e-6f;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<ColliderEntry> colliders;
    std::vector<std::uint32_t> freeColliders;
    std::vector<BodyEntry> bodies;
    std::vector<std::uint32_t> freeBodies;
    std::uint32_t nextSerial = 1;
    std::size_t liveColliders = 0;
    std::size_t liveBodies = 0;

    std::vector<PairKey> current;
    std::vector<std::uint64_t> previous;
    std::vector<std::uint64_t> previousScratch;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enters;
    std::vector<const btDbvtNode*> stack;
    std::vector<Collider*> subtreeScratch;

    Impl() {
        dispatcher.setNearCallback(NearCallback);
        world.setGravity(btVector3(0, 0, 0));  // each body gets its own, so useGravity is per body
        world.setForceUpdateAllAabbs(false);   // static colliders are updated when they move
        stack.reserve(256);
        current.reserve(256);
        previous.reserve(256);
        previousScratch.reserve(256);
        enters.reserve(64);
    }

    ~Impl() {
        for (BodyEntry& b : bodies)
            if (b.inWorld) world.removeRigidBody(b.body.get());
        for (ColliderEntry& c : colliders)
            if (c.group) world.removeCollisionObject(c.object.get());
    }

    // --- colliders -------------------------------------------------------------------------

    void AddToWorld(ColliderEntry& e, std::uint32_t slot) {
        const bool attached = e.bodySlot != 0;
        const int group = attached ? kGroupAttached : kGroupStatic;
        if (e.group) world.removeCollisionObject(e.object.get());
        int flags = attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (attached || e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object->setCollisionFlags(flags);
        e.object->setUserIndex(static_cast<int>(slot));
        e.object->setUserIndex2(kTagCollider);
        // Kept asleep so the library never recomputes their bounds; we do when they move.
        e.object->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(e.object.get(), group, MaskFor(group, !e.trigger));
        e.group = group;
    }

    std::uint32_t FindBodySlot(const Collider& c) const {
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            for (const auto& component : t->gameObject().components()) {
                const auto* rb = dynamic_cast<const Rigidbody*>(component.get());
                if (rb && rb->m_Slot && rb->m_Slot <= bodies.size() && bodies[rb->m_Slot - 1].rigidbody == rb)
                    return rb->m_Slot;
            }
        }
        return 0;
    }

    void MarkBodyDirty(std::uint32_t bodySlot) {
        if (bodySlot && bodySlot <= bodies.size()) bodies[bodySlot - 1].shapesDirty = true;
    }

    // Reads the collider's transform chain and parameters; pushes what changed into the library.
    void SyncCollider(std::uint32_t index, bool fixedStep) {
        ColliderEntry& e = colliders[index];
        Collider& c = *e.collider;
        bool moved = e.fresh;
        bool parentsChanged = e.fresh;
        std::size_t depth = 0;
        for (const Transform* t = e.self; t; t = t->parent(), ++depth) {
            if (depth == e.chain.size()) {
                e.chain.Resize(depth + 1);
                e.chain[depth].transform = nullptr;
            }
            ChainLink& link = e.chain[depth];
            if (link.transform != t) {
                link.transform = t;
                parentsChanged = true;
            }
            if (!SameLocal(link, *t)) {
                link.position = t->localPosition;
                link.rotation = t->localRotation;
                link.scale = t->localScale;
                moved = true;
            }
        }
        if (depth < e.chain.size()) {
            e.chain.Resize(depth);
            parentsChanged = true;
        }
        moved = moved || parentsChanged;

        bool shapeChanged = e.fresh;
        if (e.isBox) {
            const auto& box = static_cast<const BoxCollider&>(c);
            if (box.center != e.center || box.size != e.size) {
                e.center = box.center;
                e.size = box.size;
                shapeChanged = true;
            }
        } else {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            if (sphere.center != e.center || sphere.radius != e.radius) {
                e.center = sphere.center;
                e.radius = sphere.radius;
                shapeChanged = true;
            }
        }
        const bool triggerChanged = e.fresh || c.isTrigger != e.trigger;
        e.trigger = c.isTrigger;

        bool attachChanged = false;
        if (parentsChanged || e.attachDirty) {
            const std::uint32_t bodySlot = FindBodySlot(c);
            if (bodySlot != e.bodySlot) {
                MarkBodyDirty(e.bodySlot);
                e.bodySlot = bodySlot;
                attachChanged = true;
            }
            e.attachDirty = false;
        }

        if (moved || shapeChanged) Place(e);
        const int wantGroup = e.bodySlot ? kGroupAttached : kGroupStatic;
        if (e.fresh || triggerChanged || wantGroup != e.group) {
            AddToWorld(e, index);
        } else if (moved || shapeChanged) {
            if (shapeChanged)
                broadphase.getOverlappingPairCache()->cleanProxyFromPairs(e.object->getBroadphaseHandle(), &dispatcher);
            world.updateSingleAabb(e.object.get());
        } else if (fixedStep && e.hotSteps > 0) {
            // The broadphase files leaves that sat still for two steps as fixed, and moving
            // them back costs an allocation; a collider that moves most frames stays filed as
            // moving by being touched on the steps in between.
            world.updateSingleAabb(e.object.get());
        }
        if (fixedStep) e.hotSteps = (moved || shapeChanged) ? kHotSteps : std::max(0, e.hotSteps - 1);
        if (e.bodySlot && (moved || shapeChanged || triggerChanged || attachChanged)) MarkBodyDirty(e.bodySlot);
        e.fresh = false;
    }

    // World shape from the synced chain: exact placement matrix, as the renderer would use.
    void Place(ColliderEntry& e) {
        Matrix4 m(1);
        for (std::size_t k = e.chain.size(); k-- > 0;) {
            const ChainLink& l = e.chain[k];
            m = m * LocalMatrix(l.position, l.rotation, l.scale);
        }
        Vector3 axes[3];
        Vector3 lengths;
        Decompose(m, axes, lengths);
        const Vector3 center = Vector3(m * Vector4(e.center, 1));
        if (e.isBox) {
            const Vector3 half = glm::abs(e.size) * 0.5f * lengths;
            e.world.isBox = true;
            e.world.center = center;
            for (int i = 0; i < 3; ++i) e.world.axis[i] = axes[i];
            e.world.halfExtents = half;
            auto* box = static_cast<btBoxShape*>(e.shape.get());
            const float smallest = std::min({half.x, half.y, half.z});
            const float margin = std::min(kMaxMargin, smallest * 0.25f);
            box->setMargin(margin);
            box->setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
        } else {
            const float radius = std::fabs(e.radius) * std::max({lengths.x, lengths.y, lengths.z});
            e.world = WorldShape::Sphere(center, radius);
            static_cast<btSphereShape*>(e.shape.get())->setUnscaledRadius(radius);
        }
        e.world.Bounds(e.min, e.max);
        btMatrix3x3 basis(axes[0].x, axes[1].x, axes[2].x, axes[0].y, axes[1].y, axes[2].y, axes[0].z, axes[1].z,
                          axes[2].z);
        e.object->setWorldTransform(btTransform(basis, ToBt(center)));
    }

    // --- bodies ----------------------------------------------------------------------------

    void RemoveBodyFromWorld(BodyEntry& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void SyncBodyPose(BodyEntry& b) {
        Rigidbody& rb = *b.rigidbody;
        const Vector3 p = rb.transform().position();
        const Quaternion r = rb.transform().rotation();
        if (b.fresh || rb.isKinematic || PoseMoved(b.position, b.rotation, p, r)) {
            const bool teleported = !b.fresh && !rb.isKinematic;
            b.position = p;
            b.rotation = r;
            if (b.body) {
                const btTransform t(ToBt(r), ToBt(p));
                b.body->setWorldTransform(t);
                if (teleported) {
                    b.body->setInterpolationWorldTransform(t);
                    b.body->activate(true);
                }
                if (b.inWorld) world.updateSingleAabb(b.body.get());
            }
        }
    }

    void RebuildBody(std::uint32_t index) {
        BodyEntry& b = bodies[index];
        Rigidbody& rb = *b.rigidbody;
        const btTransform inverse = btTransform(ToBt(b.rotation), ToBt(b.position)).inverse();
        for (BodyChild& child : b.gathered) child.local = inverse * colliders[child.colliderSlot - 1].object->getWorldTransform();

        bool childrenChanged = b.forceRebuild || b.gathered.size() != b.children.size();
        b.forceRebuild = false;
        for (std::size_t i = 0; !childrenChanged && i < b.gathered.size(); ++i)
            childrenChanged = b.gathered[i].shape != b.children[i].shape ||
                              !SameTransform(b.gathered[i].local, b.children[i].local);
        const bool kinematic = rb.isKinematic;
        const bool needsBody = !kinematic || !b.gathered.empty();
        if (!needsBody) {
            RemoveBodyFromWorld(b);
            b.children.clear();
            if (b.compound)
                while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
            b.shapesDirty = false;
            return;
        }
        if (!b.compound) b.compound = std::make_unique<btCompoundShape>(false);
        if (childrenChanged || b.fresh) {
            while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
            for (const BodyChild& child : b.gathered) b.compound->addChildShape(child.local, child.shape);
            b.compound->recalculateLocalAabb();
            b.children = b.gathered;
        }
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserIndex(static_cast<int>(index + 1));
            b.body->setUserIndex2(kTagBody);
            b.body->setWorldTransform(btTransform(ToBt(b.rotation), ToBt(b.position)));
            b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        }
        const int mask = b.children.empty() ? 0 : (kGroupBody | kGroupStatic);
        const bool modeChanged = !b.inWorld || b.kinematicInWorld != kinematic || b.maskInWorld != mask;
        if (modeChanged) RemoveBodyFromWorld(b);
        // Mass before adding: the world files a body as static or moving when it is added.
        if (kinematic) {
            if (modeChanged) {
                b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                b.body->setMassProps(0, btVector3(0, 0, 0));
                b.body->setLinearVelocity(btVector3(0, 0, 0));
                b.body->setAngularVelocity(btVector3(0, 0, 0));
                b.body->forceActivationState(DISABLE_DEACTIVATION);
            }
        } else if (modeChanged || childrenChanged || b.appliedMass != rb.mass) {
            b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            const float mass = std::max(rb.mass, kMinMass);
            btVector3 inertia(0, 0, 0);
            if (!b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
            // A body with no solid shape still turns: treat it as a half-unit ball.
            if (inertia.x() <= 0 && inertia.y() <= 0 && inertia.z() <= 0) inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
            b.body->setMassProps(mass, inertia);
            b.body->updateInertiaTensor();
            b.appliedMass = rb.mass;
            b.appliedGravity = !rb.useGravity;  // forces the gravity refresh
            if (modeChanged) b.body->forceActivationState(ACTIVE_TAG);
            b.body->activate(true);
        }
        if (modeChanged) {
            world.addRigidBody(b.body.get(), kGroupBody, mask);
            b.inWorld = true;
            b.kinematicInWorld = kinematic;
            b.maskInWorld = mask;
        } else if (childrenChanged) {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &dispatcher);
            world.updateSingleAabb(b.body.get());
        }
        b.shapesDirty = false;
    }

    // Forces, velocities and gravity from the component into the body, just before a step.
    void ApplyInputs(BodyEntry& b) {
        Rigidbody& rb = *b.rigidbody;
        btRigidBody* body = b.body.get();
        const bool dynamic = body && b.inWorld && !b.kinematicInWorld;
        if (dynamic) {
            bool wake = rb.m_Wake;
            const Vector3 g = rb.useGravity ? Physics::gravity : Vector3(0);
            if (b.appliedGravity != rb.useGravity || b.appliedGravityVector != g) {
                body->setGravity(ToBt(g));
                b.appliedGravity = rb.useGravity;
                b.appliedGravityVector = g;
                wake = true;
            }
            body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
            if (b.fresh || rb.velocity != b.writtenVelocity) {
                body->setLinearVelocity(ToBt(rb.velocity));
                wake = wake || !IsZero(rb.velocity);
            }
            if (b.fresh || rb.angularVelocity != b.writtenAngularVelocity) {
                body->setAngularVelocity(ToBt(rb.angularVelocity));
                wake = wake || !IsZero(rb.angularVelocity);
            }
            if (!IsZero(rb.m_Force)) body->applyCentralForce(ToBt(rb.m_Force));
            if (!IsZero(rb.m_Impulse)) body->applyCentralImpulse(ToBt(rb.m_Impulse));
            if (!IsZero(rb.m_Torque)) body->applyTorque(ToBt(rb.m_Torque));
            if (!IsZero(rb.m_TorqueImpulse)) body->applyTorqueImpulse(ToBt(rb.m_TorqueImpulse));
            if (!IsZero(rb.m_AngularAcceleration)) {
                const btMatrix3x3& basis = body->getWorldTransform().getBasis();
                const btVector3 local = basis.transpose() * ToBt(rb.m_AngularAcceleration);
                body->applyTorque(basis * (local * body->getLocalInertia()));
            }
            if (wake) body->activate(true);
        }
        rb.m_Force = rb.m_Impulse = rb.m_Torque = rb.m_TorqueImpulse = rb.m_AngularAcceleration = Vector3(0);
        rb.m_Wake = false;
        b.fresh = false;
    }

    void WriteBack(BodyEntry& b) {
        if (!b.body || !b.inWorld || b.kinematicInWorld) return;
        Rigidbody& rb = *b.rigidbody;
        const btTransform& t = b.body->getWorldTransform();
        const Vector3 p = FromBt(t.getOrigin());
        const Quaternion r = glm::normalize(FromBt(t.getRotation()));
        if (b.body->isActive()) {
            rb.transform().SetPositionAndRotation(p, r);
            b.position = p;
            b.rotation = r;
        }
        rb.velocity = b.writtenVelocity = FromBt(b.body->getLinearVelocity());
        rb.angularVelocity = b.writtenAngularVelocity = FromBt(b.body->getAngularVelocity());
    }

    // --- sync ------------------------------------------------------------------------------

    // Queries need only the colliders' placement, shapes and flags.
    void SyncColliders() {
        for (std::uint32_t i = 0; i < colliders.size(); ++i) {
            Prefetch(i + kPrefetchAhead);
            if (colliders[i].collider) SyncCollider(i, false);
        }
    }

    // The check is bound by fetching each collider's transform and component from wherever the
    // heap put them; asking a few entries ahead lets those fetches overlap.
    static constexpr std::uint32_t kPrefetchAhead = 8;
    void Prefetch(std::uint32_t i) const {
        if (i >= colliders.size() || !colliders[i].collider) return;
        __builtin_prefetch(colliders[i].self);
        __builtin_prefetch(colliders[i].collider);
        __builtin_prefetch(reinterpret_cast<const char*>(colliders[i].collider) + 64);
    }

    // Before a step: bodies too, with the solid colliders each one is made of.
    void Sync() {
        for (BodyEntry& b : bodies) {
            b.gathered.clear();
            if (b.rigidbody) SyncBodyPose(b);
        }
        for (std::uint32_t i = 0; i < colliders.size(); ++i) {
            Prefetch(i + kPrefetchAhead);
            const ColliderEntry& e = colliders[i];
            if (!e.collider) continue;
            SyncCollider(i, true);
            if (e.bodySlot && !e.trigger) bodies[e.bodySlot - 1].gathered.push_back({i + 1, e.shape.get(), btTransform::getIdentity()});
        }
        for (std::uint32_t i = 0; i < bodies.size(); ++i) {
            BodyEntry& b = bodies[i];
            if (!b.rigidbody) continue;
            const bool kinematicChanged = b.body && b.inWorld && b.kinematicInWorld != b.rigidbody->isKinematic;
            if (b.fresh || b.shapesDirty || kinematicChanged || b.gathered.size() != b.children.size() ||
                (!b.rigidbody->isKinematic && b.appliedMass != b.rigidbody->mass))
                RebuildBody(i);
        }
    }

    // --- contacts --------------------------------------------------------------------------

    void FindEnters() {
        current.clear();
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            const auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            const auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            if (oa->getUserIndex2() != kTagCollider || ob->getUserIndex2() != kTagCollider) continue;
            const auto ia = static_cast<std::uint32_t>(oa->getUserIndex());
            const auto ib = static_cast<std::uint32_t>(ob->getUserIndex());
            const ColliderEntry& a = colliders[ia];
            const ColliderEntry& b = colliders[ib];
            if (!a.collider || !b.collider) continue;
            if (!a.trigger && !b.trigger) continue;
            if (!a.bodySlot && !b.bodySlot) continue;
            if (a.bodySlot == b.bodySlot) continue;  // two parts of one body
            if (!physics_detail::Overlaps(a.world, b.world)) continue;
            const std::uint32_t lo = std::min(a.serial, b.serial);
            const std::uint32_t hi = std::max(a.serial, b.serial);
            const bool aFirst = a.serial < b.serial;
            current.push_back({(std::uint64_t{lo} << 32) | hi, aFirst ? ia : ib, aFirst ? ib : ia});
        }
        std::sort(current.begin(), current.end());
        enters.clear();
        previousScratch.clear();
        std::size_t p = 0;
        for (const PairKey& k : current) {
            if (!previousScratch.empty() && previousScratch.back() == k.key) continue;  // same pair twice
            previousScratch.push_back(k.key);
            while (p < previous.size() && previous[p] < k.key) ++p;
            if (p < previous.size() && previous[p] == k.key) continue;
            enters.emplace_back(colliders[k.a].collider, colliders[k.b].collider);
        }
        previous.swap(previousScratch);
    }

    static void Deliver(GameObject& target, Collider& other) {
        const Ref<GameObject> targetRef(&target);
        const Ref<Collider> otherRef(&other);
        // Components added by a callback did not exist when the contact began.
        const std::size_t count = target.components().size();
        for (std::size_t i = 0; i < count; ++i) {
            GameObject* g = targetRef.get();
            Collider* o = otherRef.get();
            if (!g || !o || i >= g->components().size()) return;
            Component* c = g->components()[i].get();
            if (c->isActiveAndEnabled()) c->OnTriggerEnter(*o);
        }
    }

    void DeliverEnters() {
        // Callbacks may enable, disable, add or destroy anything; the list holds handles only.
        for (std::size_t i = 0; i < enters.size(); ++i) {
            Collider* a = enters[i].first.get();
            Collider* b = enters[i].second.get();
            if (!a || !b || !a->m_Slot || !b->m_Slot) continue;
            Deliver(a->gameObject(), *b);
            a = enters[i].first.get();
            b = enters[i].second.get();
            if (a && b) Deliver(b->gameObject(), *a);
        }
        enters.clear();
    }

    // --- queries ---------------------------------------------------------------------------

    bool Accepts(const ColliderEntry& e, std::uint32_t layerMask, QueryTriggerInteraction triggers) const {
        if (!e.collider) return false;
        if (e.trigger) {
            if (triggers == QueryTriggerInteraction::Ignore) return false;
            if (triggers == QueryTriggerInteraction::UseGlobal && !Physics::queriesHitTriggers) return false;
        }
        const int layer = e.collider->gameObject().layer;
        return (layerMask & LayerMask::Bit(layer >= 0 && layer < LayerMask::kLayerCount ? layer : 0)) != 0;
    }

    // Walks both broadphase trees; `enter(volume)` prunes, `visit(index)` sees each collider and
    // returns false to stop.
    template <class Enter, class Visit>
    void Walk(Enter&& enter, Visit&& visit) {
        const btDbvt* trees[2] = {&broadphase.m_sets[0], &broadphase.m_sets[1]};
        for (const btDbvt* tree : trees) {
            if (!tree->m_root) continue;
            stack.clear();
            stack.push_back(tree->m_root);
            while (!stack.empty()) {
                const btDbvtNode* node = stack.back();
                stack.pop_back();
                const btVector3& mn = node->volume.Mins();
                const btVector3& mx = node->volume.Maxs();
                if (!enter(FromBt(mn), FromBt(mx))) continue;
                if (node->isinternal()) {
                    stack.push_back(node->childs[0]);
                    stack.push_back(node->childs[1]);
                    continue;
                }
                const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (object->getUserIndex2() != kTagCollider) continue;
                if (!visit(static_cast<std::uint32_t>(object->getUserIndex()))) return;
            }
        }
    }

    template <class F>
    void ForEachOverlap(const WorldShape& query, std::uint32_t layerMask, QueryTriggerInteraction triggers, F&& f) {
        Vector3 qmin, qmax;
        query.Bounds(qmin, qmax);
        auto boxesTouch = [&](const Vector3& mn, const Vector3& mx) {
            return mn.x <= qmax.x && mx.x >= qmin.x && mn.y <= qmax.y && mx.y >= qmin.y && mn.z <= qmax.z &&
                   mx.z >= qmin.z;
        };
        Walk(boxesTouch, [&](std::uint32_t index) {
            const ColliderEntry& e = colliders[index];
            if (!Accepts(e, layerMask, triggers)) return true;
            if (!boxesTouch(e.min, e.max) || !physics_detail::Overlaps(query, e.world)) return true;
            return f(*e.collider);
        });
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    InstallAllocatorOnce();
    m_Impl = std::make_unique<Impl>();
}

PhysicsWorld::~PhysicsWorld() {
    // Anything still registered outlives us only during scene teardown; cut the links.
    for (ColliderEntry& e : m_Impl->colliders)
        if (e.collider) {
            e.collider->m_World = nullptr;
            e.collider->m_Slot = 0;
        }
    for (BodyEntry& b : m_Impl->bodies)
        if (b.rigidbody) {
            b.rigidbody->m_World = nullptr;
            b.rigidbody->m_Slot = 0;
        }
}

PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return *scene.AddSystem(std::make_unique<PhysicsWorld>());
}

std::uint64_t PhysicsWorld::libraryAllocationCount() {
    return s_LibraryAllocations.load(std::memory_order_relaxed);
}

std::size_t PhysicsWorld::colliderCount() const { return m_Impl->liveColliders; }
std::size_t PhysicsWorld::bodyCount() const { return m_Impl->liveBodies; }
std::size_t PhysicsWorld::contactPairCount() const { return m_Impl->previous.size(); }

void PhysicsWorld::Register(Collider& collider) {
    Impl& im = *m_Impl;
    std::uint32_t index;
    if (!im.freeColliders.empty()) {
        index = im.freeColliders.back();
        im.freeColliders.pop_back();
    } else {
        index = static_cast<std::uint32_t>(im.colliders.size());
        im.colliders.emplace_back();
    }
    ColliderEntry& e = im.colliders[index];
    e.collider = &collider;
    e.self = &collider.transform();
    e.hotSteps = 0;
    e.serial = im.nextSerial++;
    if (im.nextSerial == 0) im.nextSerial = 1;
    e.isBox = collider.shape() == Collider::Shape::Box;
    e.fresh = true;
    e.attachDirty = true;
    e.bodySlot = 0;
    e.group = 0;
    e.chain.clear();
    if (e.isBox) {
        if (!e.shape || !dynamic_cast<btBoxShape*>(e.shape.get())) e.shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    } else if (!e.shape || !dynamic_cast<btSphereShape*>(e.shape.get())) {
        e.shape = std::make_unique<btSphereShape>(0.5f);
    }
    if (!e.object) e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    collider.m_World = this;
    collider.m_Slot = index + 1;
    ++im.liveColliders;
}

void PhysicsWorld::Unregister(Collider& collider) {
    Impl& im = *m_Impl;
    if (collider.m_World != this || !collider.m_Slot) return;
    const std::uint32_t index = collider.m_Slot - 1;
    ColliderEntry& e = im.colliders[index];
    if (e.group) im.world.removeCollisionObject(e.object.get());
    e.group = 0;
    if (e.bodySlot) {
        BodyEntry& b = im.bodies[e.bodySlot - 1];
        // The compound must not keep a shape we are about to reuse elsewhere.
        if (b.compound) {
            b.compound->removeChildShape(e.shape.get());
            if (b.inWorld) im.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &im.dispatcher);
        }
        std::erase_if(b.children, [index](const BodyChild& c) { return c.colliderSlot == index + 1; });
        b.shapesDirty = true;
        b.forceRebuild = true;
    }
    e.collider = nullptr;
    e.self = nullptr;
    e.bodySlot = 0;
    im.freeColliders.push_back(index);
    collider.m_World = nullptr;
    collider.m_Slot = 0;
    --im.liveColliders;
}

void PhysicsWorld::Register(Rigidbody& body) {
    Impl& im = *m_Impl;
    std::uint32_t index;
    if (!im.freeBodies.empty()) {
        index = im.freeBodies.back();
        im.freeBodies.pop_back();
    } else {
        index = static_cast<std::uint32_t>(im.bodies.size());
        im.bodies.emplace_back();
    }
    BodyEntry& b = im.bodies[index];
    b = BodyEntry{};
    b.rigidbody = &body;
    body.m_World = this;
    body.m_Slot = index + 1;
    ++im.liveBodies;
    // Colliders below now belong to this body (or to a nearer one); they look again at next sync.
    im.subtreeScratch.clear();
    body.gameObject().GetComponentsInChildren<Collider>(im.subtreeScratch, true);
    for (Collider* c : im.subtreeScratch)
        if (c->m_World == this && c->m_Slot) im.colliders[c->m_Slot - 1].attachDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    Impl& im = *m_Impl;
    if (body.m_World != this || !body.m_Slot) return;
    const std::uint32_t index = body.m_Slot - 1;
    BodyEntry& b = im.bodies[index];
    im.RemoveBodyFromWorld(b);
    for (ColliderEntry& e : im.colliders)
        if (e.collider && e.bodySlot == index + 1) {
            e.bodySlot = 0;
            e.attachDirty = true;
        }
    b = BodyEntry{};
    im.freeBodies.push_back(index);
    body.m_World = nullptr;
    body.m_Slot = 0;
    --im.liveBodies;
}

void PhysicsWorld::SyncTransforms() { m_Impl->Sync(); }

void PhysicsWorld::FixedStep(Scene&, float fixedDt) {
    Impl& im = *m_Impl;
    im.Sync();
    for (BodyEntry& b : im.bodies)
        if (b.rigidbody) im.ApplyInputs(b);
    im.world.stepSimulation(fixedDt, 0, fixedDt);
    for (BodyEntry& b : im.bodies)
        if (b.rigidbody) im.WriteBack(b);
    im.FindEnters();
    im.DeliverEnters();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0) || std::isnan(origin.x + origin.y + origin.z)) return false;
    const Vector3 dir = direction / length;
    Impl& im = *m_Impl;
    im.SyncColliders();
    // Rays beyond a few kilometres only meet numeric trouble; nothing of ours is that far.
    float best = std::min(maxDistance, 1e7f);
    auto invert = [](float d) { return d == 0 ? std::numeric_limits<float>::infinity() : 1.0f / d; };
    const Vector3 inverse(invert(dir.x), invert(dir.y), invert(dir.z));
    bool found = false;
    im.Walk([&](const Vector3& mn, const Vector3& mx) { return physics_detail::RayHitsAabb(origin, inverse, best, mn, mx); },
            [&](std::uint32_t index) {
                const ColliderEntry& e = im.colliders[index];
                if (!im.Accepts(e, layerMask, triggers)) return true;
                float distance;
                Vector3 normal;
                if (!physics_detail::IntersectRay(e.world, origin, dir, best, distance, normal)) return true;
                best = distance;
                found = true;
                hit.collider = e.collider;
                hit.distance = distance;
                hit.normal = normal;
                hit.point = origin + dir * distance;
                return true;
            });
    return found;
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                             std::span<Collider*> results, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (results.empty()) return 0;
    m_Impl->SyncColliders();
    const WorldShape query = WorldShape::Box(center, glm::normalize(orientation), halfExtents);
    int count = 0;
    m_Impl->ForEachOverlap(query, layerMask, triggers, [&](Collider& c) {
        results[static_cast<std::size_t>(count++)] = &c;
        return static_cast<std::size_t>(count) < results.size();
    });
    return count;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                                std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (results.empty()) return 0;
    m_Impl->SyncColliders();
    const WorldShape query = WorldShape::Sphere(center, radius);
    int count = 0;
    m_Impl->ForEachOverlap(query, layerMask, triggers, [&](Collider& c) {
        results[static_cast<std::size_t>(count++)] = &c;
        return static_cast<std::size_t>(count) < results.size();
    });
    return count;
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
    m_Impl->SyncColliders();
    bool any = false;
    m_Impl->ForEachOverlap(WorldShape::Sphere(center, radius), layerMask, triggers, [&](Collider&) {
        any = true;
        return false;
    });
    return any;
}

}  // namespace platform
