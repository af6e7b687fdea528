#pragma once
// Per-scene look: fog, ambient light and the optional sky drawn behind everything.
#include <memory>

#include "platform/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Scene;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float fogDensity = 0.01f;  // exponential modes
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    std::shared_ptr<const Mesh> skyMesh;  // a dome around the camera; none draws the clear colour
    MaterialPtr skyMaterial;

    // The settings of a scene (its RenderSystem's).
    static RenderSettings& Of(Scene& scene);
    // Of the current scene; with no scene at all, a stand-in that nothing draws.
    static RenderSettings& Current();
};

}  // namespace platform
