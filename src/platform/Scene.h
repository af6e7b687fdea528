#pragma once
// The world: owns every game object (in a slot table, referenced by handles), runs the frame
// in a fixed order and hosts the engine systems (physics, assets, rendering).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace platform {

class Component;
class Scene;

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
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_Objects; }

    // One frame: time, input, fixed physics steps and triggers, Start then Update, routines,
    // asynchronous completions, LateUpdate, render, end-of-frame waits, deferred destruction.
    void Tick(float unscaledDt);

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        m_Systems.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : m_Systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Physics runs in fixed steps of Time::fixedDeltaTime(); at most this many per frame, so a
    // stall does not snowball.
    static constexpr int kMaxFixedStepsPerFrame = 8;

private:
    friend class GameObject;
    friend class Component;

    void Register(Component* component);
    void QueueStart(Component* component);
    void RunPendingStarts();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    template <class F>
    void ForEachLive(F&& f);

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<Component*> m_Components;  // creation order; null where destroyed until compacted
    std::vector<Ref<Component>> m_PendingStart;
    std::vector<Ref<GameObject>> m_DestroyQueue;
    std::vector<Ref<Component>> m_ComponentDestroyQueue;
    std::vector<std::unique_ptr<SceneSystem>> m_Systems;
    std::vector<Ref<Component>> m_PendingScratch;
    float m_FixedAccumulator = 0;
    bool m_ComponentsDirty = false;
};

}  // namespace platform
