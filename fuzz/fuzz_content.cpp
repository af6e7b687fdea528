// Feeds arbitrary text to the content readers, the way the catalogue hands them a file: as an
// object tree built from a template and then copied the way the game instantiates it, as a data
// asset, and as each of the registered asset formats (sound recipes, animation graphs, materials,
// meshes, clip lists, the mixer). No file is read: other assets a document names are simply unknown
// here, which is one more error path the builder must take in its stride.
//
// Beyond "never crash, never over-allocate" (the sanitizers watch that), every refusal must say
// why: a reader that fails without an error would leave a content check silent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/GameTypes.h"
#include "platform/GameObject.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/JsonRead.h"
#include "platform/content/Reflection.h"

namespace {

using namespace platform;

// The formats a file of the asset lists may name besides "template" and "data".
constexpr const char* kFormats[] = {"audioClip", "animatorController", "material", "mesh", "animationClips", "audioMixer"};

ContentServices NoOtherAssets() {
    ContentServices services;
    services.load = [](const std::string& key, std::vector<ContentError>& errors) -> LoadedAsset* {
        errors.push_back({"", "", "unknown asset key \"" + key + "\""});
        return nullptr;
    };
    services.instantiate = [](const std::string& key, Transform*, bool&, std::vector<ContentError>& errors) -> GameObject* {
        errors.push_back({"", "", "unknown asset key \"" + key + "\""});
        return nullptr;
    };
    services.exists = [](const std::string&) { return false; };
    return services;
}

// One scene for every input: a new one would set up a physics world each time, which costs more
// than the reading under test.
Scene& SharedScene() {
    // Never destroyed: it would go after the type tables its objects need.
    static Scene& scene = *new Scene;
    return scene;
}

void BuildTemplateAndCopy(const Json& doc) {
    Scene& scene = SharedScene();
    std::vector<ContentError> errors;
    std::vector<std::string> held;
    ContentBuilder builder(scene, "fuzz.json", NoOtherAssets(), errors, held);
    bool active = true;
    GameObject* root = builder.BuildTemplate(doc, nullptr, "Fuzz", active);
    if (!builder.ok()) {
        if (errors.empty()) __builtin_trap();
        if (root) scene.DestroyImmediate(root);
        return;
    }
    if (!root) __builtin_trap();
    // A copy stays inactive: waking the game's components would start the game itself.
    GameObject* copy = Instantiate(*root, nullptr, false);
    if (copy) scene.DestroyImmediate(copy);
    scene.DestroyImmediate(root);
}

void BuildData(const Json& doc) {
    Scene& scene = SharedScene();
    std::vector<ContentError> errors;
    std::vector<std::string> held;
    ContentBuilder builder(scene, "fuzz.json", NoOtherAssets(), errors, held);
    const auto data = builder.BuildData(doc);
    if (!data && errors.empty()) __builtin_trap();
}

void ReadAsFormats(std::string_view text) {
    for (const char* name : kFormats) {
        const AssetTypeInfo* format = TypeRegistry::FindAssetType(name);
        if (!format) __builtin_trap();
        std::string why;
        if (!format->load(text, why) && why.empty()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsoleEnabled(false);
    game::RegisterGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadAsFormats(text);

    Json doc;
    ContentError error;
    if (!ParseContentJson(text, doc, error)) {
        if (error.message.empty()) __builtin_trap();
        return 0;
    }
    BuildTemplateAndCopy(doc);
    if (doc.is_object() && doc.contains("type")) BuildData(doc);
    return 0;
}
