/*
 * Keeps a node's effective activity and component kind mask in step with the tree. SetActive and
 * OnParentChanged both go through RefreshSubtree, which walks this node and its descendants.
 * Attach takes ownership of a new component and refreshes that one alone.
 */
#include "platform/GameObject.h"

#include "platform/Component.h"
#include "platform/Scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), m_Scene(&scene), m_Transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &m_Transform; t; t = t->parent())
        if (!t->gameObject().m_ActiveSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    RefreshSubtree(true);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_GameObject = this;
    m_Components.push_back(std::move(component));
    m_KindMask |= c->m_KindBits;
    m_Scene->Register(c);
    c->RefreshActivation();
}

void GameObject::RefreshSubtree(bool stopRoutinesIfInactive) {
    const bool active = activeInHierarchy();
    // Routines stop only on the change to inactive; a repeated refresh of an inactive node leaves
    // them alone.
    const bool changed = active != m_WasActiveInHierarchy;
    m_WasActiveInHierarchy = active;
    // Index loops: hooks may add components or children while we walk.
    for (std::size_t i = 0; i < m_Components.size(); ++i) {
        // A hook that adds a component may reallocate the vector, but the component itself stays
        // put.
        Component* c = m_Components[i].get();
        c->RefreshActivation();
        if (!active && changed && stopRoutinesIfInactive) Routines::StopAllOwnedBy(c);
    }
    for (std::size_t i = 0; i < m_Transform.childCount(); ++i)
        m_Transform.GetChild(i)->gameObject().RefreshSubtree(stopRoutinesIfInactive);
}

void GameObject::OnParentChanged() { RefreshSubtree(true); }

// Rebuilt from zero, since another component may still need a shared bit.
void GameObject::RefreshKindMask() {
    m_KindMask = 0;
    for (const auto& c : m_Components) m_KindMask |= c->m_KindBits;
}

}  // namespace platform
