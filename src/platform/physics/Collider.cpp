/*
 * Ties a collider to its scene's physics world: enabling registers it, and later shape changes and
 * disabling go through the m_World pointer.
 */
#include "platform/physics/Collider.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const {
    // Disabled bodies are passed over, so the walk may settle on a body higher up.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() { PhysicsWorld::For(gameObject().scene()).Register(*this); }

void Collider::ShapeChanged() {
    // m_World starts null, so setters may run before registration.
    if (m_World) m_World->ColliderChanged(m_Slot);
}

void Collider::OnDisable() {
    if (m_World) m_World->Unregister(*this);
}

}  // namespace platform
