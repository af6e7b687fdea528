#pragma once
// What one frame would draw, recorded by the RenderSystem in the Render phase and handed to the
// active backend. Headless, tests read it; the GL backend turns it into draw calls. Everything in
// it is owned by the record (shared meshes and materials, plain numbers), so it stays valid
// after objects are destroyed at the end of the frame.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

namespace platform {

class MeshRenderer;
class ParticleSystem;

struct DrawItem {
    static constexpr int kMaxMaterials = 4;
    Ref<MeshRenderer> renderer;
    std::shared_ptr<const Mesh> mesh;
    std::array<MaterialPtr, kMaxMaterials> materials{};
    int materialCount = 0;
    Matrix4 localToWorld{1};
    int layer = 0;
};

struct ParticleVertex {
    Vector3 position{0, 0, 0};  // world
    float size = 1;
    Color color{1, 1, 1, 1};
};

struct ParticleBatch {
    Ref<ParticleSystem> system;
    MaterialPtr material;
    int layer = 0;
    std::size_t first = 0;  // into RenderFrame::particleVertices
    std::size_t count = 0;
};

struct CameraView {
    Ref<Camera> camera;
    Matrix4 worldToCamera{1};
    Matrix4 projection{1};
    Vector3 position{0, 0, 0};
    Color backgroundColor{0, 0, 0, 1};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0;
    bool isMain = false;
};

struct RenderFrame {
    std::int64_t frameCount = 0;
    int width = 0;
    int height = 0;
    std::vector<CameraView> cameras;  // lowest depth first
    std::vector<DrawItem> draws;      // one per visible renderer
    std::vector<ParticleBatch> particles;
    std::vector<ParticleVertex> particleVertices;
    RenderSettings settings;
    // The world shader's globals as they stood when the frame was recorded.
    float curveStrengthX = 0;
    float curveStrengthY = 0;
    float blinkingValue = 0;

    // Null when the renderer was not drawn.
    const DrawItem* Find(const MeshRenderer* renderer) const;
    std::size_t CountOf(const MeshRenderer* renderer) const;
    const ParticleBatch* Find(const ParticleSystem* system) const;
    const CameraView* mainCamera() const;
    void Clear();
};

}  // namespace platform
