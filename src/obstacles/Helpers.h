#pragma once
// Small tree utilities the screens share.
namespace platform {
class GameObject;
}

namespace game {

class Helpers {
public:
    // Moves every object at or under `root` that draws something (inactive ones too) to `layer`,
    // so a camera that sees only that layer shows the whole model.
    static void SetRendererLayerRecursive(platform::GameObject& root, int layer);
};

}  // namespace game
