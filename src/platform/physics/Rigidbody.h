#pragma once
// A body moved by physics. Dynamic bodies move their transform after each fixed step; kinematic
// bodies follow their transform and only push others. Colliders on this object and its children
// (up to the next body) belong to it. Tuning is in plain fields; velocities read back what the
// last step produced and may be written to set them.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class PhysicsWorld;

// Force and Acceleration act over the next fixed step (Acceleration ignores mass); Impulse and
// VelocityChange are instant (VelocityChange ignores mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;            // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};  // radians per second, world axes

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // Accumulated since the last fixed step; the world applies and clears them.
    Vector3 m_Force{0, 0, 0};
    Vector3 m_Impulse{0, 0, 0};
    Vector3 m_Torque{0, 0, 0};
    Vector3 m_TorqueImpulse{0, 0, 0};
    Vector3 m_AngularAcceleration{0, 0, 0};
    bool m_Wake = false;
    PhysicsWorld* m_World = nullptr;
    std::uint32_t m_Slot = 0;  // its slot in the world's body table; 0 when not registered
};

}  // namespace platform
