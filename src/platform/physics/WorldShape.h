#pragma once
// Private to physics: a collider's shape placed in the world, and the exact tests queries and
// contacts use on it. Plain math, so every query and contact agrees on what "touching" means.
#include "platform/Math.h"

namespace platform::physics_detail {

struct WorldShape {
    bool isBox = true;
    Vector3 center{0, 0, 0};
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // orthonormal, for boxes
    Vector3 halfExtents{0, 0, 0};                       // boxes
    float radius = 0;                                   // spheres

    static WorldShape Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);
    static WorldShape Sphere(const Vector3& center, float radius);

    void Bounds(Vector3& min, Vector3& max) const;
};

// Touching counts as overlapping.
bool Overlaps(const WorldShape& a, const WorldShape& b);

// Entry distance along a unit direction, within [0, maxDistance]; a ray that starts inside the
// shape misses it.
bool IntersectRay(const WorldShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
                  float& distance, Vector3& normal);

// Slab test of a ray against an axis-aligned box; `inverse` holds 1/direction per axis.
bool RayHitsAabb(const Vector3& origin, const Vector3& inverse, float maxDistance, const Vector3& min,
                 const Vector3& max);

}  // namespace platform::physics_detail
