#pragma once
// Base of the shapes that take part in physics. A collider belongs to the rigid body on its
// object or the nearest parent; without one it is static and simply follows its transform.
// The enabled flag is the component's own (SetEnabled); a disabled collider is invisible to
// queries and contacts from the moment it is switched off.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    enum class Shape { Box, Sphere };

    // A trigger reports contacts (OnTriggerEnter) but never pushes anything.
    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger) {
        const bool same = trigger == m_IsTrigger;
        m_IsTrigger = trigger;
        if (!same) ShapeChanged();
    }

    virtual Shape shape() const = 0;
    // The rigid body on this object or the nearest parent that has an enabled one.
    Rigidbody* attachedRigidbody() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The shape or the trigger flag changed: the world looks at this collider at its next sync.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool m_IsTrigger = false;
    PhysicsWorld* m_World = nullptr;
    std::uint32_t m_Slot = 0;  // its slot in the world's collider table; 0 when not registered
};

}  // namespace platform
