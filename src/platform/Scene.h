#pragma once
// The world: owns its game objects, runs the frame in a fixed order and hosts the engine systems
// (physics, assets, rendering). Handles to its objects resolve through the process-wide object
// table (Object.h), so a handle needs no scene to be read.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace platform {

class Component;
class Scene;

class PhysicsWorld;
class AssetCatalogue;
class SceneManager;
class AdsSystem;
class UISystem;
class AnimationSystem;
class AudioSystem;
class RenderSystem;

// Where each kind of system runs within every phase of the frame, whatever touched it first; the
// destroyed-object hook follows the same order. Each kind uses few phases, so the order matters
// where two share one:
enum class SystemOrder : std::uint8_t {
    Physics,    // fixed steps and the trigger-enter callbacks
    Assets,     // after routines: asynchronous loads and instantiations complete first,
    Scenes,     //   then scene loads and unloads asked for last frame, which build on the catalogue,
    Ads,        //   then advert timers, so an advert that opens now covers the UI before it takes touches,
    UI,         //   then layout and touches, whose handlers run before animation steps,
    Animation,  //   then animators, which see what Update, routines and handlers set this frame
    Audio,      // render: sources' volumes and voices,
    Render,     //   then the frame is recorded, last, seeing everything else's state
};

// Every system kind names its place here; a kind without one does not compile.
template <class T>
struct SystemOrderOf {
    static_assert(sizeof(T) == 0, "give this scene system kind its place in SystemOrder");
};
template <> struct SystemOrderOf<PhysicsWorld> { static constexpr SystemOrder value = SystemOrder::Physics; };
template <> struct SystemOrderOf<AssetCatalogue> { static constexpr SystemOrder value = SystemOrder::Assets; };
template <> struct SystemOrderOf<SceneManager> { static constexpr SystemOrder value = SystemOrder::Scenes; };
template <> struct SystemOrderOf<AdsSystem> { static constexpr SystemOrder value = SystemOrder::Ads; };
template <> struct SystemOrderOf<UISystem> { static constexpr SystemOrder value = SystemOrder::UI; };
template <> struct SystemOrderOf<AnimationSystem> { static constexpr SystemOrder value = SystemOrder::Animation; };
template <> struct SystemOrderOf<AudioSystem> { static constexpr SystemOrder value = SystemOrder::Audio; };
template <> struct SystemOrderOf<RenderSystem> { static constexpr SystemOrder value = SystemOrder::Render; };

// An engine service that takes part in the frame. Each hook is one phase of Scene::Tick.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(Scene&, float /*fixedDt*/) {}
    virtual void AfterRoutines(Scene&) {}  // asynchronous operations complete here
    virtual void Render(Scene&) {}
    virtual void OnObjectDestroyed(GameObject&) {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene most recently created or ticked; components use it to create objects.
    static Scene* current();

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Destruction happens at the end of the frame; handles read as null from then on.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys at once. Not for use on an object whose hooks are running.
    void DestroyImmediate(GameObject* object);
    void FlushDestroyed();

    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::size_t objectCount() const { return m_Objects.size(); }
    // How many objects this scene has ever created (allocation budgets leave out frames that create).
    std::uint64_t createdCount() const { return m_CreatedCount; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_Objects; }

    // One frame: time, input, fixed physics steps and triggers, Start then Update, routines,
    // asynchronous completions, LateUpdate, render, end-of-frame waits, deferred destruction.
    void Tick(float unscaledDt);

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Takes its place by SystemOrderOf<T>; a second system of the same kind runs after the first.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        InsertSystem(SystemOrderOf<T>::value, std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& entry : m_Systems)
            if (auto* t = dynamic_cast<T*>(entry.system.get())) return t;
        return nullptr;
    }
    // The systems in the order their hooks run.
    std::size_t systemCount() const { return m_Systems.size(); }
    SceneSystem& systemAt(std::size_t i) const { return *m_Systems[i].system; }

    // Physics runs in fixed steps of Time::fixedDeltaTime(); at most this many per frame, so a
    // stall does not snowball.
    static constexpr int kMaxFixedStepsPerFrame = 8;

private:
    friend class GameObject;
    friend class Component;

    void Register(Component* component);
    // One walk over an update list; an enabled component that rejoins the list mid-walk moves
    // the cursor so the walk still visits exactly what it would have with the component never gone.
    struct UpdateWalk {
        std::size_t cursor = 0;
        std::size_t end = 0;
        std::uint64_t creationLimit = 0;  // components created after the walk began wait a frame
        bool running = false;
    };
    void Rejoin(Component* component);
    static void Insert(std::vector<Component*>& list, UpdateWalk& walk, Component* component,
                       std::size_t Component::*index);
    void Walk(std::vector<Component*>& list, UpdateWalk& walk, bool Component::*inList, bool Component::*struckOff,
              void (Component::*hook)());
    void QueueStart(Component* component);
    void RunPendingStarts();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    template <class F>
    void ForEachLive(F&& f);
    void InsertSystem(SystemOrder order, std::unique_ptr<SceneSystem> system);
    template <class F>
    void ForEachSystem(F&& hook);

    struct SystemEntry {
        SystemOrder order;
        std::unique_ptr<SceneSystem> system;
    };

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<Component*> m_Components;  // creation order; null where destroyed until compacted
    // The live components whose Update / LateUpdate is still called, in creation order; null
    // where destroyed, disabled or struck off until compacted. Inactive screens and pooled props
    // are many, and a frame should not touch them.
    std::vector<Component*> m_Updaters;
    std::vector<Component*> m_LateUpdaters;
    UpdateWalk m_UpdateWalk;
    UpdateWalk m_LateUpdateWalk;
    std::uint64_t m_NextCreationOrder = 0;
    std::vector<Ref<Component>> m_PendingStart;
    std::vector<Ref<GameObject>> m_DestroyQueue;
    std::vector<Ref<Component>> m_ComponentDestroyQueue;
    std::vector<SystemEntry> m_Systems;  // by order
    std::vector<Ref<Component>> m_PendingScratch;
    std::deque<std::vector<GameObject*>> m_SubtreeScratch;  // by DestroyNow nesting; a deque keeps them in place
    std::size_t m_DestroyDepth = 0;
    std::uint64_t m_CreatedCount = 0;
    std::vector<Ref<GameObject>> m_DestroyScratch;
    std::vector<Ref<Component>> m_ComponentDestroyScratch;
    bool m_Flushing = false;
    float m_FixedAccumulator = 0;
    bool m_ComponentsDirty = false;
    bool m_UpdatersDirty = false;
};

}  // namespace platform
