#pragma once
// A sphere: `center` in the object's local space; `radius` is scaled by the largest axis scale.
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

    Shape shape() const override { return Shape::Sphere; }
};

}  // namespace platform
