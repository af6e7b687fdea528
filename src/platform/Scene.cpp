#include "platform/Scene.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Time.h"

namespace platform {
namespace {
Scene* s_Current = nullptr;

void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* child : o->transform().children()) CollectSubtree(&child->gameObject(), out);
}
}  // namespace

Scene::Scene() {
    s_Current = this;
    m_Objects.reserve(256);
    m_Components.reserve(512);
    m_Updaters.reserve(512);
    m_LateUpdaters.reserve(512);
    // A passed segment goes with all its props and sprinkles at once: room for that from the
    // start, so the frame that releases them does not grow the queues (they swap with the scratch).
    m_DestroyQueue.reserve(256);
    m_DestroyScratch.reserve(256);
    m_ComponentDestroyQueue.reserve(64);
    m_ComponentDestroyScratch.reserve(64);
}

Scene::~Scene() {
    // Nothing updates any more; emptied first so tearing down does not search them.
    m_Updaters.clear();
    m_LateUpdaters.clear();
    std::vector<GameObject*> roots;
    for (const auto& o : m_Objects)
        if (!o->transform().parent()) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    m_Objects.clear();
    m_Systems.clear();
    if (s_Current == this) s_Current = nullptr;
}

Scene* Scene::current() { return s_Current; }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = object.get();
    raw->m_SceneIndex = m_Objects.size();
    m_Objects.push_back(std::move(object));
    ++m_CreatedCount;
    if (parent) {
        raw->m_Transform.m_Parent = parent;
        parent->m_Children.push_back(&raw->m_Transform);
        raw->m_WasActiveInHierarchy = raw->activeInHierarchy();
    }
    return raw;
}

void Scene::InsertSystem(SystemOrder order, std::unique_ptr<SceneSystem> system) {
    const auto after = std::upper_bound(m_Systems.begin(), m_Systems.end(), order,
                                        [](SystemOrder o, const SystemEntry& entry) { return o < entry.order; });
    m_Systems.insert(after, SystemEntry{order, std::move(system)});
}

template <class F>
void Scene::ForEachSystem(F&& hook) {
    // A hook may add a system. One whose place is ahead runs in this same pass; one placed behind
    // pushes the running system along, and we follow it rather than run it twice.
    for (std::size_t i = 0; i < m_Systems.size(); ++i) {
        SceneSystem* const running = m_Systems[i].system.get();
        hook(*running);
        while (m_Systems[i].system.get() != running) ++i;
    }
}

void Scene::Register(Component* component) {
    component->m_CreationOrder = m_NextCreationOrder++;
    component->m_ComponentsIndex = m_Components.size();
    component->m_UpdatersIndex = m_Updaters.size();
    component->m_LateUpdatersIndex = m_LateUpdaters.size();
    m_Components.push_back(component);
    m_Updaters.push_back(component);
    m_LateUpdaters.push_back(component);
    component->m_InUpdaters = true;
    component->m_InLateUpdaters = true;
}

void Scene::Insert(std::vector<Component*>& list, UpdateWalk& walk, Component* component,
                   std::size_t Component::*index) {
    // Behind the last component created before it: the list stays in creation order.
    std::size_t at = list.size();
    while (at > 0 && (!list[at - 1] || list[at - 1]->m_CreationOrder > component->m_CreationOrder)) --at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), component);
    // Those behind it have moved along one place; their indices are wrong until the end of the
    // frame's compaction (the caller marks it due), and a search stands in for them till then.
    component->*index = at;
    if (!walk.running) return;
    if (component->m_CreationOrder < walk.creationLimit) ++walk.end;
    if (at <= walk.cursor) ++walk.cursor;
}

void Scene::Rejoin(Component* component) {
    if (component->m_Destroying) return;
    if (!component->m_InUpdaters && !component->m_NoUpdate) {
        component->m_InUpdaters = true;
        Insert(m_Updaters, m_UpdateWalk, component, &Component::m_UpdatersIndex);
        m_UpdatersDirty = true;
    }
    if (!component->m_InLateUpdaters && !component->m_NoLateUpdate) {
        component->m_InLateUpdaters = true;
        Insert(m_LateUpdaters, m_LateUpdateWalk, component, &Component::m_LateUpdatersIndex);
        m_UpdatersDirty = true;
    }
}

namespace {

// Each component knows its place in each list, so a passed segment's many props leave in
// constant time each. The search covers the few that a rejoin moved along this frame, and a
// list emptied under them at teardown.
void Forget(std::vector<Component*>& list, const Component* c, std::size_t Component::*index) {
    const std::size_t i = c->*index;
    if (i < list.size() && list[i] == c) {
        list[i] = nullptr;
        return;
    }
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) *it = nullptr;
}

