#pragma once
// Opening one scene file by name (`crumblewick --scene showcase`): content/scenes/<name>.json is
// built at once into the world, in place of the game scene.
#include <string>
#include <string_view>

namespace platform {
class Scene;
}

namespace crumblewick {

// Builds the scene's root objects and wakes them. A character model in the scene wears the
// selected icing (the first one when there is no profile) with a coat of sprinkles; the scene's
// look (fog, ambient light, sky) comes from its file's render settings. False,
// with the reason in `error` (file and field for content errors), when the name is unsafe, the
// file is missing or the scene has errors; the world is then left as it was.
bool LoadSceneByName(platform::Scene& scene, std::string_view name, std::string& error);

}  // namespace crumblewick
