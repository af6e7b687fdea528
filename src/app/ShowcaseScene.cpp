#include "app/ShowcaseScene.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "character/Character.h"
#include "character/SprinkleDonutManager.h"
#include "character/ThemeData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/assets/Assets.h"
#include "platform/content/Content.h"
#include "platform/render/RenderSettings.h"

namespace crumblewick {

namespace {

// Enough sprinkles on the coat to read as "sprinkled" from the run camera.
constexpr int kShowcaseSprinkles = 60;

// Fog reaches from just past the near props to the end of a stretch of track, so the far track
// melts into the horizon instead of ending at a line. Ambient light is warm and high: the
// kitchen is a sunny one.
constexpr float kFogStart = 26;
constexpr float kFogEnd = 140;
constexpr platform::Color kAmbient{0.18f, 0.17f, 0.16f, 1};

void DressCharacters(const std::vector<platform::GameObject*>& roots) {
    std::vector<game::Character*> characters;
    for (platform::GameObject* root : roots) {
        if (!root) continue;
        root->GetComponentsInChildren(characters, true);
        for (game::Character* character : characters) {
            character->SetupAccesory(0);
            if (game::SprinkleDonutManager* coat = character->sprinklesPSmanager.get())
                if (coat->usingIcing) coat->UpdateCount(kShowcaseSprinkles);
        }
        characters.clear();
    }
}

void ApplyThemeLook(platform::Scene& scene) {
    platform::RenderSettings& settings = platform::RenderSettings::Of(scene);
    settings.fogMode = platform::FogMode::Linear;
    settings.fogStartDistance = kFogStart;
    settings.fogEndDistance = kFogEnd;
    settings.ambientLight = kAmbient;
    platform::AsyncOperation op = platform::AssetCatalogue::For(scene).LoadAssetAsync(kSceneLookTheme);
    op.Completed([&scene](const platform::AsyncOperation& done) {
        const game::ThemeData* theme = done.Result<game::ThemeData>();
        if (!theme) {
            platform::Log::Warning(platform::Log::Format("Unable to load theme {0}.", done.key()));
            return;
        }
        platform::RenderSettings& s = platform::RenderSettings::Of(scene);
        s.fog = true;
        s.fogColor = theme->fogColor;
    });
}

}  // namespace

bool LoadSceneByName(platform::Scene& scene, std::string_view name, std::string& error) {
    platform::AssetCatalogue& catalogue = platform::AssetCatalogue::For(scene);
    const auto path = platform::Content::ScenePath(catalogue.index().root(), name, &error);
    if (!path) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        error = "no scene file scenes/" + std::string(name) + ".json";
        return false;
    }

    platform::AssetCatalogue::SceneBuild build;
    std::vector<platform::ContentError> errors;
    if (!catalogue.BuildScene(*path, build, errors)) {
        error = errors.empty() ? "the scene has errors" : errors.front().ToString();
        if (errors.size() > 1) error += " (and " + std::to_string(errors.size() - 1) + " more)";
        return false;
    }

    // Woken in file order, each root as its content asks; a root's Awake may already have
    // destroyed a later one (a second copy of a singleton).
    std::vector<platform::Ref<platform::GameObject>> roots(build.roots.begin(), build.roots.end());
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (platform::GameObject* root = roots[i].get(); root && !root->destroyPending()) root->SetActive(build.active[i]);

    std::vector<platform::GameObject*> live;
    for (const auto& ref : roots)
        if (platform::GameObject* root = ref.get()) live.push_back(root);
    DressCharacters(live);
    ApplyThemeLook(scene);
    platform::Log::Info(platform::Log::Format("Opened the scene {0}.", name));
    return true;
}

}  // namespace crumblewick
