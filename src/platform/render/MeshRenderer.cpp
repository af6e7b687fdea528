/*
 * Enabling the component lists it with its scene's RenderSystem and disabling takes it off again,
 * while the material methods decide whether its first slot is shared or private.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/RenderSystem.h"

namespace platform {

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials.front() = std::move(m);
}

// Clones again if the first slot was reassigned since the last call, because m_OwnCopy then no
// longer matches it; otherwise repeated calls return the same pointer.
Material* MeshRenderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials.front()) SetSharedMaterial(std::make_shared<Material>());
    // Already private when it is the copy made earlier.
    if (sharedMaterials.front() == m_OwnCopy && m_OwnCopy) return m_OwnCopy.get();
    m_OwnCopy = sharedMaterials.front()->Clone();
    sharedMaterials.front() = m_OwnCopy;
    return m_OwnCopy.get();
}

int MeshRenderer::layer() const { return gameObject().layer; }

void MeshRenderer::OnEnable() { RenderSystem::For(gameObject().scene()).Add(this); }

void MeshRenderer::OnDisable() {
    if (auto* system = gameObject().scene().GetSystem<RenderSystem>()) system->Remove(this);
}

}  // namespace platform
