/*
 * Keeps one list of enabled cameras, shared by all scenes, and derives the view and projection
 * matrices from a camera's fields, its transform and the screen size. Enabling appends to the list
 * and disabling removes, so its order is the order of enabling. The static lookups first drop
 * references that have become null. The list has no lock.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {
std::vector<Ref<Camera>>& Cameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
void Compact() {
    auto& list = Cameras();
    std::erase_if(list, [](const Ref<Camera>& r) { return !r; });
}
}  // namespace

void Camera::OnEnable() {
    // A scene with only a camera still records frames, so it can be captured.
    RenderSystem::For(gameObject().scene());
    Compact();
    auto& list = Cameras();
    // Checked first so that a camera is never listed twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Camera::OnDisable() {
    auto& list = Cameras();
    std::erase_if(list, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

Camera* Camera::main() {
    Compact();
    Camera* any = nullptr;
    for (const auto& ref : Cameras()) {
        Camera* c = ref.get();
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        // Remembers the first active camera as the fallback, while the search goes on for a tagged
        // one.
        if (!any) any = c;
    }
    return any;
}

int Camera::allCamerasCount() {
    Compact();
    return static_cast<int>(Cameras().size());
}

Camera* Camera::GetCamera(int index) {
    Compact();
    auto& list = Cameras();
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

float Camera::aspect() const {
    const int h = Input::screenHeight();
    // With no screen height yet, a square view avoids a division by zero.
    return h > 0 ? static_cast<float>(Input::screenWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The transform's scale is left out, so scaling a camera's object does not stretch the view.
    const Matrix4 placement = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(placement);
}

Matrix4 Camera::projectionMatrix() const {
    // Near stays above zero and far at least 0.001 beyond it, because the projections divide by
    // their difference.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_ZO(-w, w, -h, h, nearPlane, farPlane);
    }
    // At 0 or 180 degrees the tangent of the half angle would give no usable projection.
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    return glm::perspectiveLH_ZO(fov, aspect(), nearPlane, farPlane);
}

}  // namespace platform
