#pragma once
// Gives a prop one of several looks (a tea towel's pattern, a tin's colour) so repeats differ.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/render/Material.h"

namespace platform {
class MeshRenderer;
}

namespace game {

class RandomMaterial : public platform::Component {
public:
    std::vector<platform::MaterialPtr> possibleMaterials;
    platform::Ref<platform::MeshRenderer> mr;

protected:
    void Start() override;
};

}  // namespace game
