#pragma once
// The scene's rendering service. In the Render phase it advances the particle effects, records
// the frame (cameras, one draw per visible mesh renderer, particle billboards, fog and the world
// shader's globals) and hands it to the active backend.
#include <cstddef>
#include <cstdint>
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
    // The members in the order they joined (the draw order). Each one's place is looked up by
    // its handle's slot, so joining and leaving need no search even with thousands of props: a
    // leaver leaves a hole that the next Render (or a join, when holes pile up) closes.
    template <class T>
    struct Roster {
        std::vector<Ref<T>> items;
        std::vector<std::uint32_t> place;  // by handle slot index: position in items + 1, 0 for none
        std::size_t holes = 0;

        std::size_t Find(ObjectHandle h) const;
        void Add(T* item);
        void Remove(T* item);
        // Closes the holes and sweeps up members freed without leaving, keeping the order.
        void Compact();
    };

    void Record(Scene& scene, bool withWorld);

    Roster<MeshRenderer> m_Renderers;
    Roster<ParticleSystem> m_Particles;
    std::vector<Ref<ParticleSystem>> m_ParticleScratch;
    RenderFrame m_Frame;
};

}  // namespace platform
