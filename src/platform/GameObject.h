#pragma once
// A node of the scene: name, tag, physics layer, active flag, a transform and its components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Object.h"
#include "platform/Transform.h"

namespace platform {

class Component;
class Scene;

class GameObject final : public Object {
public:
    // Defined in the source file, where Component is a complete type, as destroying the unique_ptr
    // list requires.
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Scene& scene() const { return *m_Scene; }
    Transform& transform() { return m_Transform; }
    const Transform& transform() const { return m_Transform; }

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // The object keeps ownership and the returned pointer is borrowed. Activation is refreshed
    // before this returns, so hooks may run before the caller has the pointer.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // The dynamic_cast also matches classes derived from T. With several matches, the one added
    // first wins.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Appends to `out` without clearing it, which lets GetComponentsInChildren gather a whole
    // subtree in one list.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first through active children (all children with includeInactive).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole branch, since nothing below it can be
        // active.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : m_Transform.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents<T>(out);
        for (Transform* child : m_Transform.children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    // Starts at this object itself and ignores whether the objects are active.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &m_Transform; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }
    bool destroyPending() const { return m_DestroyPending; }
    // The union of the components' kind bits, so a per-frame pass can skip a node that has no
    // component of the kind it wants without looking at any of them.
    std::uint32_t kindMask() const { return m_KindMask; }

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component);
    // Re-evaluates the hooks of every component in this subtree after an activity change.
    void RefreshSubtree(bool stopRoutinesIfInactive);
    void OnParentChanged();
    void RefreshKindMask();

    Scene* m_Scene;
    Transform m_Transform;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::size_t m_SceneIndex = 0;
    std::uint32_t m_KindMask = 0;
    bool m_ActiveSelf = true;
    bool m_DestroyPending = false;
    // The activity seen by the last RefreshSubtree, which compares against it to detect a change.
    bool m_WasActiveInHierarchy = true;
};

}  // namespace platform
