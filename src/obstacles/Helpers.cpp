/*
 * Walks the tree from the root down, changing the layer of objects that have a mesh renderer or a
 * particle system.
 */
#include "obstacles/Helpers.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace game {

void Helpers::SetRendererLayerRecursive(platform::GameObject& root, int layer) {
    const bool draws = root.GetComponent<platform::MeshRenderer>() || root.GetComponent<platform::ParticleSystem>();
    // An object that draws nothing keeps its layer, but its children are still visited.
    if (draws) root.layer = layer;
    for (platform::Transform* child : root.transform().children())
        SetRendererLayerRecursive(child->gameObject(), layer);
}

}  // namespace game
