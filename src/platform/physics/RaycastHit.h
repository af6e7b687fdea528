#pragma once
// What a ray cast reports, and whether queries see trigger colliders.
#include "platform/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

// UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;  // valid for the current frame only
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace platform
