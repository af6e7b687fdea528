#pragma once
// Scene queries: ray casts, box and sphere overlaps, sphere checks. Each comes in two forms, on
// Scene::current() and on an explicit scene. Overlaps fill the caller's buffer and return how
// many they stored; nothing is allocated per query. Every query first brings physics in line
// with the transforms, so an object moved or resized this frame is found where it is now.
#include <cstdint>
#include <limits>
#include <span>

#include "platform/Math.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;
class Scene;

class Physics {
public:
    static inline Vector3 gravity{0, -9.81f, 0};
    // Whether queries with QueryTriggerInteraction::UseGlobal see trigger colliders.
    static inline bool queriesHitTriggers = true;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The closest collider hit by the ray within maxDistance whose layer is in layerMask. A ray
    // that starts inside a collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Scene& scene, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders touching the box (centre, half extents, orientation); at most results.size().
    static int OverlapBox(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                          const Quaternion& orientation = QuaternionIdentity(),
                          std::uint32_t layerMask = LayerMask::kEverything,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBox(Scene& scene, const Vector3& center, const Vector3& halfExtents,
                          std::span<Collider*> results, const Quaternion& orientation = QuaternionIdentity(),
                          std::uint32_t layerMask = LayerMask::kEverything,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                             std::uint32_t layerMask = LayerMask::kEverything,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphere(Scene& scene, const Vector3& center, float radius, std::span<Collider*> results,
                             std::uint32_t layerMask = LayerMask::kEverything,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Whether any collider in layerMask touches the sphere.
    static bool CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Scene& scene, const Vector3& center, float radius,
                            std::uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes every transform, shape and flag change into physics now (queries and fixed steps
    // do this themselves).
    static void SyncTransforms();
};

}  // namespace platform
