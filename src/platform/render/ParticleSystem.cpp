/*
 * Drives CPU particle effects from start to death. Play and Stop set m_Playing and m_Emitting, and
 * Simulate reads them: it first ages, moves and removes live particles, then walks the emission
 * cycle and adds new ones through Emit and EmitOne. m_Particles changes size and order as
 * particles die, so an index or reference into it does not outlast a step. Enabling a system joins
 * it to its scene's RenderSystem, which calls Simulate before it reads sizes, colours and
 * positions for drawing.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kGravity = 9.81f;
constexpr float kShortestCycle = 0.01f;  // a zero-length looping cycle would wrap forever

// Unsigned overflow wraps, and an odd step visits every 64-bit value before one repeats, so
// effects get different seeds. Which seed an effect gets depends on the order in which effects
// first emit.
std::uint64_t NextAutoSeed() {
    static std::uint64_t counter = 0x9E3779B97F4A7C15ull;
    counter += 0x9E3779B97F4A7C15ull;
    return counter;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

namespace {
// The systems of an active subtree, walked in place: hob flames restart their effects many times
// a second, and a list gathered for each call would allocate every time.
template <class F>
void ForEachBelow(GameObject& go, const ParticleSystem* skip, F& f) {
    // An inactive object ends the walk for everything below it. The loops run over live lists, so
    // `f` must not add or remove components or children.
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components())
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && ps != skip) f(*ps);
    for (Transform* child : go.transform().children()) ForEachBelow(child->gameObject(), skip, f);
}
}  // namespace

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    // The system itself comes first, even on an inactive object. The walk starts at that same
    // object, so it skips this system but still reaches others beside it.
    f(*this);
    if (withChildren) ForEachBelow(gameObject(), this, f);
}

void ParticleSystem::MakeRoom() {
    // A huge limit still grows on demand, past this.
    m_Particles.reserve(static_cast<std::size_t>(std::clamp(main.maxParticles, 0, kReserveOnPlay)));
}

void ParticleSystem::OnEnable() {
    RenderSystem::For(gameObject().scene()).Add(this);
    // Room for the effect is made as it arrives, on a frame that builds things anyway: a hob's
    // flame first lights some seconds later, in the middle of the run.
    MakeRoom();
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // GetSystem, unlike For, does not create a RenderSystem just to leave it.
    if (auto* system = gameObject().scene().GetSystem<RenderSystem>()) system->Remove(this);
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // A repeated Play on an emitting system changes nothing. A one-shot that has finished
        // emitting but still has particles starts a new cycle and keeps them.
        if (ps.m_Playing && ps.m_Emitting) return;
        ps.m_Playing = true;
        ps.m_Emitting = true;
        ps.m_Time = 0;
        ps.m_DelayLeft = std::max(0.0f, ps.main.startDelay);
        ps.m_EmitDebt = 0;
        // An effect fills up over its first second or so: its room is made now, as it starts,
        // not a few particles at a time in the frames after.
        ps.MakeRoom();
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& ps) {
        // Without the clear, Simulate goes on ageing the live particles: isPlaying turns false at
        // once, while IsAlive stays true until the last one dies.
        ps.m_Playing = false;
        ps.m_Emitting = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.m_Particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.m_Particles.clear(); });
}

void ParticleSystem::Restart(bool withChildren) {
    // Play ignores a system that is still emitting, so the stop must come first. The random
    // sequence runs on and is not seeded again.
    Stop(withChildren, ParticleSystemStopBehavior::StopEmittingAndClear);
    Play(withChildren);
}

int ParticleSystem::Limit() const {
    if (main.maxParticles > kMaxParticlesLimit && !m_WarnedLimit) {
        m_WarnedLimit = true;
        Log::Warning(Log::Format("Particle effect on {0} asks for {1} particles; held at {2}.", gameObject().name,
                                 main.maxParticles, kMaxParticlesLimit));
    }
    return std::clamp(main.maxParticles, 0, kMaxParticlesLimit);
}

float ParticleSystem::Draw(float maxValue, float minValue) {
    // A negative minimum means no range. With a maximum of 5, a minimum of -1 gives 5 and uses up
    // no random number; a minimum of 2 gives a value between 2 and 5.
    if (minValue < 0 || minValue >= maxValue) return maxValue;
    return m_Random.Range(minValue, maxValue);
}

void ParticleSystem::Emit(int count) {
    // Particles that do not fit are dropped, not postponed: with a limit of 1000 and 995 alive,
    // Emit(10) adds 5. Works on a stopped system too.
    const int room = Limit() - particleCount();
    for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

void ParticleSystem::Reserve(int count) {
    m_Particles.reserve(static_cast<std::size_t>(std::clamp(count, 0, kMaxParticlesLimit)));
}

void ParticleSystem::EmitOne() {
    // Seeding waits for the first particle, so `randomSeed` can be set until then; later changes
    // have no effect. For a fixed seed, the order of the draws below decides the look.
    if (!m_Seeded) {
        m_Random.Seed(randomSeed ? randomSeed : NextAutoSeed());
        m_Seeded = true;
    }
    Particle p;
    p.lifetime = std::max(1e-3f, Draw(main.startLifetime, main.startLifetimeMin));
    p.startSize = Draw(main.startSize, main.startSizeMin);
    p.startColor = main.startColor;
    const float speed = Draw(main.startSpeed, main.startSpeedMin);

    Vector3 direction{0, 1, 0};
    switch (shape.shape) {
        case ParticleShape::Point: break;
        case ParticleShape::Sphere: {
            Vector3 d{0, 1, 0};
            // Keeping just the points inside the unit ball makes all directions equally likely; a
            // cube's corners would otherwise get more. About half the tries hit, and after 16
            // misses the direction stays up.
            for (int tries = 0; tries < 16; ++tries) {
                const Vector3 c{m_Random.Range(-1.0f, 1.0f), m_Random.Range(-1.0f, 1.0f), m_Random.Range(-1.0f, 1.0f)};
                const float len2 = glm::dot(c, c);
                if (len2 > 1e-4f && len2 <= 1) {
                    d = c / std::sqrt(len2);
                    break;
                }
            }
            direction = d;
            // Volume grows with the cube of the radius, so the cube root spreads particles evenly:
            // a draw of 0.125 lands at half the radius, which encloses an eighth of the volume.
            p.position = d * (shape.radius * std::cbrt(m_Random.Value()));
            break;
        }
        case ParticleShape::Cone: {
            const float azimuth = m_Random.Range(0.0f, 2 * kPi);
            // The square root keeps directions from crowding around the axis: at 25 degrees, a
            // draw of 0.25 gives 12.5. The start point on the base disc is drawn separately below.
            const float spread = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) * std::sqrt(m_Random.Value());
            direction = {std::sin(spread) * std::cos(azimuth), std::cos(spread), std::sin(spread) * std::sin(azimuth)};
            const float r = shape.radius * std::sqrt(m_Random.Value());
            const float at = m_Random.Range(0.0f, 2 * kPi);
            p.position = {r * std::cos(at), 0, r * std::sin(at)};
            break;
        }
    }
    p.velocity = direction * speed;
    // World particles are converted once, at birth, and no longer follow the object. Local ones
    // are converted in WorldPosition each time they are read.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform().TransformPoint(p.position);
        p.velocity = transform().TransformDirection(p.velocity);
    }
    m_Particles.push_back(p);
}

void ParticleSystem::EmitBursts(float from, float to, bool includeFrom) {
    // The start is left out because the previous step covered it: with steps 0 to 0.5 and 0.5 to
    // 1, a burst at 0.5 fires once, in the first.
    for (const Burst& b : emission.bursts)
        if ((b.time > from || (includeFrom && b.time == from)) && b.time <= to) Emit(b.count);
}

void ParticleSystem::Simulate(float dt) {
    if (!std::isfinite(dt) || dt < 0) return;
    const int limit = Limit();
    if (particleCount() > limit) m_Particles.resize(static_cast<std::size_t>(limit));

    // Age and move what is alive; order does not matter for billboards, so removal swaps.
    Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
    // Gravity points down in the world, so for local particles it is turned into the object's
    // axes; a tilted effect still falls straight down.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local && main.gravityModifier != 0)
        gravity = transform().InverseTransformDirection(gravity);
    for (std::size_t i = 0; i < m_Particles.size();) {
        Particle& p = m_Particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, because the particle moved in here has not been aged yet.
            p = m_Particles.back();
            m_Particles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    if (m_Playing && m_Emitting) {
        float step = dt;
        if (m_DelayLeft > 0) {
            // The delay uses up just its share of the step: 0.1 s left of a 0.25 s step leaves
            // 0.15 s for emitting.
            const float used = std::min(m_DelayLeft, step);
            m_DelayLeft -= used;
            step -= used;
        }
        const float duration = std::max(main.duration, kShortestCycle);
        // A long frame over a short cycle wraps several times; a bound keeps a stall from spinning.
        for (int cycles = 0; step > 0 && m_Emitting && cycles < 64; ++cycles) {
            const float from = m_Time;
            const float to = std::min(from + step, duration);
            const float span = to - from;
            if (emission.enabled) {
                EmitBursts(from, to, from == 0);
                // At 10 per second and 0.016 s a frame, the debt grows by 0.16; the seventh frame
                // reaches 1.12, emits one particle and carries 0.12.
                m_EmitDebt += std::max(0.0f, emission.rateOverTime) * span;
                const float whole = std::floor(m_EmitDebt);
                m_EmitDebt -= whole;
                // Capped before the cast, since a huge rate could exceed what an int holds.
                Emit(static_cast<int>(std::min(whole, static_cast<float>(limit))));
            }
            step -= span;
            m_Time = to;
            if (m_Time >= duration) {
                // The rest of the step goes into the next cycle: at 0.9 of a 1 s cycle, a 0.3 s
                // step covers 0.9 to 1, then 0 to 0.2.
                if (main.loop) m_Time = 0;
                else m_Emitting = false;
            }
            // No progress is possible when the step is too small to change the time, or when
            // `duration` was shortened below it.
            if (span <= 0) break;
        }
    }
    // A one-shot effect is over once its cycle has ended and its last particle has died.
    if (m_Playing && !m_Emitting && m_Particles.empty()) m_Playing = false;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    const float t = std::clamp(p.normalizedAge(), 0.0f, 1.0f);
    // The multiplier runs from 1 at birth to `endSize` at death: size 2 with an `endSize` of 0.5
    // is 1.5 at half its life.
    return p.startSize * (1 + (overLifetime.endSize - 1) * t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    const float t = std::clamp(p.normalizedAge(), 0.0f, 1.0f);
    return Multiply(p.startColor, Lerp(Color{1, 1, 1, 1}, overLifetime.endColor, t));
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

}  // namespace platform
