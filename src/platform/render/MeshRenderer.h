#pragma once
// Draws a mesh with one or more materials at its object's placement, on its object's layer.
// Disabling the component (or its object) hides it.
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    // The first material covers the mesh; further ones are drawn over it as extra passes.
    std::vector<MaterialPtr> sharedMaterials;

    MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own copy of its first material, made on first use, so changing it
    // leaves every other renderer alone.
    Material* material();

    int layer() const;  // the object's layer

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPtr m_OwnCopy;
};

}  // namespace platform
