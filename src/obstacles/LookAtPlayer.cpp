/*
 * Finds the player once at start, unless one is already assigned, and while activated turns the
 * node towards it a little each frame. Update measures the direction, TurnTowards limits the
 * swing, and the result is set as a rotation with the world's up.
 */
#include "obstacles/LookAtPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace game {

namespace {
constexpr float kTiny = 1e-6f;
}

void LookAtPlayer::Start() {
    if (playerTrasform) return;
    playerTrasform = gameObject().scene().FindWithTag("Player");
}

platform::Vector3 LookAtPlayer::TurnTowards(const platform::Vector3& forward, const platform::Vector3& target,
                                            float maxRadians) {
    const float targetLength = glm::length(target);
    const float forwardLength = glm::length(forward);
    // Too short to have a direction; dividing by such a length would blow up.
    if (targetLength < kTiny || forwardLength < kTiny) return forward;
    const platform::Vector3 from = forward / forwardLength;
    const platform::Vector3 to = target / targetLength;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
    // Within reach, so take the target direction itself rather than overshoot it.
    if (angle <= maxRadians) return to * forwardLength;
    platform::Vector3 axis = glm::cross(from, to);
    // Straight behind: any axis square to the forward turns it; prefer turning about the up axis.
    if (glm::length(axis) < kTiny) axis = glm::cross(from, platform::kVectorUp);
    // A vertical forward is parallel to the up axis too, so the right axis steps in.
    if (glm::length(axis) < kTiny) axis = glm::cross(from, platform::kVectorRight);
    const platform::Quaternion turn = glm::angleAxis(maxRadians, glm::normalize(axis));
    return turn * from * forwardLength;
}

void LookAtPlayer::Update() {
    const platform::GameObject* player = playerTrasform.get();
    if (!activated || !player) return;
    platform::Transform& t = transform();
    const platform::Vector3 target = player->transform().position() - t.position();
    // At speed 1, a frame of 0.02 seconds allows 0.02 radians, a little over one degree.
    const platform::Vector3 forward = TurnTowards(t.forward(), target, speed * platform::Time::deltaTime());
    // Looking straight up or down leaves no sideways axis to keep the head level with: hold still.
    if (glm::length(glm::cross(platform::kVectorUp, forward)) < kTiny) return;
    t.SetRotation(glm::quatLookAtLH(glm::normalize(forward), platform::kVectorUp));
}

}  // namespace game
