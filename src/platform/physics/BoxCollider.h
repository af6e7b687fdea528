#pragma once
// An oriented box: `center` and `size` in the object's local space (scaled by the transform).
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    Shape shape() const override { return Shape::Box; }
};

}  // namespace platform
