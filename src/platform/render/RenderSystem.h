#pragma once
// The scene's rendering service. In the Render phase it advances the particle effects, records
// the frame (cameras, one draw per visible mesh renderer, particle billboards, fog and the world
// shader's globals) and hands it to the active backend.
#include <vector>

#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSettings.h"

namespace platform {

class MeshRenderer;
class ParticleSystem;

class RenderSystem final : public SceneSystem {
public:
    static RenderSystem& For(Scene& scene);

    RenderSettings settings;
    // With no renderer installed (headless) only the cameras and settings are recorded, which is
    // all the software preview paints from; set this to record the draw list and particles too
    // (tests and benchmarks that read them).
    bool recordHeadless = false;

    // Renderers and effects join while enabled (their components do this).
    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);
    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);

    void Render(Scene& scene) override;
    // The frame recorded by the last Render phase.
    const RenderFrame& lastFrame() const { return m_Frame; }

private:
    void Record(Scene& scene, bool withWorld);

    std::vector<Ref<MeshRenderer>> m_Renderers;
    std::vector<Ref<ParticleSystem>> m_Particles;
    std::vector<Ref<ParticleSystem>> m_ParticleScratch;
    RenderFrame m_Frame;
};

}  // namespace platform
