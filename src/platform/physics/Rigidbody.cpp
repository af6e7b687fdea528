/*
 * Sums up forces and torques on a body, and keeps it registered with its scene's physics world
 * while the component is enabled. Velocity changes skip the sums and show at once, and both calls
 * raise the wake flag even for a zero amount.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: m_Force += force; break;
        // Stored as the force that gives this acceleration at the mass of this moment: 3 on a mass
        // of 2 adds 6.
        case ForceMode::Acceleration: m_Force += force * std::max(mass, 1e-4f); break;
        case ForceMode::Impulse: m_Impulse += force; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
    m_Wake = true;
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: m_Torque += torque; break;
        case ForceMode::Acceleration: m_AngularAcceleration += torque; break;
        case ForceMode::Impulse: m_TorqueImpulse += torque; break;
        case ForceMode::VelocityChange: angularVelocity += torque; break;
    }
    m_Wake = true;
}

void Rigidbody::OnEnable() { PhysicsWorld::For(gameObject().scene()).Register(*this); }

void Rigidbody::OnDisable() {
    if (m_World) m_World->Unregister(*this);
}

}  // namespace platform
