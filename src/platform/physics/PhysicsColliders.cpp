// Colliders: registration, and keeping each one's placement, shape and flags in the library in
// line with its component and transform. A sync looks only at what may have changed: colliders
// whose transform reported a move, new or re-attached ones, and those whose shape fields differ
// from the packed copy kept of them.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {
namespace {

using namespace physics_detail;

// Below this a box's collision margin would eat into its size.
constexpr float kMaxMargin = 0.04f;
constexpr int kHotSteps = 8;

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

int MaskFor(int group, bool solid) {
    if (group == kGroupStatic) return kGroupAttached | (solid ? kGroupBody : 0);
    return kGroupStatic | kGroupAttached;
}

}  // namespace

void PhysicsWorld::Impl::AddToWorld(ColliderEntry& e, std::uint32_t index) {
    const bool attached = e.bodySlot != 0;
    const int group = attached ? kGroupAttached : kGroupStatic;
    if (e.group) world.removeCollisionObject(e.object.get());
    int flags = attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (attached || e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    e.object->setUserIndex(static_cast<int>(index));
    e.object->setUserIndex2(kTagCollider);
    // Kept asleep so the library never recomputes their bounds; we do when they move.
    e.object->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(e.object.get(), group, MaskFor(group, !e.trigger));
    e.group = group;
}

std::uint32_t PhysicsWorld::Impl::FindBodySlot(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            const auto* rb = dynamic_cast<const Rigidbody*>(component.get());
            const BodyEntry* b = rb ? bodies.Live(rb->m_Slot) : nullptr;
            if (b && b->rigidbody == rb) return rb->m_Slot;
        }
    }
    return 0;
}

void PhysicsWorld::Impl::MarkBodyDirty(std::uint32_t bodySlot) {
    if (BodyEntry* b = bodies.Live(bodySlot)) b->shapesDirty = true;
}