// A component that already left an update list (disabled, or no hook of its own) is not searched for.
void Forget(std::vector<Component*>& list, Component* c, bool Component::*inList, std::size_t Component::*index) {
    if (!(c->*inList)) return;
    c->*inList = false;
    Forget(list, c, index);
}

// Closes the holes, keeping the order and every survivor's idea of its place.
void Compact(std::vector<Component*>& list, std::size_t Component::*index) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        c->*index = out;
        list[out++] = c;
    }
    list.resize(out);
}

}  // namespace

void Scene::QueueStart(Component* component) {
    component->m_StartQueued = true;
    m_PendingStart.emplace_back(component);
}

void Scene::RunPendingStarts() {
    // Starts may enable more components; keep going until none is waiting (bounded).
    for (int round = 0; round < 16 && !m_PendingStart.empty(); ++round) {
        m_PendingScratch.swap(m_PendingStart);
        for (const auto& ref : m_PendingScratch) {
            Component* c = ref.get();
            if (!c) continue;
            c->m_StartQueued = false;
            if (c->m_Live && !c->m_Started) {
                c->m_Started = true;
                c->Start();
            }
        }
        m_PendingScratch.clear();
    }
}

void Scene::Walk(std::vector<Component*>& list, UpdateWalk& walk, bool Component::*inList, bool Component::*struckOff,
                 void (Component::*hook)()) {
    walk = UpdateWalk{0, list.size(), m_NextCreationOrder, true};
    for (; walk.cursor < walk.end; ++walk.cursor) {
        Component* c = list[walk.cursor];
        if (!c) continue;
        // A disabled one leaves until it is enabled again (Rejoin); one never started waits.
        if (!c->m_Live) {
            list[walk.cursor] = nullptr;
            c->*inList = false;
            m_UpdatersDirty = true;
            continue;
        }
        if (!c->m_Started) continue;
        (c->*hook)();
        // The component may have gone meanwhile (destroyed at once), which clears its entry;
        // entries may also have moved along under a rejoining one, which moves the cursor too.
        if (list[walk.cursor] == c && c->*struckOff) {
            list[walk.cursor] = nullptr;
            c->*inList = false;
            m_UpdatersDirty = true;
        }
    }
    walk.running = false;
}

void Scene::Tick(float unscaledDt) {
    s_Current = this;
    Time::BeginFrame(unscaledDt);
    Input::Poll();

    const float fixedDt = Time::fixedDeltaTime();
    m_FixedAccumulator += Time::deltaTime();
    int steps = 0;
    while (m_FixedAccumulator >= fixedDt && steps < kMaxFixedStepsPerFrame) {
        ForEachSystem([&](SceneSystem& system) { system.FixedStep(*this, fixedDt); });
        m_FixedAccumulator -= fixedDt;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) m_FixedAccumulator = std::min(m_FixedAccumulator, fixedDt);

    RunPendingStarts();
    Walk(m_Updaters, m_UpdateWalk, &Component::m_InUpdaters, &Component::m_NoUpdate, &Component::Update);

    Routines::ResumeReady();
    ForEachSystem([&](SceneSystem& system) { system.AfterRoutines(*this); });

    Walk(m_LateUpdaters, m_LateUpdateWalk, &Component::m_InLateUpdaters, &Component::m_NoLateUpdate,
         &Component::LateUpdate);

    ForEachSystem([&](SceneSystem& system) { system.Render(*this); });
    Routines::ResumeEndOfFrame();
    FlushDestroyed();
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->m_DestroyPending) return;
    object->m_DestroyPending = true;
    m_DestroyQueue.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->m_Destroying) return;
    m_ComponentDestroyQueue.emplace_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(object);
}

