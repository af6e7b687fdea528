#pragma once
// Private to the engine: reading content JSON into registered types. Game code never sees this.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"

namespace platform {

using Json = nlohmann::json;

// One asset the catalogue has loaded, with the references it holds on others.
struct LoadedAsset {
    std::string key;
    AssetEntry entry;
    std::string display;  // file as shown in errors
    int refs = 0;
    Json doc;  // templates: kept to build instances
    Ref<GameObject> prototype;
    std::unique_ptr<Object> data;
    std::shared_ptr<const void> asset;
    std::type_index assetType = typeid(void);
    std::vector<std::string> held;
    // Templates: whether an instance may be made by copying the prototype (see
    // ContentBuilder::CopiesFaithfully), and how many levels deep the prototype is.
    bool copyable = false;
    std::size_t depth = 0;
    // Released templates keep their parsed document for a while; the file they were read from and
    // how it looked then tell whether it may be used again.
    std::filesystem::path file;
    std::string stamp;
    std::uint64_t releasedAt = 0;

    Object* object() const { return prototype ? static_cast<Object*>(prototype.get()) : data.get(); }
};

// Reads a JSON file of the content folder; false with an error naming the file (and, for nesting
// too deep, the field) on failure.
bool ReadJsonFile(const std::filesystem::path& path, const std::string& display, Json& out, std::vector<ContentError>& errors);

// What the builder needs from the catalogue: other assets by key.
struct ContentServices {
    // Loads an asset and holds one reference on it for the thing being built.
    std::function<LoadedAsset*(const std::string& key, std::vector<ContentError>& errors)> load;
    // Builds another template's tree under a parent (a nested template node).
    // The root comes back inactive; `active` receives the flag its content gives it.
    std::function<GameObject*(const std::string& key, Transform* parent, bool& active, std::vector<ContentError>& errors)>
        instantiate;
    std::function<bool(const std::string& key)> exists;
    std::map<std::string, int>* componentCounts = nullptr;
};

// How deep `t` sits below the scene root (a root object is 1, no object 0).
std::size_t ObjectDepth(const Transform* t);

// Copies `original` and its children under `parent` (placement, tags, layers, active flags,
// registered fields and CopyState, references inside the tree moved to the copy), the copy's root
// named `name` and left inactive. `pairs` receives every original object with its copy, parents
// first. No catalogue bookkeeping: the caller does that.
GameObject* CopyObjectTree(const GameObject& original, Transform* parent, std::string name,
                           std::vector<std::pair<const GameObject*, GameObject*>>& pairs);

// Builds object trees and data assets from content, collecting every error instead of stopping
// at the first, so one check run shows all that is wrong with a file.
class ContentBuilder {
public:
    // Objects nested deeper than this below the scene root are refused (the builder recurses once
    // per level); far beyond any tree the game draws.
    static constexpr std::size_t kMaxObjectDepth = 128;
    // Builds that may run inside one another (templates nesting templates, fields naming assets
    // not loaded yet): each recurses through the catalogue. Together they may also hold at most
    // twice kMaxObjectDepth objects under construction.
    static constexpr std::size_t kMaxNestedBuilds = 16;

    ContentBuilder(Scene& scene, std::string display, ContentServices services, std::vector<ContentError>& errors,
                   std::vector<std::string>& held);

    // A template: the root is created inactive under `parent` and named `rootName`; children
    // take their own active flags. `rootActive` receives the root's flag from content.
    GameObject* BuildTemplate(const Json& doc, Transform* parent, const std::string& rootName, bool& rootActive);
    // A scene: { "objects": [ ... ], "renderSettings": { ... } }, every root created inactive. The
    // render settings are left to the caller (ReadRecord), which applies them to the world.
    bool BuildScene(const Json& doc, std::vector<GameObject*>& roots, std::vector<bool>& active,
                    std::vector<bool>& persistent);
    // A data asset: { "type": "ThemeData", fields... }.
    std::unique_ptr<Object> BuildData(const Json& doc);
    // One value of a registered type outside any object (a scene's render settings): read into
    // `dst` with errors at `path`, checked like any field.
    void ReadRecord(const Json& v, const ValueType& type, void* dst, const std::string& path);

