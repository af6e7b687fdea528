#pragma once
// A CPU particle effect: emits billboards over time, moves and ages them, and hands the live ones
// to the renderer. Modules follow the usual layout (main, emission, shape) so effect tuning reads
// the same as in any engine.
//
// Timing: effects advance in the scene's Render phase, before the frame's draw list is recorded,
// with the frame's game time (frozen while the game is paused unless `useUnscaledTime`).
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/render/Material.h"

namespace platform {

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleShape { Point, Sphere, Cone };

struct Particle {
    Vector3 position{0, 0, 0};  // in the simulation space
    Vector3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor{1, 1, 1, 1};

    float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    // Content could ask for millions; this many is already far beyond any effect we draw.
    static constexpr int kMaxParticlesLimit = 100000;
    // Particles an effect gets room for when it starts playing.
    static constexpr int kReserveOnPlay = 1024;

    struct MainModule {
        float duration = 5;  // seconds of one emission cycle
        bool loop = true;
        float startDelay = 0;
        float startLifetime = 5;  // randomised down to `startLifetimeMin` when that is below it
        float startLifetimeMin = -1;
        float startSpeed = 5;
        float startSpeedMin = -1;
        float startSize = 1;
        float startSizeMin = -1;
        Color startColor{1, 1, 1, 1};
        float gravityModifier = 0;
        int maxParticles = 1000;
        bool playOnAwake = true;  // plays whenever the object is enabled
        bool useUnscaledTime = false;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        ParticleShape shape = ParticleShape::Cone;  // cones open along local +Y
        float radius = 0.5f;
        float angle = 25;  // cone half-angle, degrees
    };
    struct OverLifetime {
        Color endColor{1, 1, 1, 0};  // colour multiplier reached at death
        float endSize = 1;           // size multiplier reached at death
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    OverLifetime overLifetime;
    MaterialPtr material;
    std::uint64_t randomSeed = 0;  // 0: a seed of its own per effect

    // With `withChildren`, effects on active descendants follow.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Clears, then plays from the start of the cycle.
    void Restart(bool withChildren = true);
    void Emit(int count);
    // Room for that many live particles (up to the hard limit), for an effect whose limit rises
    // while it plays.
    void Reserve(int count);

    bool isPlaying() const { return m_Playing; }
    bool isEmitting() const { return m_Playing && m_Emitting; }
    bool isStopped() const { return !m_Playing && m_Particles.empty(); }
    bool IsAlive() const { return m_Playing || !m_Particles.empty(); }
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    float time() const { return m_Time; }  // seconds into the current cycle
    const std::vector<Particle>& particles() const { return m_Particles; }

    // One simulation step; called by the RenderSystem.
    void Simulate(float dt);
    // Size and colour of a particle now, after the over-lifetime change.
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    // Where a particle is in the world.
    Vector3 WorldPosition(const Particle& p) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void ForEach(bool withChildren, F&& f);
    int Limit() const;
    // Room for the effect's particles, made before it emits rather than a few at a time.
    void MakeRoom();
    void EmitOne();
    float Draw(float maxValue, float minValue);
    void EmitBursts(float from, float to, bool includeFrom);

    std::vector<Particle> m_Particles;
    Random m_Random;
    bool m_Seeded = false;
    bool m_Playing = false;
    bool m_Emitting = false;
    float m_Time = 0;
    float m_DelayLeft = 0;
    float m_EmitDebt = 0;  // fractional particles carried to the next step
    mutable bool m_WarnedLimit = false;
};

}  // namespace platform
