// Rigid bodies: registration, their compound shapes built from the solid colliders they own, the
// forces going in before a step and the poses and velocities coming back after it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

using namespace physics_detail;

// Bullet treats a mass of 0 as a static body, so a dynamic body's mass is raised to at least this:
// 0 becomes 0.0001.
constexpr float kMinMass = 1e-4f;
// Pose drift between what we wrote back and what the transform holds that still counts as
// "not moved by anyone else" (float round trips through parent spaces).
constexpr float kPoseTolerance = 1e-4f;

bool IsZero(const Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// Squared distance avoids a root: a shift of 0.001 gives 1e-6, above the 1e-8 limit, and counts as
// a move; 0.00005 does not.
bool PoseMoved(const Vector3& p0, const Quaternion& r0, const Vector3& p1, const Quaternion& r1) {
    const Vector3 d = p1 - p0;
    if (glm::dot(d, d) > kPoseTolerance * kPoseTolerance) return true;
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between them, so turns up to about 0.16 degrees are ignored.
    return std::fabs(glm::dot(r0, r1)) < 1.0f - 1e-6f;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

}  // namespace

// Only takes the body out of the world; the Bullet object stays in the entry and can be added
// again.
void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Carries the transform's pose into the entry and its Bullet body. For a dynamic body this happens
// only when the pose differs from the one WriteBack stored, which means something other than
// physics moved it.
void PhysicsWorld::Impl::SyncBodyPose(BodyEntry& b) {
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
                // The interpolation pose must jump too, or Bullet would blend from the old place.
                // Waking lets a sleeping body react to its new surroundings.
                b.body->setInterpolationWorldTransform(t);
                b.body->activate(true);
            }
            if (b.inWorld) world.updateSingleAabb(b.body.get());
        }
    }
}

// Brings the Bullet body in line with the gathered colliders. Sync must have refreshed the body's
// pose and refilled the list first, since child poses are measured from that pose.
void PhysicsWorld::Impl::RebuildBody(std::uint32_t index) {
    BodyEntry& b = bodies[index];
    Rigidbody& rb = *b.rigidbody;
    // Without rotation, a body at x = 5 and a collider at x = 7 give a local x of 2.
    const btTransform inverse = btTransform(ToBt(b.rotation), ToBt(b.position)).inverse();
    for (BodyChild& child : b.gathered) child.local = inverse * colliders[child.colliderSlot].object->getWorldTransform();

    bool childrenChanged = b.forceRebuild || b.gathered.size() != b.children.size();
    b.forceRebuild = false;
    for (std::size_t i = 0; !childrenChanged && i < b.gathered.size(); ++i)
        childrenChanged = b.gathered[i].shape != b.children[i].shape ||
                          !SameTransform(b.gathered[i].local, b.children[i].local);
    const bool kinematic = rb.isKinematic;
    // A kinematic body without solid colliders can touch nothing and is kept out of the world. A
    // dynamic one still needs a body to fall and take forces.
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
        // The compound only points at the child shapes; the collider entries own them.
        for (const BodyChild& child : b.gathered) b.compound->addChildShape(child.local, child.shape);
        b.compound->recalculateLocalAabb();
        b.children = b.gathered;
    }
    if (!b.body) {
        // The zero mass is provisional, as the real one is set further down. With no motion state,
        // poses are exchanged directly through the world transform.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(static_cast<int>(index));
        b.body->setUserIndex2(kTagBody);
        b.body->setWorldTransform(btTransform(ToBt(b.rotation), ToBt(b.position)));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        // Without this flag addRigidBody would replace the body's gravity with the world's;
        // ApplyInputs sets it per body.
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    // An empty mask lets a body without solid shapes move but collide with nothing.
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
        // A solid ball has inertia 0.4 * m * r * r, so radius 0.5 gives the 0.1 * mass used above.
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
        // Stores the component's value, not the raised one. Otherwise a mass of 0 would never
        // match and Sync would rebuild the body on every step.
        b.appliedMass = rb.mass;
        // Bullet keeps gravity as a force worked out from the mass, so a new mass needs setGravity
        // again.
        b.appliedGravity = !rb.useGravity;  // forces the gravity refresh
        // Only the forced call can replace the DISABLE_DEACTIVATION state left from a kinematic
        // phase.
        if (modeChanged) b.body->forceActivationState(ACTIVE_TAG);
        b.body->activate(true);
    }
    if (modeChanged) {
        world.addRigidBody(b.body.get(), kGroupBody, mask);
        b.inWorld = true;
        b.kinematicInWorld = kinematic;
        b.maskInWorld = mask;
    } else if (childrenChanged) {
        // Cached pairs may hold contact data for the old children, so they are dropped and found
        // afresh.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &dispatcher);
        world.updateSingleAabb(b.body.get());
    }
    b.shapesDirty = false;
}

