/*
 * Start draws one index into possibleMaterials and sets that material on the renderer.
 */
#include "obstacles/RandomMaterial.h"

#include "platform/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "track/TrackManager.h"

namespace game {

void RandomMaterial::Start() {
    if (!mr) mr = GetComponent<platform::MeshRenderer>();
    platform::MeshRenderer* renderer = mr.get();
    // The empty check also keeps the draw's upper bound from becoming -1.
    if (!renderer || possibleMaterials.empty()) return;
    const int pick = TrackManager::RunRandom().Range(0, static_cast<int>(possibleMaterials.size()) - 1);
    const platform::MaterialPtr& material = possibleMaterials[static_cast<std::size_t>(pick)];
    // A null entry leaves the renderer's material as it was.
    if (material) renderer->SetSharedMaterial(material);
}

}  // namespace game
