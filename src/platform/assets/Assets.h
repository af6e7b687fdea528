#pragma once
// The asynchronous asset catalogue: load everything with a label, load one asset by key, create
// instances of templates by key, measure what would have to be downloaded, release instances and
// loads. Every request completes on a later frame, in Scene::Tick's asynchronous phase; in the
// shuffled test mode requests complete in a seeded random order over the next few frames.
//
// Loads are reference counted per key: each successful load or instance holds one reference to
// its template (and to every asset its fields name); releasing drops it, and the template (an
// inactive object tree) is destroyed with the last one. An instance destroyed any other way
// (with its parent, or by a scene load) drops its reference too.
//
// Failures never throw: the request fails, its error names the file and field, and the content
// error is logged once per asset.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/content/Content.h"
#include "platform/content/Reflection.h"

namespace platform {

struct ContentBuildContext;
struct LoadedAsset;

class AssetCatalogue final : public SceneSystem {
public:
    // The catalogue of `scene`, over the current content root or a given folder's asset lists.
    explicit AssetCatalogue(Scene& scene);
    AssetCatalogue(Scene& scene, std::shared_ptr<const AssetIndex> index);
    ~AssetCatalogue() override;

    // The catalogue of a scene, added on first use (reading the current content root).
    static AssetCatalogue& For(Scene& scene);

    // Every asset with the label; `perAsset` runs once for each asset as it arrives (the template
    // for a template, the object for a data asset; null for an asset format), and the request
    // completes after the last. Assets that fail are logged and left out.
    AsyncOperation LoadAssetsAsync(std::string_view label, std::function<void(Object*)> perAsset = {});
    template <class T>
    AsyncOperation LoadAssetsAsync(std::string_view label, std::function<void(T*)> perAsset) {
        return LoadAssetsAsync(label, [perAsset = std::move(perAsset)](Object* o) {
            if (!perAsset) return;
            T* t = dynamic_cast<T*>(o);
            if constexpr (std::is_base_of_v<Component, T>) {
                if (!t)
                    if (auto* go = dynamic_cast<GameObject*>(o)) t = go->GetComponent<T>();
            }
            if (t) perAsset(t);
        });
    }
    // One asset by key, without an instance.
    AsyncOperation LoadAssetAsync(std::string_view key);
    AsyncOperation LoadAssetAsync(const AssetRef& ref) { return LoadAssetAsync(ref.key); }
    // A new instance of a template at a world position and rotation, under `parent` (kept in
    // world placement) or at the root.
    AsyncOperation InstantiateAsync(std::string_view key, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent = nullptr);
    // A new instance under `parent`: at the template's own local placement, or, with
    // instantiateInWorldSpace, at the template's placement taken as world values.
    AsyncOperation InstantiateAsync(std::string_view key, Transform* parent = nullptr, bool instantiateInWorldSpace = false);
    AsyncOperation InstantiateAsync(const AssetRef& ref, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent = nullptr) {
        return InstantiateAsync(ref.key, position, rotation, parent);
    }
    // Bytes still to download for these assets: what the content packs that bring them still
    // lack (0 for shipped content and for packs already fetched).
    AsyncOperation GetDownloadSizeAsync(const std::vector<AssetRef>& refs);
    AsyncOperation GetDownloadSizeAsync(const std::vector<std::string>& keys);

    // Destroys an instance (at the end of the frame) and drops its references. An object that is
    // not a catalogue instance is destroyed all the same and false is returned.
    bool ReleaseInstance(GameObject* instance);
    // Drops what a request holds: a load's reference, a label load's references, an
    // instantiation's instance. Releasing twice does nothing more.
    void Release(const AsyncOperation& op);

    // References held on a key (0 when not loaded).
    int RefCount(std::string_view key) const;
    bool IsInstance(const GameObject* object) const;
    // The key an instance was created from, or empty.
    std::string KeyOf(const GameObject* instance) const;
    // The key a loaded template or data asset is held under, or empty.
    std::string KeyOfAsset(const Object* asset) const;
    std::size_t pendingCount() const { return m_Pending.size(); }
    const AssetIndex& index() const { return *m_Index; }

    // Test mode: requests complete 1..(1 + maxExtraFrames) frames later, in a seeded random order.
    void SetShuffledCompletion(std::uint64_t seed, int maxExtraFrames = 3);
    void SetInOrderCompletion();
    // Content checks: no log lines (the report has them), and a count
    // of the components built per type.
    void SetCheckMode(bool check) { m_CheckMode = check; }

    // A scene file's root objects, built at once (the scene manager's loader). The roots are left
    // inactive so the caller decides when their components wake; `active` says what content asked.
    struct SceneBuild {
        std::vector<GameObject*> roots;
        std::vector<bool> active;
        std::vector<bool> persistent;
    };
    bool BuildScene(const std::filesystem::path& file, SceneBuild& out, std::vector<ContentError>& errors);
    // True for the inactive template objects the catalogue keeps for its loads.
    bool IsTemplateObject(const GameObject* object) const;
    // A synchronous copy of a template (platform::Instantiate) counts as one of its instances: it
    // holds a reference on the template's key until released or destroyed. False when `original`
    // is not one of this catalogue's templates. `contentActive` receives the flag the template's
    // content gives its root (the template object itself is always kept inactive).
    bool AdoptCopy(const GameObject& original, GameObject& copy, bool& contentActive);
    // Loads an asset at once and holds one reference (content checks, nested templates).
    LoadedAsset* LoadNow(std::string_view key, std::vector<ContentError>& errors);
    void ReleaseKey(std::string_view key);
    // Components built per registered type since the catalogue was made (content checks).
    const std::map<std::string, int>& componentCounts() const { return m_ComponentCounts; }

