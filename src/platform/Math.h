#pragma once
// The engine's math types: GLM under the names the game code uses.
#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Left-handed, Y up, Z forward: the track runs along +Z.
inline constexpr Vector3 kVectorUp{0, 1, 0};
inline constexpr Vector3 kVectorRight{1, 0, 0};
inline constexpr Vector3 kVectorForward{0, 0, 1};

inline Quaternion QuaternionIdentity() { return Quaternion(1, 0, 0, 0); }
// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quaternion QuaternionEuler(float xDeg, float yDeg, float zDeg);

}  // namespace platform
