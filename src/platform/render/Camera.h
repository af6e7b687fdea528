#pragma once
// A view into the scene. Cameras draw the layers in their culling mask, lowest depth first.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0;

    // The enabled camera tagged "MainCamera" (any enabled camera when none is tagged), or null.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static int allCamerasCount();
    static Camera* GetCamera(int index);

    float aspect() const;  // screen width / height
    Matrix4 worldToCameraMatrix() const;  // left-handed, the camera looks along +Z
    Matrix4 projectionMatrix() const;     // depth 0..1

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
