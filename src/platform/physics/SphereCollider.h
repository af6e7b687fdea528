#pragma once
// A sphere: `center` in the object's local space; `radius` is scaled by the largest axis scale.
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return m_Center; }
    void SetCenter(const Vector3& center) {
        const bool same = center == m_Center;
        m_Center = center;
        if (!same) ShapeChanged();
    }
    float radius() const { return m_Radius; }
    void SetRadius(float radius) {
        const bool same = radius == m_Radius;
        m_Radius = radius;
        if (!same) ShapeChanged();
    }

    Shape shape() const override { return Shape::Sphere; }

private:
    Vector3 m_Center{0, 0, 0};
    float m_Radius = 0.5f;
};

}  // namespace platform