    void AfterRoutines(Scene& scene) override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    // Where an instance goes: a given position and rotation, or the template's own placement.
    struct Placement {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        bool given = false;
    };
    AsyncOperation QueueInstantiate(std::string_view key, Transform* parent, Placement placement,
                                    bool instantiateInWorldSpace);
    struct Pending;
    using AssetMap = std::map<std::string, std::unique_ptr<LoadedAsset>, std::less<>>;
    struct Instance {
        std::uint32_t generation = 0;
        std::string key;
        std::vector<std::string> held;  // every key it holds a reference to, its own first
    };

    AsyncOperation Enqueue(std::shared_ptr<AsyncOperationState> state, std::function<void(AsyncOperationState&)> run);
    void Complete(Pending& pending);
    GameObject* Instantiate(std::string_view key, Transform* parent, const Vector3* position, const Quaternion* rotation,
                            bool worldSpace, std::string& error);
    // Builds a template's tree under `parent`, inactive at its root, and tracks it as an instance.
    GameObject* BuildInstance(std::string_view key, Transform* parent, std::vector<ContentError>& errors);
    // The same by copying the loaded template; null when the copy would not match a build.
    GameObject* CopyInstance(LoadedAsset& asset, Transform* parent);
    void KeepReleased(AssetMap::node_type node);
    void ReportErrors(const std::vector<ContentError>& errors) const;
    // The entry for a key: an installed content pack's first, then the content folder's.
    const AssetEntry* FindEntry(std::string_view key, std::shared_ptr<const AssetIndex>& owner) const;
    std::function<bool()> PackGate(const AsyncOperationState& state) const;
    bool UsesGameContent() const;
    std::int64_t NextReadyFrame();

    Scene* m_Scene = nullptr;
    std::shared_ptr<const AssetIndex> m_Index;
    AssetMap m_Loaded;
    // Templates whose last reference went lately, with their parsed documents: a template a run
    // asks for again soon is not read and parsed again. No objects are kept.
    AssetMap m_Released;
    std::uint64_t m_ReleaseClock = 0;
    std::map<std::string, std::vector<ContentError>, std::less<>> m_Broken;
    std::unordered_map<std::uint32_t, Instance> m_Instances;  // by object slot
    std::vector<std::unique_ptr<Pending>> m_Pending;
    std::vector<std::string> m_Loading;  // keys being built, to catch a template that names itself
    std::map<std::string, int> m_ComponentCounts;
    bool m_Shuffled = false;
    int m_MaxExtraFrames = 0;
    Random m_Random;
    bool m_CheckMode = false;
    struct TemplateObject {
        std::uint32_t generation = 0;
        std::string key;
    };
    std::unordered_map<std::uint32_t, TemplateObject> m_Templates;  // template objects by slot
    std::uint64_t m_Sequence = 0;

    friend struct ContentBuildContext;
};

// The catalogue of the current scene, for game code. With no scene there is no catalogue and no
// frame that could complete a request: the request is refused at once with an error in the log,
// as an operation that has already failed, so its waits end and its completion callbacks run.
// Nothing stands in for the missing world.
class Assets {
public:
    // The current scene's catalogue; null, with an error logged, when there is no scene.
    static AssetCatalogue* catalogue();

    static AsyncOperation LoadAssetsAsync(std::string_view label, std::function<void(Object*)> perAsset = {}) {
        return Ask(label, [&](AssetCatalogue& c) { return c.LoadAssetsAsync(label, std::move(perAsset)); });
    }
    template <class T>
    static AsyncOperation LoadAssetsAsync(std::string_view label, std::function<void(T*)> perAsset) {
        return Ask(label, [&](AssetCatalogue& c) { return c.LoadAssetsAsync<T>(label, std::move(perAsset)); });
    }
    static AsyncOperation LoadAssetAsync(std::string_view key) {
        return Ask(key, [&](AssetCatalogue& c) { return c.LoadAssetAsync(key); });
    }
    static AsyncOperation LoadAssetAsync(const AssetRef& ref) { return LoadAssetAsync(ref.key); }
    static AsyncOperation InstantiateAsync(std::string_view key, const Vector3& position, const Quaternion& rotation,
                                           Transform* parent = nullptr) {
        return Ask(key, [&](AssetCatalogue& c) { return c.InstantiateAsync(key, position, rotation, parent); });
    }
    static AsyncOperation InstantiateAsync(const AssetRef& ref, const Vector3& position, const Quaternion& rotation,
                                           Transform* parent = nullptr) {
        return InstantiateAsync(ref.key, position, rotation, parent);
    }
    static AsyncOperation InstantiateAsync(std::string_view key, Transform* parent = nullptr,
                                           bool instantiateInWorldSpace = false) {
        return Ask(key, [&](AssetCatalogue& c) { return c.InstantiateAsync(key, parent, instantiateInWorldSpace); });
    }
    static AsyncOperation GetDownloadSizeAsync(const std::vector<AssetRef>& refs) {
        return Ask({}, [&](AssetCatalogue& c) { return c.GetDownloadSizeAsync(refs); });
    }
    // Goes to the catalogue of the instance's own scene. False for null and for an object that is
    // not a catalogue instance (which is destroyed all the same).
    static bool ReleaseInstance(GameObject* instance);
    static void Release(const AsyncOperation& op);

private:
    template <class Request>
    static AsyncOperation Ask(std::string_view key, Request&& request) {
        if (AssetCatalogue* c = catalogue()) return request(*c);
        return Refused(key);
    }
    static AsyncOperation Refused(std::string_view key);
};

}  // namespace platform
