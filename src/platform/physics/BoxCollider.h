#pragma once
// An oriented box: `center` and `size` in the object's local space (scaled by the transform).
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return m_Center; }
    void SetCenter(const Vector3& center) {
        const bool same = center == m_Center;
        m_Center = center;
        if (!same) ShapeChanged();
    }
    const Vector3& size() const { return m_Size; }
    void SetSize(const Vector3& size) {
        const bool same = size == m_Size;
        m_Size = size;
        if (!same) ShapeChanged();
    }

    Shape shape() const override { return Shape::Box; }

private:
    Vector3 m_Center{0, 0, 0};
    Vector3 m_Size{1, 1, 1};
};

}  // namespace platform