    bool ok() const { return m_Errors.size() == m_ErrorsAtStart; }

    // Builds running on this thread right now (0 outside any build).
    static std::size_t BuildsUnderWay();
    // True when a copy of the tree this template document built (fields, CopyState, references
    // remapped) is the same as building it again: no event bindings (they would call the
    // original's objects), no value set only through a setter the type cannot copy, no field
    // that cannot be copied, and every nested template alike (`nestedCopies`). Assets written in
    // place (a material) are shared by the copies, as named ones are. Only an instance's root document is judged.
    static bool CopiesFaithfully(const Json& doc, const std::function<bool(const std::string& key)>& nestedCopies);

private:
    struct Scope {
        GameObject* root = nullptr;
        const std::vector<GameObject*>* roots = nullptr;
        bool allowPaths = true;
    };
    struct PendingRef {
        void* field;
        const ValueType* type;
        std::string text;
        std::string path;
        Scope scope;
    };
    struct PendingBind {
        void* field;
        const ValueType* type;
        Json binding;
        std::string path;
        Scope scope;
        std::string ownerDescription;
    };
    struct PendingSetter {
        const FieldInfo* field;
        void* owner;
        std::shared_ptr<void> value;
    };

    // `depth` counts levels below the scene root; the node itself is at `depth`.
    GameObject* BuildNode(const Json& node, Transform* parent, const std::string& path, Scope scope, std::size_t depth,
                          bool isRoot, const std::string& rootName, bool& active, bool* persistent);
    GameObject* BuildNested(const Json& node, Transform* parent, const std::string& path, bool& active);
    void ReadPlacement(const Json& node, Transform& tr, const std::string& path);
    void ReadChildren(const Json& children, Transform& parent, const std::string& path, Scope scope, std::size_t depth);
    void ReadComponent(const Json& c, GameObject& go, const std::string& path, Scope scope,
                       std::vector<Component*>& added);
    void ReadFields(const Json& obj, const TypeInfo& type, void* owner, const std::string& path, Scope scope,
                    bool skipReserved);

    // One value of a field, by its kind.
    void ReadValue(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope);
    void ReadEnum(const Json& v, const ValueType& type, void* dst, const std::string& path);
    void ReadStruct(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope);
    void ReadList(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope);
    void ReadReference(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope);
    void ReadAssetKey(const Json& v, AssetRef& ref, const std::string& path);
    void ReadAsset(const Json& v, const ValueType& type, void* dst, const std::string& path);
    void ReadInlineAsset(const Json& v, const ValueType& type, void* dst, const std::string& path);
    void ReadEvent(const Json& v, const ValueType& type, void* dst, const std::string& path, Scope scope);

    // Another asset named by key: the key must stay inside the content folder and be listed.
    bool CheckKey(const std::string& key, const std::string& path);
    // False, with an error at `path`, when one more nested build would go too deep.
    bool MayNestAnotherBuild(const std::string& path);
    // Checks, loads and holds a referenced asset for the thing being built; null after an error.
    LoadedAsset* LoadReferenced(const std::string& key, const std::string& path);

    void ResolvePending();
    void ResolveBinding(const PendingBind& b);
    Object* ResolvePath(const std::string& text, const std::string& path, Scope scope);
    void Error(const std::string& path, std::string message);

    Scene& m_Scene;
    std::string m_Display;
    ContentServices m_Services;
    std::vector<ContentError>& m_Errors;
    std::vector<std::string>& m_Held;
    std::size_t m_ErrorsAtStart;
    std::vector<PendingRef> m_Refs;
    std::vector<PendingBind> m_Binds;
    std::vector<PendingSetter> m_Setters;
    std::vector<GameObject*> m_SceneRoots;
};

}  // namespace platform
