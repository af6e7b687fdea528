/*
 * Places boxes and spheres in world space and answers three questions about them: their
 * axis-aligned bounds, whether two of them overlap, and where a ray enters one. Overlaps picks the
 * pair test from the two isBox flags, and a mixed pair is passed on with the sphere first. The
 * tests keep no state. They rely on orthonormal axes and non-negative sizes, which the two
 * factories provide when given a unit quaternion.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::physics_detail {

WorldShape WorldShape::Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) {
    WorldShape s;
    s.isBox = true;
    s.center = center;
    const glm::mat3 m = glm::mat3_cast(rotation);
    // The columns of the rotation matrix are the box's own axes seen in world space.
    for (int i = 0; i < 3; ++i) s.axis[i] = m[i];
    // A negative extent, as a mirrored scale could give, would otherwise make the box fail the
    // tests below.
    s.halfExtents = glm::abs(halfExtents);
    return s;
}

WorldShape WorldShape::Sphere(const Vector3& center, float radius) {
    WorldShape s;
    s.isBox = false;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
}

void WorldShape::Bounds(Vector3& min, Vector3& max) const {
    Vector3 extent(radius);
    // Each box axis adds its share to each world axis. Half extents of 1 turned 45 degrees about Y
    // reach 0.707 + 0.707 = 1.414 along X.
    if (isBox)
        extent = glm::abs(axis[0]) * halfExtents.x + glm::abs(axis[1]) * halfExtents.y +
                 glm::abs(axis[2]) * halfExtents.z;
    min = center - extent;
    max = center + extent;
}

namespace {

// Separating-axis test of two oriented boxes (15 axes). The small epsilon keeps near-parallel
// edge axes from reporting a false separation.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    constexpr float kEpsilon = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
        }
    // The offset between the centres is expressed along a's axes, so the tests below need only the
    // dot products in r.
    const Vector3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const float* ea = &a.halfExtents.x;
    const float* eb = &b.halfExtents.x;

    // The face axes of a: the boxes are apart if the centre distance exceeds both reaches. The
    // strict comparison lets touching boxes count as overlapping.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + eb[j]) return false;
    }
    // The cross products of an axis of a with an axis of b. They are not normalised, since both
    // sides of the comparison scale by the same length.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

bool SphereBox(const WorldShape& sphere, const WorldShape& box) {
    const Vector3 d = sphere.center - box.center;
    float distanceSq = 0;
    for (int i = 0; i < 3; ++i) {
        const float local = glm::dot(d, box.axis[i]);
        const float e = (&box.halfExtents.x)[i];
        const float outside = std::fabs(local) - e;
        // Only axes on which the centre lies beyond the face add distance. With half extents of 1,
        // a local centre of (4, 5, 0) gives 9 + 16 = 25, so a radius of 5 just touches. A centre
        // inside the box gives 0.
        if (outside > 0) distanceSq += outside * outside;
    }
    return distanceSq <= sphere.radius * sphere.radius;
}

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
    const Vector3 d = b.center - a.center;
    const float reach = a.radius + b.radius;
    return glm::dot(d, d) <= reach * reach;
}

}  // namespace

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.isBox && b.isBox) return BoxBox(a, b);
    if (a.isBox) return SphereBox(b, a);
    if (b.isBox) return SphereBox(a, b);
    return SphereSphere(a, b);
}

bool IntersectRay(const WorldShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
                  float& distance, Vector3& normal) {
    if (!shape.isBox) {
        const Vector3 m = origin - shape.center;
        const float b = glm::dot(m, direction);
        const float c = glm::dot(m, m) - shape.radius * shape.radius;
        if (c < 0) return false;  // starts inside
        if (b > 0) return false;  // starts outside, pointing away
        // Solves t*t + 2*b*t + c = 0, which holds only for a unit direction. A unit sphere at the
        // origin, seen from z = -5 along +Z, has b = -5 and c = 24, so disc is 1 and t is 4.
        const float disc = b * b - c;
        if (disc < 0) return false;
        const float t = std::max(0.0f, -b - std::sqrt(disc));
        if (t > maxDistance) return false;
        distance = t;
        const Vector3 n = origin + direction * t - shape.center;
        const float len = glm::length(n);
        // A sphere of zero radius has no surface direction at the hit, so the normal faces back
        // along the ray.
        normal = len > 0 ? n / len : -direction;
        return true;
    }
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 1;
    const Vector3 rel = origin - shape.center;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, shape.axis[i]);
        const float d = glm::dot(direction, shape.axis[i]);
        const float e = (&shape.halfExtents.x)[i];
        // The ray runs parallel to this pair of faces: it either stays between them or misses, and
        // dividing by d would be meaningless.
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > e) return false;
            continue;
        }
        float t1 = (-e - o) / d;
        float t2 = (e - o) / d;
        float sign = -1;  // entering through the negative face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The last slab to be entered is the face that is hit. On a tie the earlier axis keeps the
        // normal.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative entry also rules out a box behind the ray, while a ray starting on a face and
    // pointing inward hits at 0.
    if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;  // inside, or too far
    distance = tEnter;
    normal = shape.axis[enterAxis] * enterSign;
    return true;
}

bool RayHitsAabb(const Vector3& origin, const Vector3& inverse, float maxDistance, const Vector3& min,
                 const Vector3& max) {
    // Starting at 0 makes a ray that begins inside the bounds count as a hit, unlike IntersectRay:
    // the origin can lie in the bounds and still be outside the shape.
    float tMin = 0;
    float tMax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i];
        const float inv = inverse[i];
        // A zero direction component has an infinite inverse, and an origin exactly on a face
        // would then multiply 0 by infinity and give NaN.
        if (std::isinf(inv)) {
            if (o < min[i] || o > max[i]) return false;
            continue;
        }
        float t1 = (min[i] - o) * inv;
        float t2 = (max[i] - o) * inv;
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    return true;
}

}  // namespace platform::physics_detail
