#pragma once
// Base of every behaviour attached to a game object. The scene calls the hooks:
// Awake (object first active), OnEnable/OnDisable, Start (before the first Update),
// Update, LateUpdate, OnDestroy, trigger contact and the application callbacks.
#include <cstddef>
#include <cstdint>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return m_Live; }

    // Routines owned by this component; they stop when its object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }
    void StopAllRoutines() { Routines::StopAllOwnedBy(this); }

    template <class T>
    T* GetComponent() const;

    // Engine-internal roles (see ui/UIKind.h): systems that sort every component by kind each
    // frame test these bits instead of walking the type hierarchy.
    std::uint32_t kindBits() const { return m_KindBits; }

protected:
    // For the constructors of engine classes with a role; a subclass keeps its bases' bits.
    void AddKindBits(std::uint32_t bits) { m_KindBits |= bits; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A kind without an Update (or LateUpdate) of its own is struck off the scene's list for that
    // phase the first time it is called, so frames cost nothing for the many components that
    // never update. An override must not call these.
    virtual void Update() { m_NoUpdate = true; }
    virtual void LateUpdate() { m_NoLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Contact and application callbacks are public so engine systems can deliver them.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Scene;
    // Brings the hook state in line with the object's activity and the enabled flag.
    void RefreshActivation();

    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_NoUpdate = false;
    bool m_NoLateUpdate = false;
    bool m_Live = false;
    bool m_StartQueued = false;
    bool m_Destroying = false;
    // Whether the scene's Update / LateUpdate lists hold this component: one that is not live
    // leaves them until it is enabled again, and comes back in its creation place.
    bool m_InUpdaters = false;
    bool m_InLateUpdaters = false;
    std::uint64_t m_CreationOrder = 0;
    // Where this component sits in the scene's lists, so leaving them needs no search. Kept up
    // to date as the lists are compacted or a component rejoins in its creation place.
    std::size_t m_ComponentsIndex = 0;
    std::size_t m_UpdatersIndex = 0;
    std::size_t m_LateUpdatersIndex = 0;
    std::uint32_t m_KindBits = 0;
};

}  // namespace platform

#include "platform/GameObject.h"

template <class T>
T* platform::Component::GetComponent() const {
    return m_GameObject->GetComponent<T>();
}
