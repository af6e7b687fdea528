// Contacts: the pairs of colliders that began to overlap during a step, and their delivery.
#include <algorithm>

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace platform {
namespace {

using namespace physics_detail;

// Callbacks can destroy either object or shrink the component list, so both handles and the index
// are checked again before each call.
void Deliver(GameObject& target, Collider& other) {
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

}  // namespace

// Collects the pairs overlapping now, then compares them with the previous step's sorted keys to
// find the new ones.
void PhysicsWorld::Impl::FindEnters() {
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
        // Two colliders without a body share slot 0, but the line above has already dropped them.
        if (a.bodySlot == b.bodySlot) continue;  // two parts of one body
        // The broadphase pairs by bounds alone, so the exact shapes decide.
        if (!physics_detail::Overlaps(a.world, b.world)) continue;
        const std::uint32_t lo = std::min(a.serial, b.serial);
        const std::uint32_t hi = std::max(a.serial, b.serial);
        const bool aFirst = a.serial < b.serial;
        // Ordering the serials gives a pair one key whichever proxy comes first: serials 7 and 3
        // yield 3 in the high half and 7 in the low. Serials are used because slots are reused,
        // and a collider registered again must count as new.
        current.push_back({(std::uint64_t{lo} << 32) | hi, aFirst ? ia : ib, aFirst ? ib : ia});
    }
    std::sort(current.begin(), current.end());
    enters.clear();
    previousScratch.clear();
    // Both lists are sorted, so one index moving forward is enough. With previous 5, 9 and current
    // 5, 7, 9, only 7 is an enter.
    std::size_t p = 0;
    for (const PairKey& k : current) {
        if (!previousScratch.empty() && previousScratch.back() == k.key) continue;  // same pair twice
        previousScratch.push_back(k.key);
        while (p < previous.size() && previous[p] < k.key) ++p;
        if (p < previous.size() && previous[p] == k.key) continue;
        enters.emplace_back(colliders[k.a].collider, colliders[k.b].collider);
    }
    // Pairs that ended are absent from the new list, so a later overlap enters again. Swapping
    // keeps both buffers' capacity.
    previous.swap(previousScratch);
}

void PhysicsWorld::Impl::DeliverEnters() {
    // Callbacks may enable, disable, add or destroy anything; the list holds handles only.
    for (std::size_t i = 0; i < enters.size(); ++i) {
        Collider* a = enters[i].first.get();
        Collider* b = enters[i].second.get();
        // A zero slot means the collider was unregistered after the pair was found, perhaps by an
        // earlier callback.
        if (!a || !b || !a->m_Slot || !b->m_Slot) continue;
        Deliver(a->gameObject(), *b);
        // The first delivery may have destroyed either collider, so the pointers are fetched again
        // before the other side hears of it.
        a = enters[i].first.get();
        b = enters[i].second.get();
        if (a && b) Deliver(b->gameObject(), *a);
    }
    enters.clear();
}

}  // namespace platform
