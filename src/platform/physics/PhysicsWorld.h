#pragma once
// The scene's physics: owns the simulation, keeps it in line with the objects' transforms and
// shapes, steps it at the fixed rate, delivers trigger-enter contacts and answers queries.
//
// Contacts: a trigger-enter is delivered once when a pair of colliders starts to overlap, when at
// least one of them is a trigger and at least one has a rigid body (two colliders of the same
// body never pair). Both objects hear it: OnTriggerEnter(other collider) on each live component.
// A pair ends when the two stop overlapping or either collider is disabled or destroyed; a new
// overlap after that is a new enter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;
class Rigidbody;

class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's physics world, added on first use.
    static PhysicsWorld& For(Scene& scene);

    void FixedStep(Scene& scene, float fixedDt) override;

    // Transforms, shapes, flags and bodies into the simulation, now.
    void SyncTransforms();

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                   std::span<Collider*> results, std::uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers);
    bool CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask, QueryTriggerInteraction triggers);

    // Diagnostics for tests and benchmarks.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    std::size_t contactPairCount() const;
    // Heap allocations the physics library has made in this process (it has its own allocator).
    static std::uint64_t libraryAllocationCount();

private:
    friend class Collider;
    friend class Rigidbody;
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ColliderChanged(std::uint32_t slot);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace platform
