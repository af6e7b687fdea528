// Queries: ray casts and overlaps, answered from the broadphase trees and the exact world shapes
// without allocating.
#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace platform {

using physics_detail::ColliderEntry;
using physics_detail::FromBt;
using physics_detail::kTagCollider;
using physics_detail::WorldShape;

// Cheap filter that the overlap and ray queries run before their exact shape tests. An entry with
// no collider is refused.
bool PhysicsWorld::Impl::Accepts(const ColliderEntry& e, std::uint32_t layerMask,
                                 QueryTriggerInteraction triggers) const {
    if (!e.collider) return false;
    // The trigger argument matters only for triggers: Ignore drops them, UseGlobal follows the
    // global switch as it stands at this moment, and any other value lets them through. Solid
    // colliders go straight to the layer test.
    if (e.trigger) {
        if (triggers == QueryTriggerInteraction::Ignore) return false;
        if (triggers == QueryTriggerInteraction::UseGlobal && !Physics::queriesHitTriggers) return false;
    }
    const int layer = e.collider->gameObject().layer;
    // A layer outside the valid range counts as layer 0, so an object on layer -1 is still found
    // by a mask that includes layer 0, and Bit never gets an out-of-range number.
    return (layerMask & LayerMask::Bit(layer >= 0 && layer < LayerMask::kLayerCount ? layer : 0)) != 0;
}

// Walks both broadphase trees; `enter(volume)` prunes, `visit(index)` sees each collider and
// returns false to stop.
template <class Enter, class Visit>
void PhysicsWorld::Impl::Walk(Enter&& enter, Visit&& visit) {
    // The broadphase keeps moving leaves in the first set and settled ones in the second. A
    // collider can be in either, so both must be walked.
    const btDbvt* trees[2] = {&broadphase.m_sets[0], &broadphase.m_sets[1]};
    for (const btDbvt* tree : trees) {
        if (!tree->m_root) continue;
        // The stack is a member so that its capacity carries over between queries. A visit must
        // therefore not start another walk, which would clear the nodes still waiting here.
        stack.clear();
        stack.push_back(tree->m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            const btVector3& mn = node->volume.Mins();
            const btVector3& mx = node->volume.Maxs();
            // The volume is tested when a node is popped, not when it is pushed, so a bound that
            // tightened in the meantime, as in a ray cast, also discards nodes already waiting.
            if (!enter(FromBt(mn), FromBt(mx))) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Objects other than colliders share these trees, and their user index must not be
            // taken for a collider slot.
            if (object->getUserIndex2() != kTagCollider) continue;
            // Leaves the whole walk, so the second tree is skipped too.
            if (!visit(static_cast<std::uint32_t>(object->getUserIndex()))) return;
        }
    }
}

template <class F>
void PhysicsWorld::Impl::ForEachOverlap(const WorldShape& query, std::uint32_t layerMask,
                                        QueryTriggerInteraction triggers, F&& f) {
    Vector3 qmin, qmax;
    query.Bounds(qmin, qmax);
    // Comparisons are inclusive: a query ending at x = 1 still passes a box starting at x = 1 on
    // to the exact test. The same check serves tree nodes and, below, the collider's own bounds,
    // which can be tighter than its leaf volume.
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

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    const float length = glm::length(direction);
    // The comparisons are negated so that NaN fails them as well. A NaN in any origin coordinate
    // carries into the sum. On this early exit the hit has already been reset.
    if (!(length > 1e-12f) || !(maxDistance >= 0) || std::isnan(origin.x + origin.y + origin.z)) return false;
    // Distances are in world units whatever the direction's length: (0, 0, 2) becomes (0, 0, 1).
    const Vector3 dir = direction / length;
    Impl& im = *m_Impl;
    im.SyncColliders();
    // Rays beyond a few kilometres only meet numeric trouble; nothing of ours is that far.
    float best = std::min(maxDistance, 1e7f);
    // Testing for zero first gives positive infinity for negative zero too, where a plain division
    // would give negative infinity.
    auto invert = [](float d) { return d == 0 ? std::numeric_limits<float>::infinity() : 1.0f / d; };
    const Vector3 inverse(invert(dir.x), invert(dir.y), invert(dir.z));
    bool found = false;
    // Both callbacks share best by reference. Leaves do not come in order of distance, so the walk
    // continues after a hit: once one is found at 10 and then another at 4, volumes are pruned
    // against 4.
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

int PhysicsWorld::Impl::CollectOverlaps(const WorldShape& query, std::span<Collider*> results, std::uint32_t layerMask,
                                        QueryTriggerInteraction triggers) {
    // Must come before the walk, because the callback stores a result before it checks for room.
    if (results.empty()) return 0;
    SyncColliders();
    int count = 0;
    ForEachOverlap(query, layerMask, triggers, [&](Collider& c) {
        results[static_cast<std::size_t>(count++)] = &c;
        // Stops once the span is full: with room for two, the second result makes 2 < 2 false. A
        // full span may thus leave out further overlaps, and results come in tree order, not by
        // distance.
        return static_cast<std::size_t>(count) < results.size();
    });
    return count;
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                             std::span<Collider*> results, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    const WorldShape query = WorldShape::Box(center, glm::normalize(orientation), halfExtents);
    return m_Impl->CollectOverlaps(query, results, layerMask, triggers);
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                                std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return m_Impl->CollectOverlaps(WorldShape::Sphere(center, radius), results, layerMask, triggers);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
    // ForEachOverlap does not sync by itself, so pending moves are applied here first.
    m_Impl->SyncColliders();
    bool any = false;
    m_Impl->ForEachOverlap(WorldShape::Sphere(center, radius), layerMask, triggers, [&](Collider&) {
        any = true;
        // One overlap settles the answer, so the walk ends at the first.
        return false;
    });
    return any;
}

}  // namespace platform