void Scene::FlushDestroyed() {
    // Destruction hooks may destroy more; bounded so a hook that respawns forever cannot hang us.
    // The lists are swapped with kept ones rather than fresh ones, so the queues keep their room
    // from frame to frame; a flush from inside a hook uses lists of its own.
    const bool nested = m_Flushing;
    m_Flushing = true;
    std::vector<Ref<GameObject>> ownObjects;
    std::vector<Ref<Component>> ownComponents;
    std::vector<Ref<GameObject>>& objects = nested ? ownObjects : m_DestroyScratch;
    std::vector<Ref<Component>>& components = nested ? ownComponents : m_ComponentDestroyScratch;
    for (int round = 0; round < 16 && (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()); ++round) {
        objects.swap(m_DestroyQueue);
        for (const auto& ref : objects)
            if (GameObject* o = ref.get()) DestroyNow(o);
        objects.clear();
        components.swap(m_ComponentDestroyQueue);
        for (const auto& ref : components)
            if (Component* c = ref.get()) DestroyComponentNow(c);
        components.clear();
    }
    m_Flushing = nested;
    if (m_ComponentsDirty) {
        Compact(m_Components, &Component::m_ComponentsIndex);
        m_ComponentsDirty = false;
    }
    if (m_UpdatersDirty) {
        Compact(m_Updaters, &Component::m_UpdatersIndex);
        Compact(m_LateUpdaters, &Component::m_LateUpdatersIndex);
        m_UpdatersDirty = false;
    }
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->m_Destroying) return;
    c->m_Destroying = true;
    if (c->m_Live) {
        c->m_Live = false;
        c->OnDisable();
    }
    if (c->m_Awoken) c->OnDestroy();
    Routines::StopAllOwnedBy(c);
    Forget(m_Components, c, &Component::m_ComponentsIndex);
    Forget(m_Updaters, c, &Component::m_InUpdaters, &Component::m_UpdatersIndex);
    Forget(m_LateUpdaters, c, &Component::m_InLateUpdaters, &Component::m_LateUpdatersIndex);
    m_ComponentsDirty = true;
    m_UpdatersDirty = true;
    GameObject* owner = c->m_GameObject;
    auto& owned = owner->m_Components;
    owned.erase(std::remove_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; }), owned.end());
    owner->RefreshKindMask();
}

void Scene::DestroyNow(GameObject* root) {
    // A hook below may destroy another object at once: each nesting level has its own list,
    // kept between calls so destroying allocates nothing once warm.
    if (m_SubtreeScratch.size() <= m_DestroyDepth) m_SubtreeScratch.emplace_back();
    std::vector<GameObject*>& subtree = m_SubtreeScratch[m_DestroyDepth];
    struct Nesting {
        std::size_t& depth;
        explicit Nesting(std::size_t& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(m_DestroyDepth);
    subtree.clear();
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        o->m_DestroyPending = true;
        for (std::size_t i = 0; i < o->m_Components.size(); ++i) {
            Component* c = o->m_Components[i].get();
            if (c->m_Destroying) continue;
            c->m_Destroying = true;
            if (c->m_Live) {
                c->m_Live = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->m_Components.size(); ++i) {
            Component* c = o->m_Components[i].get();
            if (c->m_Awoken) c->OnDestroy();
            Routines::StopAllOwnedBy(c);
        }
    }
    for (GameObject* o : subtree) ForEachSystem([o](SceneSystem& system) { system.OnObjectDestroyed(*o); });

    if (Transform* parent = root->m_Transform.m_Parent) {
        parent->DetachChild(&root->m_Transform);
        root->m_Transform.m_Parent = nullptr;
        root->m_Transform.MarkMoved();
    }
    for (GameObject* o : subtree) {
        for (const auto& c : o->m_Components) {
            Forget(m_Components, c.get(), &Component::m_ComponentsIndex);
            Forget(m_Updaters, c.get(), &Component::m_InUpdaters, &Component::m_UpdatersIndex);
            Forget(m_LateUpdaters, c.get(), &Component::m_InLateUpdaters, &Component::m_LateUpdatersIndex);
        }
        m_ComponentsDirty = true;
        m_UpdatersDirty = true;
    }
    // Children before parents; swap-remove keeps the object table dense.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        const std::size_t index = o->m_SceneIndex;
        if (index >= m_Objects.size() || m_Objects[index].get() != o) continue;
        if (index != m_Objects.size() - 1) {
            std::swap(m_Objects[index], m_Objects.back());
            m_Objects[index]->m_SceneIndex = index;
        }
        m_Objects.pop_back();
    }
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : m_Objects)
        if (o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : m_Objects)
        if (o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

template <class F>
void Scene::ForEachLive(F&& f) {
    for (std::size_t i = 0, n = m_Components.size(); i < n; ++i) {
        Component* c = m_Components[i];
        if (c && c->m_Live) f(*c);
    }
}

void Scene::SendApplicationPause(bool paused) { ForEachLive([&](Component& c) { c.OnApplicationPause(paused); }); }
void Scene::SendApplicationFocus(bool focused) { ForEachLive([&](Component& c) { c.OnApplicationFocus(focused); }); }
void Scene::SendApplicationQuit() { ForEachLive([](Component& c) { c.OnApplicationQuit(); }); }

}  // namespace platform
