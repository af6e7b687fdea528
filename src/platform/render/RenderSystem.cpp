/*
 * Keeps a scene's renderers and particle systems in rosters and turns them into one RenderFrame
 * per Render call. Render first advances the effects, then Record fills the frame, then the active
 * backend draws it; that order makes the picture show this frame's particles. A roster pairs a
 * list of items with a lookup table by handle index, and Add, Remove and Compact must keep the two
 * in step. The frame is reused from call to call, so pointers into it last until the next Record.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Shader.h"

namespace platform {
namespace {
constexpr std::uint32_t kCurveX = Shader::PropertyToID("_CurveStrengthX");
constexpr std::uint32_t kCurveY = Shader::PropertyToID("_CurveStrengthY");
constexpr std::uint32_t kBlinking = Shader::PropertyToID("_BlinkingValue");

// One lasting object, so callers can hold the reference; what they write stays in it but reaches
// no frame.
RenderSettings& Fallback() {
    static RenderSettings settings;
    return settings;
}
}  // namespace

// For adds a RenderSystem to a scene that has none, so even reading the settings may create one.
RenderSettings& RenderSettings::Of(Scene& scene) { return RenderSystem::For(scene).settings; }

RenderSettings& RenderSettings::Current() {
    if (Scene* scene = Scene::current()) return Of(*scene);
    Log::Error("RenderSettings used with no scene; the change goes nowhere.");
    return Fallback();
}

const DrawItem* RenderFrame::Find(const MeshRenderer* renderer) const {
    for (const DrawItem& d : draws)
        if (d.renderer.get() == renderer) return &d;
    return nullptr;
}

std::size_t RenderFrame::CountOf(const MeshRenderer* renderer) const {
    return static_cast<std::size_t>(
        std::count_if(draws.begin(), draws.end(), [renderer](const DrawItem& d) { return d.renderer.get() == renderer; }));
}

const ParticleBatch* RenderFrame::Find(const ParticleSystem* system) const {
    for (const ParticleBatch& b : particles)
        if (b.system.get() == system) return &b;
    return nullptr;
}

const CameraView* RenderFrame::mainCamera() const {
    for (const CameraView& c : cameras)
        if (c.isMain) return &c;
    // With no main camera recorded, the lowest depth stands in, since Record sorts the list by
    // depth. Null when there are no cameras.
    return cameras.empty() ? nullptr : &cameras.front();
}

void RenderFrame::Clear() {
    // Empties the lists but keeps their capacity; the size, settings and shader values stay as
    // they were.
    cameras.clear();
    draws.clear();
    particles.clear();
    particleVertices.clear();
}

RenderSystem& RenderSystem::For(Scene& scene) {
    if (auto* s = scene.GetSystem<RenderSystem>()) return *s;
    return *scene.AddSystem(std::make_unique<RenderSystem>());
}

// By handle: a live item's handle is its own, and comparing handles resolves nothing. A slot's
// entry may be left over from a member freed without leaving; the handle check sees through it.
template <class T>
std::size_t RenderSystem::Roster<T>::Find(ObjectHandle h) const {
    // `place` holds the position plus one, so 0 can mean absent: an item at position 4 is stored
    // as 5. The result items.size() means not found.
    if (h.index >= place.size() || place[h.index] == 0) return items.size();
    const std::size_t at = place[h.index] - 1;
    // The position can lie past the end, because Compact shortens the list without clearing the
    // entries of freed members.
    return at < items.size() && items[at].handle() == h ? at : items.size();
}

template <class T>
void RenderSystem::Roster<T>::Add(T* item) {
    if (!item) return;
    const ObjectHandle h = static_cast<const Object*>(item)->handle();
    // Joining twice leaves one entry, so nothing is drawn or simulated twice.
    if (Find(h) != items.size()) return;
    // Holes are closed each Render; without one (headless, no world) joins close them instead.
    if (holes > 64 && holes * 2 > items.size()) Compact();
    // Growing to at least double keeps resizes rare as handle indices climb, and new slots start
    // at 0, which reads as absent.
    if (h.index >= place.size()) place.resize(std::max<std::size_t>(h.index + 1, place.size() * 2), 0);
    items.emplace_back(item);
    place[h.index] = static_cast<std::uint32_t>(items.size());
}

template <class T>
void RenderSystem::Roster<T>::Remove(T* item) {
    if (!item) return;
    const ObjectHandle h = static_cast<const Object*>(item)->handle();
    const std::size_t at = Find(h);
    if (at == items.size()) return;
    // Leaves a hole instead of erasing: erasing would shift the later items and make their `place`
    // entries wrong.
    items[at].reset();
    place[h.index] = 0;
    ++holes;
}

template <class T>
void RenderSystem::Roster<T>::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;  // a hole, or freed without leaving
        // Survivors slide down in their old order, and `place` follows: in A, hole, C, item C
        // moves to position 1 and is stored as 2. Items that stay put need no copy.
        if (out != i) {
            items[out] = items[i];
            place[items[out].handle().index] = static_cast<std::uint32_t>(out + 1);
        }
        ++out;
    }
    items.resize(out);
    holes = 0;
}

void RenderSystem::Add(MeshRenderer* renderer) { m_Renderers.Add(renderer); }
void RenderSystem::Remove(MeshRenderer* renderer) { m_Renderers.Remove(renderer); }
void RenderSystem::Add(ParticleSystem* system) { m_Particles.Add(system); }
void RenderSystem::Remove(ParticleSystem* system) { m_Particles.Remove(system); }

void RenderSystem::Render(Scene& scene) {
    m_Particles.Compact();
    // Iterates over a copy, so a roster that changes during a step cannot invalidate the loop;
    // hence the null check too. The scratch list keeps its capacity between frames.
    m_ParticleScratch.assign(m_Particles.items.begin(), m_Particles.items.end());
    for (const auto& ref : m_ParticleScratch) {
        ParticleSystem* ps = ref.get();
        if (!ps || !ps->isActiveAndEnabled()) continue;
        // Effects advance whatever the backend is, so they end on time even when no particles are
        // recorded.
        ps->Simulate(ps->main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    RenderBackend& backend = RenderBackend::Active();
    // `recordHeadless` forces the draw list to be recorded even for a backend that does not draw
    // the world.
    Record(scene, recordHeadless || backend.drawsWorld());
    backend.DrawFrame(m_Frame);
}

void RenderSystem::Record(Scene& scene, bool withWorld) {
    RenderFrame& f = m_Frame;
    // The draw list is kept from the last frame and brought up to date in place: most renderers
    // draw the same mesh and materials as before, and their entries then change no ownership.
    f.cameras.clear();
    f.particles.clear();
    f.particleVertices.clear();
    // Otherwise the draw list of an earlier frame would remain and be handed on as if it were
    // current.
    if (!withWorld) f.draws.clear();
    f.frameCount = Time::frameCount();
    f.width = Input::screenWidth();
    f.height = Input::screenHeight();
    f.settings = settings;
    f.curveStrengthX = Shader::GetGlobalFloat(kCurveX);
    f.curveStrengthY = Shader::GetGlobalFloat(kCurveY);
    f.blinkingValue = Shader::GetGlobalFloat(kBlinking);

    const Camera* mainCamera = Camera::main();
    for (int i = 0, n = Camera::allCamerasCount(); i < n; ++i) {
        Camera* c = Camera::GetCamera(i);
        // Cameras of other scenes (an additive shop scene) are that scene's to record.
        if (!c || !c->isActiveAndEnabled() || &c->gameObject().scene() != &scene) continue;
        CameraView v;
        v.camera = c;
        // Camera values are copied, so later changes to the camera do not alter the recorded
        // frame.
        v.worldToCamera = c->worldToCameraMatrix();
        v.projection = c->projectionMatrix();
        v.position = c->transform().position();
        v.backgroundColor = c->backgroundColor;
        v.clearFlags = c->clearFlags;
        v.cullingMask = c->cullingMask;
        v.depth = c->depth;
        v.isMain = c == mainCamera;
        f.cameras.push_back(v);
    }
    // Insertion sort: a handful of cameras, stable, and unlike stable_sort it never allocates.
    for (std::size_t i = 1; i < f.cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && f.cameras[j].depth < f.cameras[j - 1].depth; --j)
            std::swap(f.cameras[j], f.cameras[j - 1]);

    if (!withWorld) return;
    // Leavers' holes close here, keeping the draw order.
    m_Renderers.Compact();
    // Freed members are gone after this, which is why the loops below use their pointers without a
    // null check. Nothing that destroys objects may come in between.
    m_Particles.Compact();
    std::size_t count = 0;
    for (const auto& ref : m_Renderers.items) {
        MeshRenderer* r = ref.get();
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        // Entries are reused by position, not by renderer: when one renderer hides, those after it
        // move up an entry and are rewritten. The list grows when more are visible than before.
        if (count == f.draws.size()) f.draws.emplace_back();
        DrawItem& d = f.draws[count++];
        if (d.renderer.handle() != ref.handle()) d.renderer = r;
        // Comparing first avoids touching the shared reference counts when nothing changed.
        if (d.mesh != r->mesh) d.mesh = r->mesh;
        int materials = 0;
        for (const MaterialPtr& m : r->sharedMaterials) {
            // Empty materials take no slot: A, null, B fills slots 0 and 1. Once four slots are
            // full, further materials are not drawn.
            if (!m) continue;
            if (materials == DrawItem::kMaxMaterials) break;
            MaterialPtr& slot = d.materials[static_cast<std::size_t>(materials++)];
            if (slot != m) slot = m;
        }
        // Releases what this entry held beyond the new count, so the frame does not keep unused
        // materials alive: going from 3 to 1 clears slots 1 and 2.
        for (int k = materials; k < d.materialCount; ++k) d.materials[static_cast<std::size_t>(k)].reset();
        d.materialCount = materials;
        d.localToWorld = r->transform().worldMatrix();
        d.layer = r->layer();
    }
    // Cuts off entries left from a frame with more visible renderers, releasing their meshes and
    // materials.
    f.draws.resize(count);

    for (const auto& ref : m_Particles.items) {
        ParticleSystem* ps = ref.get();
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
        ParticleBatch b;
        b.system = ps;
        b.material = ps->material;
        b.layer = ps->gameObject().layer;
        // A batch stores a range of indices, which stays right when the shared vertex list
        // reallocates: after a first effect of 30 particles, the second starts at 30.
        b.first = f.particleVertices.size();
        for (const Particle& p : ps->particles())
            f.particleVertices.push_back({ps->WorldPosition(p), ps->CurrentSize(p), ps->CurrentColor(p)});
        b.count = f.particleVertices.size() - b.first;
        f.particles.push_back(std::move(b));
    }
}

}  // namespace platform