// Reads the collider's placement and parameters; pushes what changed into the library.
void PhysicsWorld::Impl::SyncCollider(std::uint32_t index, bool fixedStep) {
    ColliderEntry& e = colliders[index];
    Collider& c = *e.collider;
    e.reshaped = false;
    bool moved = e.fresh;
    bool parentsChanged = e.fresh;
    const Transform& t = *e.self;
    // Reading the count also brings the transform up to date, which re-arms its move report.
    if (const std::uint64_t version = t.changeCount(); version != e.seenVersion) {
        e.seenVersion = version;
        if (const std::uint64_t hierarchy = t.hierarchyCount(); hierarchy != e.seenHierarchy) {
            e.seenHierarchy = hierarchy;
            parentsChanged = true;
        }
        if (t.worldMatrix() != e.placed) {
            e.placed = t.worldMatrix();
            moved = true;
        }
    }
    moved = moved || parentsChanged;

    bool shapeChanged = e.fresh;
    if (e.isBox) {
        const auto& box = static_cast<const BoxCollider&>(c);
        if (box.center() != e.center || box.size() != e.size) {
            e.center = box.center();
            e.size = box.size();
            shapeChanged = true;
        }
    } else {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        if (sphere.center() != e.center || sphere.radius() != e.radius) {
            e.center = sphere.center();
            e.radius = sphere.radius();
            shapeChanged = true;
        }
    }
    const bool triggerChanged = e.fresh || c.isTrigger() != e.trigger;
    e.trigger = c.isTrigger();

    bool attachChanged = false;
    if (parentsChanged || e.attachDirty) {
        const std::uint32_t bodySlot = FindBodySlot(c);
        if (bodySlot != e.bodySlot) {
            MarkBodyDirty(e.bodySlot);
            if (!e.bodySlot) {
                attached.push_back(index);
                attachedUnsorted = true;
            } else if (!bodySlot) {
                std::erase(attached, index);
            }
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

// World shape from the synced placement: the transform's own matrix, as the renderer uses.
void PhysicsWorld::Impl::Place(ColliderEntry& e) {
    const Matrix4& m = e.placed;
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

void PhysicsWorld::Impl::TransformMoved(std::uint32_t cookie) {
    physics_detail::Watch* w = watches.Live(cookie);
    if (!w || w->queued) return;
    w->queued = true;
    movedWatches.push_back(cookie);
}

void PhysicsWorld::Impl::TransformGone(std::uint32_t cookie) {
    physics_detail::Watch* w = watches.Live(cookie);
    if (!w) return;
    // Colliders leave before their transform does; any still here stop being watched.
    for (const std::uint32_t slot : w->colliders)
        if (ColliderEntry* e = colliders.Live(slot); e && e->watch == cookie) e->watch = 0;
    w->transform = nullptr;
    w->colliders.clear();
    w->queued = false;
    watches.Erase(cookie);
}

void PhysicsWorld::Impl::WatchTransform(std::uint32_t index, Transform& transform) {
    ColliderEntry& e = colliders[index];
    e.watch = 0;
    if (transform.watcher() && transform.watcher() != this) {
        // Another world follows this transform (an object carried over from another scene):
        // look at it on every sync instead.
        unwatched.push_back(index);
        return;
    }
    std::uint32_t cookie = transform.watcher() ? transform.watchCookie() : 0;
    if (!cookie) {
        cookie = watches.Insert().index;
        physics_detail::Watch& w = watches[cookie];
        w.transform = &transform;
        w.colliders.clear();
        w.queued = false;
        transform.SetWatcher(this, cookie);
    }
    watches[cookie].colliders.push_back(index);
    e.watch = cookie;
}

void PhysicsWorld::Impl::UnwatchTransform(std::uint32_t index) {
    ColliderEntry& e = colliders[index];
    std::erase(unwatched, index);
    const std::uint32_t cookie = e.watch;
    physics_detail::Watch* w = cookie ? watches.Live(cookie) : nullptr;
    e.watch = 0;
    if (!w) return;
    std::erase(w->colliders, index);
    if (!w->colliders.empty()) return;
    if (w->transform && w->transform->watcher() == this) w->transform->SetWatcher(nullptr, 0);
    w->transform = nullptr;
    w->queued = false;
    watches.Erase(cookie);
}

void PhysicsWorld::Impl::GatherPending() {
    for (const std::uint32_t cookie : movedWatches) {
        physics_detail::Watch* w = watches.Live(cookie);
        if (!w) continue;
        w->queued = false;
        pending.insert(pending.end(), w->colliders.begin(), w->colliders.end());
    }
    movedWatches.clear();
    pending.insert(pending.end(), unwatched.begin(), unwatched.end());
}

void PhysicsWorld::Impl::SyncPending(bool fixedStep) {
    // Slot order, as a pass over the whole table would go: the broadphase hears of the changes in
    // the same order whatever reported them.
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (const std::uint32_t i : pending)
        if (colliders.IsLive(i) && colliders[i].collider) SyncCollider(i, fixedStep);
    pending.clear();
}

void PhysicsWorld::ColliderChanged(std::uint32_t slot) {
    Impl& im = *m_Impl;
    ColliderEntry* e = im.colliders.Live(slot);
    if (!e || e->reshaped) return;
    e->reshaped = true;
    im.pending.push_back(slot);
}

void PhysicsWorld::Impl::SyncColliders() {
    GatherPending();
    SyncPending(false);
}

void PhysicsWorld::Register(Collider& collider) {
    Impl& im = *m_Impl;
    // A reused slot keeps its library object and shape: registering allocates only while the
    // table grows.
    const std::uint32_t index = im.colliders.Insert().index;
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
    e.seenVersion = 0;
    e.seenHierarchy = 0;
    if (e.isBox) {
        if (!e.shape || !dynamic_cast<btBoxShape*>(e.shape.get())) e.shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    } else if (!e.shape || !dynamic_cast<btSphereShape*>(e.shape.get())) {
        e.shape = std::make_unique<btSphereShape>(0.5f);
    }
    if (!e.object) e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    collider.m_World = this;
    collider.m_Slot = index;
    e.reshaped = false;
    im.WatchTransform(index, collider.transform());
    im.pending.push_back(index);
}

void PhysicsWorld::Unregister(Collider& collider) {
    Impl& im = *m_Impl;
    if (collider.m_World != this || !collider.m_Slot) return;
    const std::uint32_t index = collider.m_Slot;
    ColliderEntry& e = im.colliders[index];
    im.UnwatchTransform(index);
    if (e.bodySlot) std::erase(im.attached, index);
    if (e.group) im.world.removeCollisionObject(e.object.get());
    e.group = 0;
    if (e.bodySlot) {
        BodyEntry& b = im.bodies[e.bodySlot];
        // The compound must not keep a shape we are about to reuse elsewhere.
        if (b.compound) {
            b.compound->removeChildShape(e.shape.get());
            if (b.inWorld) im.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &im.dispatcher);
        }
        std::erase_if(b.children, [index](const BodyChild& c) { return c.colliderSlot == index; });
        b.shapesDirty = true;
        b.forceRebuild = true;
    }
    e.collider = nullptr;
    e.self = nullptr;
    e.bodySlot = 0;
    im.colliders.Erase(index);
    collider.m_World = nullptr;
    collider.m_Slot = 0;
}

}  // namespace platform