// Forces, velocities and gravity from the component into the body, just before a step.
void PhysicsWorld::Impl::ApplyInputs(BodyEntry& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody* body = b.body.get();
    // Kinematic or absent bodies skip the Bullet calls but still reach the clearing at the end.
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
        // Only a velocity changed since WriteBack is sent, so an untouched one leaves Bullet's own
        // value alone.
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
            // Local inertia is diagonal only in body axes, so the acceleration is turned into
            // them, scaled and turned back. Inertia 2 and acceleration 3 about one axis give
            // torque 6.
            const btVector3 local = basis.transpose() * ToBt(rb.m_AngularAcceleration);
            body->applyTorque(basis * (local * body->getLocalInertia()));
        }
        if (wake) body->activate(true);
    }
    // Cleared even when nothing was applied, so forces gathered while kinematic do not burst out
    // when the body turns dynamic.
    rb.m_Force = rb.m_Impulse = rb.m_Torque = rb.m_TorqueImpulse = rb.m_AngularAcceleration = Vector3(0);
    rb.m_Wake = false;
    b.fresh = false;
}

void PhysicsWorld::Impl::WriteBack(BodyEntry& b) {
    if (!b.body || !b.inWorld || b.kinematicInWorld) return;
    Rigidbody& rb = *b.rigidbody;
    const btTransform& t = b.body->getWorldTransform();
    const Vector3 p = FromBt(t.getOrigin());
    const Quaternion r = glm::normalize(FromBt(t.getRotation()));
    // A sleeping body has not moved, so its transform is left untouched.
    if (b.body->isActive()) {
        rb.transform().SetPositionAndRotation(p, r);
        b.position = p;
        b.rotation = r;
    }
    // Both copies get the same value, so the next ApplyInputs can tell a velocity set from
    // outside.
    rb.velocity = b.writtenVelocity = FromBt(b.body->getLinearVelocity());
    rb.angularVelocity = b.writtenAngularVelocity = FromBt(b.body->getAngularVelocity());
}

// Before a step: bodies too, with the solid colliders each one is made of.
void PhysicsWorld::Impl::Sync() {
    // Poses come first because RebuildBody measures the children against them.
    bodies.ForEachLive([this](std::uint32_t, BodyEntry& b) {
        b.gathered.clear();
        SyncBodyPose(b);
    });
    GatherPending();
    // Colliders that moved lately are looked at on every step whether or not they moved again
    // (SyncCollider keeps them filed as moving).
    for (const HotCollider& h : hot)
        if (colliders.IsLive(h.slot) && colliders[h.slot].serial == h.serial) pending.push_back(h.slot);
    hot.clear();
    std::sort(pending.begin(), pending.end());
    // unique drops only neighbours, hence the sort: 3, 5, 3 becomes 3, 5, and each collider is
    // synced once.
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (const std::uint32_t i : pending) {
        if (!colliders.IsLive(i) || !colliders[i].collider) continue;
        SyncCollider(i, true);
        if (colliders[i].hotSteps > 0) hot.push_back({i, colliders[i].serial});
    }
    pending.clear();
    if (attachedUnsorted) {
        std::sort(attached.begin(), attached.end());
        attachedUnsorted = false;
    }
    for (const std::uint32_t i : attached) {
        const ColliderEntry& e = colliders[i];
        if (!e.bodySlot || e.trigger) continue;
        // The identity pose is a placeholder that RebuildBody overwrites.
        bodies[e.bodySlot].gathered.push_back({i, e.shape.get(), btTransform::getIdentity()});
    }
    for (std::uint32_t i = 1; i < bodies.slotCount(); ++i) {
        if (!bodies.IsLive(i)) continue;
        const BodyEntry& b = bodies[i];
        const bool kinematicChanged = b.body && b.inWorld && b.kinematicInWorld != b.rigidbody->isKinematic;
        // Only counts are compared here; a changed child in a list of equal length is noticed
        // through shapesDirty.
        if (b.fresh || b.shapesDirty || kinematicChanged || b.gathered.size() != b.children.size() ||
            (!b.rigidbody->isKinematic && b.appliedMass != b.rigidbody->mass))
            RebuildBody(i);
    }
}

void PhysicsWorld::Register(Rigidbody& body) {
    Impl& im = *m_Impl;
    const std::uint32_t index = im.bodies.Insert().index;
    BodyEntry& b = im.bodies[index];
    b = BodyEntry{};
    b.rigidbody = &body;
    body.m_World = this;
    body.m_Slot = index;
    // Colliders below now belong to this body (or to a nearer one); they look again at next sync.
    im.subtreeScratch.clear();
    body.gameObject().GetComponentsInChildren<Collider>(im.subtreeScratch, true);
    for (Collider* c : im.subtreeScratch) {
        if (c->m_World != this || !c->m_Slot) continue;
        im.colliders[c->m_Slot].attachDirty = true;
        im.pending.push_back(c->m_Slot);
    }
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    Impl& im = *m_Impl;
    if (body.m_World != this || !body.m_Slot) return;
    const std::uint32_t index = body.m_Slot;
    BodyEntry& b = im.bodies[index];
    // Must come before the entry is reset, which destroys the body while the world would still
    // point at it.
    im.RemoveBodyFromWorld(b);
    im.colliders.ForEachLive([index, &im](std::uint32_t slot, ColliderEntry& e) {
        if (e.bodySlot != index) return;
        // Colliders let go of the slot before it is erased, so they cannot end up on a later body
        // that reuses it.
        e.bodySlot = 0;
        e.attachDirty = true;
        std::erase(im.attached, slot);
        im.pending.push_back(slot);
    });
    b = BodyEntry{};
    im.bodies.Erase(index);
    body.m_World = nullptr;
    body.m_Slot = 0;
}

}  // namespace platform
