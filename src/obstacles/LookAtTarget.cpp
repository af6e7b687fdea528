/*
 * Points the component's own object straight at the target every frame, with no limit on the turn,
 * and leaves it alone while there is no target.
 */
#include "obstacles/LookAtTarget.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace game {

platform::Quaternion LookAtTarget::LookRotation(const platform::Vector3& direction) {
    constexpr float kTiny = 1e-6f;
    // Compares the squared length, so anything shorter than about 0.001 counts as no direction and
    // is never normalized.
    if (glm::dot(direction, direction) < kTiny) return platform::QuaternionIdentity();
    const platform::Vector3 forward = glm::normalize(direction);
    platform::Vector3 right = glm::cross(platform::kVectorUp, forward);
    // Straight up or down: any right will do; keep the world's.
    right = glm::dot(right, right) < kTiny ? platform::kVectorRight : glm::normalize(right);
    // Forward and right are unit length and square to each other, so this needs no normalizing.
    const platform::Vector3 up = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, up, forward));
}

void LookAtTarget::Start() { thisTransform = &gameObject(); }

void LookAtTarget::Update() {
    platform::GameObject* target = targetTransform.get();
    platform::GameObject* self = thisTransform.get();
    if (!target || !self) return;
    platform::Transform& t = self->transform();
    t.SetRotation(LookRotation(target->transform().position() - t.position()));
}

}  // namespace game
