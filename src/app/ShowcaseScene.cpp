/*
 * Turns a scene name into live objects in the world. The name is resolved to a path under the
 * catalogue's root, the file is built into root objects, and the roots are then activated in
 * order. Dressing the characters comes last, on the roots still alive after that. Each failure
 * returns before the first root is activated, with the reason in the caller's string.
 */
#include "app/ShowcaseScene.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "character/Character.h"
#include "character/SprinkleDonutManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/content/Content.h"

namespace crumblewick {

namespace {

// Enough sprinkles on the coat to read as "sprinkled" from the run camera.
constexpr int kShowcaseSprinkles = 60;

// Null roots are skipped. SetupAccesory must come before the usingIcing test, since it passes the
// icing state to the coat through SetBehaviour.
void DressCharacters(const std::vector<platform::GameObject*>& roots) {
    std::vector<game::Character*> characters;
    for (platform::GameObject* root : roots) {
        if (!root) continue;
        root->GetComponentsInChildren(characters, true);
        for (game::Character* character : characters) {
            // The 0 counts only when there is no profile; otherwise the profile's own selection is
            // used.
            character->SetupAccesory(0);
            if (game::SprinkleDonutManager* coat = character->sprinklesPSmanager.get())
                if (coat->usingIcing) coat->UpdateCount(kShowcaseSprinkles);
        }
        characters.clear();
    }
}

}  // namespace

bool LoadSceneByName(platform::Scene& scene, std::string_view name, std::string& error) {
    platform::AssetCatalogue& catalogue = platform::AssetCatalogue::For(scene);
    const auto path = platform::Content::ScenePath(catalogue.index().root(), name, &error);
    if (!path) return false;
    // With an error code the file test reports failure as false instead of throwing, so an
    // unreadable path ends in the same message as a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        error = "no scene file scenes/" + std::string(name) + ".json";
        return false;
    }

    platform::AssetCatalogue::SceneBuild build;
    std::vector<platform::ContentError> errors;
    if (!catalogue.BuildScene(*path, build, errors)) {
        error = errors.empty() ? "the scene has errors" : errors.front().ToString();
        // Only the first error is spelled out: three errors give its text followed by "(and 2
        // more)".
        if (errors.size() > 1) error += " (and " + std::to_string(errors.size() - 1) + " more)";
        return false;
    }

    // Woken in file order, each root as its content asks; a root's Awake may already have
    // destroyed a later one (a second copy of a singleton).
    std::vector<platform::Ref<platform::GameObject>> roots(build.roots.begin(), build.roots.end());
    // The index pairs each root with its flag in build.active, so dead roots are skipped here
    // rather than removed from the list.
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (platform::GameObject* root = roots[i].get(); root && !root->destroyPending()) root->SetActive(build.active[i]);

    std::vector<platform::GameObject*> live;
    for (const auto& ref : roots)
        if (platform::GameObject* root = ref.get()) live.push_back(root);
    DressCharacters(live);
    platform::Log::Info(platform::Log::Format("Opened the scene {0}.", name));
    return true;
}

}  // namespace crumblewick
