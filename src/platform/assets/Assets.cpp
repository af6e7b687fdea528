/*
 * Loads assets by key, keeps one counted copy of each loaded asset, and makes instances of the
 * templates among them. Requests are queued as operations, and AfterRoutines runs those that are
 * due, one frame after they were made at the earliest; an operation ends in Finish, which fires
 * its callbacks. LoadNow adds to the counts in m_Loaded and ReleaseKey takes from them, so a key
 * held by an operation, an instance or another asset stands for one count to be given back once.
 * Handles tie templates and instances to their keys, and OnObjectDestroyed gives back the
 * references of an instance that is destroyed by another route.
 */
#include "platform/assets/Assets.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/assets/AsyncOperationState.h"
#include "platform/assets/ContentPacks.h"
#include "platform/content/ContentLoader.h"
#include "platform/render/RenderSettings.h"

namespace platform {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// AsyncOperation

bool AsyncOperation::isDone() const { return m_State && m_State->done; }
AsyncOperationStatus AsyncOperation::status() const { return m_State ? m_State->status : AsyncOperationStatus::None; }
// A finished operation reports 1 even when it failed or only part of it arrived, so status() has
// to be asked as well. Before that it is the arrived share: 1 of 4 assets gives 0.25. A total of 0
// gives 0 instead of dividing by zero.
float AsyncOperation::percentComplete() const {
    if (!m_State) return 0;
    if (m_State->done) return 1;
    return m_State->total > 0 ? static_cast<float>(m_State->arrived) / static_cast<float>(m_State->total) : 0.0f;
}
const std::string& AsyncOperation::error() const {
    // Static because the method returns a reference, which must outlive the call even for a handle
    // without a state.
    static const std::string none;
    return m_State ? m_State->error : none;
}
const std::string& AsyncOperation::key() const {
    static const std::string none;
    return m_State ? m_State->key : none;
}
// Goes through the state's object reference, so it is null before success and also once the object
// has been destroyed.
Object* AsyncOperation::result() const { return m_State ? m_State->result.get() : nullptr; }
std::shared_ptr<const void> AsyncOperation::assetValue() const { return m_State ? m_State->asset : nullptr; }
std::type_index AsyncOperation::assetType() const { return m_State ? m_State->assetType : std::type_index(typeid(void)); }
// References that no longer lead to an object are left out, so the list can be shorter than the
// number of assets that arrived and its positions don't match the label's entries.
std::vector<Object*> AsyncOperation::results() const {
    std::vector<Object*> out;
    if (!m_State) return out;
    for (const auto& r : m_State->results)
        if (Object* o = r.get()) out.push_back(o);
    return out;
}
std::int64_t AsyncOperation::downloadSize() const { return m_State ? m_State->downloadSize : 0; }

// On an operation that is already done the callback runs here, before Completed returns; otherwise
// it waits for Finish. Callers must be ready for both. An empty handle drops the callback without
// calling it.
void AsyncOperation::Completed(std::function<void(const AsyncOperation&)> callback) const {
    if (!m_State || !callback) return;
    if (m_State->done) {
        callback(*this);
        return;
    }
    m_State->completed.push_back(std::move(callback));
}

// Status, error and done are set before any callback runs, so a callback sees the final result.
// The caller must have filled in the result fields and holdsKey beforehand for the same reason.
void AsyncOperationState::Finish(AsyncOperationStatus s, std::string why) {
    status = s;
    error = std::move(why);
    done = true;
    // The list is moved out first, because a callback may call Completed on this operation again;
    // done is already true then, so the new callback runs at once and the list being walked
    // doesn't change.
    auto callbacks = std::move(completed);
    completed.clear();
    // The handle shares ownership, which keeps this state alive through the loop even if a
    // callback drops the last outside handle. It also means the state must be owned by a
    // shared_ptr before Finish is called.
    const AsyncOperation handle(shared_from_this());
    for (auto& cb : callbacks) cb(handle);
}

// Gives back an operation that has already failed and was never queued, so it needs no scene, and
// a callback added to it runs immediately.
AsyncOperation AsyncOperationState::Refused(std::string key, std::string why) {
    auto state = std::make_shared<AsyncOperationState>();
    state->key = std::move(key);
    state->Finish(AsyncOperationStatus::Failed, std::move(why));
    return AsyncOperation(std::move(state));
}

// ---------------------------------------------------------------------------------------------
// The catalogue

struct AssetCatalogue::Pending {
    std::shared_ptr<AsyncOperationState> state;
    // The first frame in which the request may run; a closed gate can hold it back longer.
    std::int64_t readyFrame = 0;
    // Sorts the requests that run in the same frame: the request number normally, a random number
    // in shuffled mode.
    std::uint64_t order = 0;
    std::function<void(AsyncOperationState&)> run;
    std::function<bool()> gate;  // while false the request waits (content still being fetched)
};

AssetCatalogue::AssetCatalogue(Scene& scene) : AssetCatalogue(scene, Content::Index()) {}
AssetCatalogue::AssetCatalogue(Scene& scene, std::shared_ptr<const AssetIndex> index)
    : m_Scene(&scene), m_Index(std::move(index)) {}

namespace {
bool DocActive(const Json& doc) {
    // Content is active unless it says otherwise: a missing "active", or one that is not a
    // boolean, counts as true.
    const auto it = doc.find("active");
    return it == doc.end() || !it->is_boolean() || it->get<bool>();
}

// The JSON library frees a non-empty object or array through a heap-allocated stack of its
// children. Emptied from the leaves up, every container is already empty when it goes, so the
// template that a run stops using is unloaded mid-run without allocating. Content documents are
// depth-checked on reading, so the recursion is bounded.
void EmptyFromLeaves(Json& doc) {
    if (doc.is_array()) {
        auto& items = doc.get_ref<Json::array_t&>();
        while (!items.empty()) {
            EmptyFromLeaves(items.back());
            items.pop_back();
        }
    } else if (doc.is_object()) {
        auto& fields = doc.get_ref<Json::object_t&>();
        for (auto& field : fields) EmptyFromLeaves(field.second);
        fields.clear();
    }
}

// Levels of the tree under `t`, itself included.
std::size_t TreeDepth(const Transform& t) {
    // An object without children has depth 1, and a root with a child that has a child of its own
    // gives 3. BuildInstance adds this to the parent's depth to test the limit before it copies.
    std::size_t deepest = 0;
    for (const Transform* child : t.children()) deepest = std::max(deepest, TreeDepth(*child));
    return deepest + 1;
}

// Whether every component of the tree can be made again by copying (a registered type).
bool TreeCopies(const GameObject& go) {
    for (const auto& c : go.components()) {
        // typeid on a reference to a polymorphic object yields its dynamic type, so the lookup is
        // for the concrete component and not for Component.
        const Component& component = *c;
        const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(component)));
        if (!type || !type->addTo) return false;
    }
    for (const Transform* child : go.transform().children())
        if (!TreeCopies(child->gameObject())) return false;
    return true;
}

// What a file looked like when it was read: a document kept from then may be used while this
// is unchanged.
std::string FileStamp(const fs::path& root, const fs::path& file) {
    // The stamp is the root, the size and the write time, one per line. The root is part of it
    // because the same key and file name can come from a different index, such as an installed
    // pack. Any file error gives an empty stamp, which LoadNow and ReleaseKey both treat as not
    // reusable.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return {};
    const auto written = fs::last_write_time(file, ec);
    if (ec) return {};
    std::string stamp = root.string();
    stamp.append("\n").append(std::to_string(size)).append("\n");
    stamp.append(std::to_string(written.time_since_epoch().count()));
    return stamp;
}

// A parsed document takes far more memory than its file (about a hundred KiB for a segment):
// enough to cover the track's recent segments and their props, and full within the first minutes
// of play, so memory stays flat after that.
constexpr std::size_t kKeptReleasedTemplates = 32;
}  // namespace

// What the content builder may ask of the catalogue while it builds.
struct ContentBuildContext {
    // The services capture the catalogue by reference, so they must not outlive it. Through them
    // the builder comes back into LoadNow and BuildInstance for the assets a document names, which
    // is why those two have to cope with being entered again while a load is under way.
    static ContentServices Make(AssetCatalogue& c) {
        ContentServices services;
        services.load = [&c](const std::string& k, std::vector<ContentError>& e) { return c.LoadNow(k, e); };
        services.instantiate = [&c](const std::string& k, Transform* parent, bool& active, std::vector<ContentError>& e) {
            GameObject* go = c.BuildInstance(k, parent, e);
            // The lookup can't miss: a successful BuildInstance leaves the new instance holding a
            // reference on this key.
            if (go) active = DocActive(c.m_Loaded.find(k)->second->doc);
            return go;
        };
        services.exists = [&c](const std::string& k) {
            std::shared_ptr<const AssetIndex> owner;
            return c.FindEntry(k, owner) != nullptr;
        };
        services.componentCounts = c.m_CheckMode ? &c.m_ComponentCounts : nullptr;
        return services;
    }
};

AssetCatalogue::~AssetCatalogue() {
    // The scene destroys its objects before its systems; what is left here are data assets.
    m_Pending.clear();
    // Cleared outright and not through ReleaseKey, so no counts are followed and the scene is not
    // asked to destroy anything while it is itself being torn down.
    m_Loaded.clear();
    m_Released.clear();
}

AssetCatalogue& AssetCatalogue::For(Scene& scene) {
    // The catalogue is made on first use and then belongs to the scene as one of its systems, so
    // later calls for that scene find the same one.
    if (auto* c = scene.GetSystem<AssetCatalogue>()) return *c;
    return *scene.AddSystem(std::make_unique<AssetCatalogue>(scene));
}

AssetCatalogue* Assets::catalogue() {
    Scene* scene = Scene::current();
    if (!scene) {
        Log::Error("The asset catalogue was asked for with no scene; the request is refused.");
        return nullptr;
    }
    return &AssetCatalogue::For(*scene);
}

AsyncOperation Assets::Refused(std::string_view key) {
    return AsyncOperationState::Refused(std::string(key), "there is no scene to load into");
}

bool Assets::ReleaseInstance(GameObject* instance) {
    // The instance's own world, which is not always the current one, holds its references.
    return instance && AssetCatalogue::For(instance->scene()).ReleaseInstance(instance);
}

void Assets::Release(const AsyncOperation& op) {
    if (AssetCatalogue* c = catalogue()) c->Release(op);
}

// The same seed and the same sequence of requests give the same completion order. A negative frame
// count is taken as 0, which still shuffles the order within a frame but adds no delay.
void AssetCatalogue::SetShuffledCompletion(std::uint64_t seed, int maxExtraFrames) {
    m_Shuffled = true;
    m_MaxExtraFrames = std::max(0, maxExtraFrames);
    m_Random.Seed(seed);
}

void AssetCatalogue::SetInOrderCompletion() {
    m_Shuffled = false;
    m_MaxExtraFrames = 0;
}

std::int64_t AssetCatalogue::NextReadyFrame() {
    // A request made in frame 100 is due in frame 101 at the earliest, so it never completes
    // inside the caller's own code. Shuffled mode adds a random number of frames on top.
    std::int64_t frame = Time::frameCount() + 1;
    if (m_Shuffled && m_MaxExtraFrames > 0) frame += m_Random.Range(0, m_MaxExtraFrames);
    return frame;
}

AsyncOperation AssetCatalogue::Enqueue(std::shared_ptr<AsyncOperationState> state,
                                       std::function<void(AsyncOperationState&)> run) {
    // The state's kind and key must be set before this call, because PackGate reads both to decide
    // whether the request has to wait.
    auto p = std::make_unique<Pending>();
    p->state = state;
    p->readyFrame = NextReadyFrame();
    // In shuffled mode this draw follows the one in NextReadyFrame; changing the order or number
    // of draws changes what a given seed produces.
    p->order = m_Shuffled ? m_Random.NextU64() : m_Sequence;
    ++m_Sequence;
    p->run = std::move(run);
    p->gate = PackGate(*state);
    m_Pending.push_back(std::move(p));
    return AsyncOperation(std::move(state));
}

void AssetCatalogue::AfterRoutines(Scene&) {
    if (m_Pending.empty()) return;
    const std::int64_t frame = Time::frameCount();
    // Requests that are due move to a list of their own before any of them runs, because run can
    // call Enqueue and grow m_Pending. A closed gate holds back only its own request: if number 5
    // waits for a pack and number 6 does not, 6 completes first.
    std::vector<std::unique_ptr<Pending>> ready;
    for (auto& p : m_Pending)
        if (p->readyFrame <= frame && (!p->gate || p->gate())) ready.push_back(std::move(p));
    // The requests moved out above left null pointers behind; the next frame's loop would
    // dereference them if they stayed.
    std::erase(m_Pending, nullptr);
    std::sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    // Completions may ask for more; those land in m_Pending for a later frame.
    for (auto& p : ready) p->run(*p->state);
}

void AssetCatalogue::ReportErrors(const std::vector<ContentError>& errors) const {
    // Check mode keeps the log quiet; the caller still gets the errors through its own list.
    if (m_CheckMode) return;
    for (const auto& e : errors) Log::Error(e.ToString());
}

// --- loading ---------------------------------------------------------------------------------

LoadedAsset* AssetCatalogue::LoadNow(std::string_view keyView, std::vector<ContentError>& errors) {
    // On success the caller owns one reference and must return it through ReleaseKey; on failure
    // it owns none, gets null, and finds the reasons in errors. The checks run from cheapest to
    // dearest: already loaded, known to be broken, unknown, already being loaded, then the file
    // itself.
    const std::string key(keyView);
    if (auto it = m_Loaded.find(key); it != m_Loaded.end()) {
        ++it->second->refs;
        return it->second.get();
    }
    // A failed asset keeps its errors here, so asking again repeats them to the caller without
    // reading the file or logging them a second time.
    if (auto it = m_Broken.find(key); it != m_Broken.end()) {
        errors.insert(errors.end(), it->second.begin(), it->second.end());
        return nullptr;
    }
    // Receives the index the entry came from, which can be a pack's own. Paths, stamps and display
    // names below must use this owner and not m_Index.
    std::shared_ptr<const AssetIndex> owner;
    const AssetEntry* entry = FindEntry(key, owner);
    if (!entry) {
        errors.push_back({m_Index->DisplayName("assets.json"), "", "unknown asset key \"" + key + "\""});
        return nullptr;
    }
    // m_Loading is the chain of loads under way. If A names B and B names A, the inner request for
    // A finds it here and fails, which fails B and then A, instead of recursing without end.
    if (std::find(m_Loading.begin(), m_Loading.end(), key) != m_Loading.end()) {
        errors.push_back({owner->DisplayName(entry->file), "", "the asset \"" + key + "\" refers to itself"});
        return nullptr;
    }

    auto asset = std::make_unique<LoadedAsset>();
    asset->key = key;
    asset->entry = *entry;
    asset->display = owner->DisplayName(entry->file);
    std::vector<ContentError> own;
    // From here to the matching pop_back there must be no early return. A key left in the list
    // would make every later load of it fail as referring to itself.
    m_Loading.push_back(key);

    // A template released lately comes back from its kept document while its file is as it was.
    std::unique_ptr<LoadedAsset> kept;
    if (auto r = m_Released.find(key); r != m_Released.end()) {
        // The kept entry leaves m_Released whether or not it can be used, so a key is not in both
        // maps when the load succeeds. Only its document and stamp are reused; the prototype is
        // built again.
        kept = std::move(r->second);
        m_Released.erase(r);
        if (kept->entry.file != entry->file || kept->entry.type != entry->type || kept->stamp.empty() ||
            FileStamp(owner->root(), kept->file) != kept->stamp)
            kept.reset();
    }

    std::string error;
    std::optional<fs::path> path;
    if (kept) path = kept->file;
    else path = Content::Resolve(owner->root(), entry->file, &error);
    const ContentServices services = ContentBuildContext::Make(*this);

    bool good = false;
    if (!path) {
        own.push_back({asset->display, "", error});
    } else if (entry->type == "template") {
        bool read = false;
        if (kept) {
            asset->doc = std::move(kept->doc);
            asset->stamp = std::move(kept->stamp);
            read = true;
        } else {
            // Stamped before reading, so a change made while it is read is caught next time.
            asset->stamp = FileStamp(owner->root(), *path);
            read = ReadJsonFile(*path, asset->display, asset->doc, own);
        }
        asset->file = *path;
        if (read) {
            // The builder adds every key it loads for the document to asset->held, so those
            // references last as long as this asset or are released together if the build fails.
            ContentBuilder builder(*m_Scene, asset->display, services, own, asset->held);
            bool active = true;
            GameObject* root = builder.BuildTemplate(asset->doc, nullptr, key, active);
            if (builder.ok() && root) {
                asset->prototype = root;
                // Handle indices are used again after an object is gone, so the generation is
                // stored too and compared at each lookup.
                m_Templates[root->handle().index] = {root->handle().generation, key};
                asset->depth = TreeDepth(root->transform());
                // Copying is allowed only if every component type in the tree is registered and
                // the document itself copies faithfully, which includes each nested template being
                // copyable. Nested ones are looked up in m_Loaded, where building this document
                // has just put them.
                asset->copyable = TreeCopies(*root) &&
                                  ContentBuilder::CopiesFaithfully(asset->doc, [this](const std::string& k) {
                                      const auto n = m_Loaded.find(k);
                                      return n != m_Loaded.end() && n->second->copyable;
                                  });
                good = true;
            } else if (root) {
                // A build can fail and still return a partial tree, which has to be removed
                // because nothing else refers to it yet.
                m_Scene->DestroyImmediate(root);
            }
        }
    } else if (entry->type == "data") {
        // A data document is needed only while the object is built, so it stays local. With no
        // stamp and no prototype, a data asset is dropped on release and not kept like a template.
        Json doc;
        if (ReadJsonFile(*path, asset->display, doc, own)) {
            ContentBuilder builder(*m_Scene, asset->display, services, own, asset->held);
            asset->data = builder.BuildData(doc);
            good = asset->data != nullptr;
        }
    } else if (const AssetTypeInfo* format = TypeRegistry::FindAssetType(entry->type)) {
        std::vector<std::uint8_t> bytes;
        if (!Files::ReadAll(*path, bytes, &error, 16u * 1024u * 1024u)) {
            own.push_back({asset->display, "", "cannot read the file (" + error + ")"});
        } else {
            // The view points into bytes and is valid only inside this block, so the format's
            // loader can't keep it.
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            std::string why;
            asset->asset = format->load(text, why);
            asset->assetType = format->type;
            if (asset->asset) good = true;
            else own.push_back({asset->display, "", why.empty() ? "the " + entry->type + " could not be read" : why});
        }
    } else {
        // The error names the file that lists the asset, since the unknown type is written there
        // and not in the asset's own file.
        own.push_back({owner->DisplayName(entry->listedIn), "", "the asset \"" + key + "\" has the unknown type \"" +
                                                                      entry->type + "\""});
    }
    m_Loading.pop_back();

    if (!good) {
        // The keys the failed build had loaded are given back here, since the asset that would
        // have held them is about to go.
        for (const auto& k : asset->held) ReleaseKey(k);
        ReportErrors(own);
        // Copied to the caller before the list is moved into m_Broken on the next line; the other
        // way round the caller would get nothing.
        errors.insert(errors.end(), own.begin(), own.end());
        m_Broken[key] = std::move(own);
        return nullptr;
    }
    // This first reference is the caller's. The entry joins the map only now, when it is complete,
    // so a nested load can't pick up a half-built asset.
    asset->refs = 1;
    LoadedAsset* raw = asset.get();
    m_Loaded[key] = std::move(asset);
    return raw;
}

void AssetCatalogue::ReleaseKey(std::string_view key) {
    // Unknown keys are ignored. A count going from 2 to 1 ends here; only the last reference takes
    // the asset apart.
    auto it = m_Loaded.find(key);
    if (it == m_Loaded.end()) return;
    if (--it->second->refs > 0) return;
    // Taken out whole: moving the node to the kept templates allocates nothing mid-run.
    AssetMap::node_type node = m_Loaded.extract(it);
    LoadedAsset& asset = *node.mapped();
    // Noted before the prototype is reset below, because the choice between keeping and dropping
    // at the end depends on it.
    const bool wasTemplate = asset.prototype.get() != nullptr;
    if (GameObject* proto = asset.prototype.get()) {
        // Forgotten before the scene destroys the object, so OnObjectDestroyed doesn't take it for
        // a template that somebody else destroyed.
        m_Templates.erase(proto->handle().index);
        // Deferred: this may run inside another object's destruction, when the scene is walking
        // its own list of objects.
        m_Scene->Destroy(proto);
    }
    asset.prototype.reset();
    // Releases cascade: if A is the only holder of B, dropping A takes B from 1 to 0 and unloads
    // it too. The entry for A has already left the map, so the recursion can't come back to it.
    for (const auto& k : asset.held) ReleaseKey(k);
    if (wasTemplate && !asset.stamp.empty() && !m_CheckMode) {
        KeepReleased(std::move(node));
        return;
    }
    EmptyFromLeaves(asset.doc);
}

void AssetCatalogue::KeepReleased(AssetMap::node_type node) {
    LoadedAsset& asset = *node.mapped();
    // ReleaseKey has already given these references back, so the list must be empty before the
    // entry is kept. Whether it can be copied is worked out anew at the next load.
    asset.held.clear();
    asset.refs = 0;
    asset.copyable = false;
    asset.releasedAt = ++m_ReleaseClock;
    m_Released.insert(std::move(node));
    if (m_Released.size() <= kKeptReleasedTemplates) return;
    // Reached when the 33rd template is added. A plain scan finds the smallest release number, and
    // that one entry goes, which brings the count back to 32.
    auto oldest = m_Released.begin();
    for (auto r = m_Released.begin(); r != m_Released.end(); ++r)
        if (r->second->releasedAt < oldest->second->releasedAt) oldest = r;
    EmptyFromLeaves(oldest->second->doc);
    m_Released.erase(oldest);
}

int AssetCatalogue::RefCount(std::string_view key) const {
    auto it = m_Loaded.find(key);
    // A template kept in m_Released counts as 0, since nobody holds it.
    return it == m_Loaded.end() ? 0 : it->second->refs;
}

bool AssetCatalogue::IsTemplateObject(const GameObject* object) const {
    if (!object) return false;
    auto it = m_Templates.find(object->handle().index);
    return it != m_Templates.end() && it->second.generation == object->handle().generation;
}

bool AssetCatalogue::AdoptCopy(const GameObject& original, GameObject& copy, bool& contentActive) {
    if (!IsTemplateObject(&original)) return false;
    // For a copy made straight from a template object instead of by key: the copy becomes a
    // tracked instance, so releasing or destroying it returns its reference. False means the
    // original is not the root of a loaded template, and nothing has changed.
    const std::string& key = m_Templates.find(original.handle().index)->second.key;
    auto loaded = m_Loaded.find(key);
    if (loaded == m_Loaded.end()) return false;
    // The template keeps what its fields name loaded, so the copy's one reference on the key is
    // enough to keep everything it shares with the template alive.
    ++loaded->second->refs;
    Instance record;
    record.generation = copy.handle().generation;
    record.key = key;
    record.held.push_back(key);
    m_Instances[copy.handle().index] = std::move(record);
    contentActive = DocActive(loaded->second->doc);
    return true;
}

bool AssetCatalogue::IsInstance(const GameObject* object) const {
    if (!object) return false;
    auto it = m_Instances.find(object->handle().index);
    // Only the root of an instance has a record, so a child of one gives false unless it is itself
    // the root of a nested template.
    return it != m_Instances.end() && it->second.generation == object->handle().generation;
}

std::string AssetCatalogue::KeyOf(const GameObject* instance) const {
    if (!IsInstance(instance)) return {};
    // Can be empty even for a tracked object: a scene's first root may have a record that only
    // holds the scene's references and carries no key.
    return m_Instances.at(instance->handle().index).key;
}

std::string AssetCatalogue::KeyOfAsset(const Object* asset) const {
    if (!asset) return {};
    for (const auto& [key, loaded] : m_Loaded)
        if (loaded->object() == asset) return key;
    return {};
}

GameObject* AssetCatalogue::BuildInstance(std::string_view keyView, Transform* parent, std::vector<ContentError>& errors) {
    const std::string key(keyView);
    // This reference passes to the new instance's record on success. Every failure below has to
    // return it, or the template would stay loaded for good.
    LoadedAsset* asset = LoadNow(key, errors);
    if (!asset) return nullptr;
    if (!asset->prototype) {
        errors.push_back({asset->display, "", "the asset \"" + key + "\" is not a template"});
        ReleaseKey(key);
        return nullptr;
    }
    // At the top of a request (not inside another build, whose limits a copy would not count),
    // a template whose copy matches a build is copied: no document walk, no asset made again.
    if (asset->copyable && !m_CheckMode && ContentBuilder::BuildsUnderWay() == 0 &&
        ObjectDepth(parent) + asset->depth <= ContentBuilder::kMaxObjectDepth)
        if (GameObject* copy = CopyInstance(*asset, parent)) return copy;
    Instance record;
    record.key = key;
    // Puts the reference from LoadNow on record; the builder then adds the keys it loads to the
    // same list, so a failure can release them all in one loop.
    record.held.push_back(key);
    std::vector<ContentError> own;
    const ContentServices services = ContentBuildContext::Make(*this);
    ContentBuilder builder(*m_Scene, asset->display, services, own, record.held);
    bool active = true;
    // `asset` stays valid: this load holds a reference, and nested loads do not erase entries.
    GameObject* root = builder.BuildTemplate(asset->doc, parent, key, active);
    if (!root || !builder.ok()) {
        // The record isn't in m_Instances yet, so destroying the root returns none of these
        // references and the loop below returns each exactly once.
        if (root) m_Scene->DestroyImmediate(root);
        for (const auto& k : record.held) ReleaseKey(k);
        ReportErrors(own);
        errors.insert(errors.end(), own.begin(), own.end());
        return nullptr;
    }
    record.generation = root->handle().generation;
    m_Instances[root->handle().index] = std::move(record);
    return root;
}

GameObject* AssetCatalogue::CopyInstance(LoadedAsset& asset, Transform* parent) {
    const GameObject& prototype = *asset.prototype;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    // pairs matches each object of the prototype with its copy. The root pair comes first, which
    // is why the loop over nested instances below starts at 1.
    GameObject* root = CopyObjectTree(prototype, parent, prototype.name, pairs);
    // A component that adds another (a widget its rect) would double it in a copy; such a
    // template is built from its document from now on.
    for (const auto& [from, to] : pairs) {
        const auto& a = from->components();
        const auto& b = to->components();
        // Counts are compared first and then the types position by position: a prototype object
        // with 2 components whose copy has 3 fails at once, and the same types in another order
        // fail too.
        bool same = a.size() == b.size();
        for (std::size_t i = 0; same && i < a.size(); ++i) {
            const Component& x = *a[i];
            const Component& y = *b[i];
            same = typeid(x) == typeid(y);
        }
        if (!same) {
            // No reference has been added and no record made up to here, so removing the tree is
            // all the cleanup needed. Null sends BuildInstance on to the document build, with the
            // reference from LoadNow still in hand.
            m_Scene->DestroyImmediate(root);
            asset.copyable = false;
            return nullptr;
        }
    }
    // The copy holds what a build would: the template and what its own fields name, and each
    // nested template's instance its own references.
    const auto hold = [this](const std::vector<std::string>& keys) {
        for (const auto& k : keys)
            if (auto it = m_Loaded.find(k); it != m_Loaded.end()) ++it->second->refs;
    };
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        const auto it = m_Instances.find(pairs[i].first->handle().index);
        if (it == m_Instances.end() || it->second.generation != pairs[i].first->handle().generation) continue;
        // A copy of the record, since the prototype's own nested instance keeps its references.
        // The new one gets the generation of its own object and its own count on each key.
        Instance nested = it->second;
        nested.generation = pairs[i].second->handle().generation;
        hold(nested.held);
        m_Instances[pairs[i].second->handle().index] = std::move(nested);
    }
    Instance record;
    record.generation = root->handle().generation;
    record.key = asset.key;
    record.held.reserve(1 + asset.held.size());
    record.held.push_back(asset.key);  // LoadNow already took this one
    // Raises only what the fields name. For a template "a" that holds b and c, the record lists a,
    // b and c; b and c go up by one here, while a was already counted.
    hold(asset.held);
    record.held.insert(record.held.end(), asset.held.begin(), asset.held.end());
    m_Instances[root->handle().index] = std::move(record);
    return root;
}

GameObject* AssetCatalogue::Instantiate(std::string_view key, Transform* parent, const Vector3* position,
                                        const Quaternion* rotation, bool worldSpace, std::string& error) {
    std::vector<ContentError> errors;
    GameObject* root = BuildInstance(key, parent, errors);
    if (!root) {
        error = errors.empty() ? "the template \"" + std::string(key) + "\" could not be built" : errors.front().ToString();
        return nullptr;
    }
    Transform& t = root->transform();
    // An explicit position and rotation are set as a world placement, whatever the template says.
    if (position && rotation) {
        t.SetPositionAndRotation(*position, *rotation);
    } else if (worldSpace && parent) {
        // The template's local values are taken as world values. With a local position of (0, 1,
        // 0) under an unrotated, unscaled parent at (5, 0, 0), the instance ends up at (0, 1, 0)
        // in the world; without worldSpace it would be at (5, 1, 0).
        const Vector3 p = t.localPosition();
        const Quaternion r = t.localRotation();
        t.SetPositionAndRotation(p, r);
    }
    // Set after the placement, so activation happens where the object is meant to be. The lookup
    // can't miss, because the new instance holds a reference on the key.
    root->SetActive(DocActive(m_Loaded.find(key)->second->doc));
    return root;
}

// --- requests --------------------------------------------------------------------------------

namespace {
std::shared_ptr<AsyncOperationState> NewState(AsyncOperationState::Kind kind, std::string key) {
    auto s = std::make_shared<AsyncOperationState>();
    s->kind = kind;
    s->key = std::move(key);
    return s;
}
}  // namespace

AsyncOperation AssetCatalogue::LoadAssetAsync(std::string_view keyView) {
    auto state = NewState(AsyncOperationState::Kind::Load, std::string(keyView));
    state->total = 1;
    return Enqueue(state, [this](AsyncOperationState& s) {
        // Checked when the request runs and not when it is made, so a refusal reaches the caller
        // as a failed operation, like any other error.
        if (!Content::IsSafeKey(s.key)) {
            const std::string why = "refused key \"" + s.key + "\": it would leave the content folder";
            if (!m_CheckMode) Log::Error(why);
            s.Finish(AsyncOperationStatus::Failed, why);
            return;
        }
        std::vector<ContentError> errors;
        LoadedAsset* asset = LoadNow(s.key, errors);
        if (!asset) {
            s.Finish(AsyncOperationStatus::Failed,
                     errors.empty() ? "unknown asset key \"" + s.key + "\"" : errors.front().ToString());
            return;
        }
        if (s.released) {
            // Released while in flight: nobody will release this load, so drop it now.
            ReleaseKey(s.key);
            s.Finish(AsyncOperationStatus::Failed, "released before it completed");
            return;
        }
        // Tells Release that this operation owns a reference. It must be set before Finish,
        // because a callback may release the operation straight away.
        s.holdsKey = true;
        s.result = asset->object();
        s.asset = asset->asset;
        s.assetType = asset->assetType;
        s.arrived = 1;
        s.Finish(AsyncOperationStatus::Succeeded);
    });
}

AsyncOperation AssetCatalogue::LoadAssetsAsync(std::string_view label, std::function<void(Object*)> perAsset) {
    auto state = NewState(AsyncOperationState::Kind::Label, std::string(label));
    // The entries are used only within this call; each part copies its key, so no later step
    // depends on these pointers.
    const auto entries = m_Index->WithLabel(label);
    state->total = static_cast<int>(entries.size());
    if (entries.empty()) {
        return Enqueue(state, [](AsyncOperationState& s) {
            Log::Warning(Log::Format("No asset has the label {0}.", s.key));
            s.Finish(AsyncOperationStatus::Failed, "no asset has the label \"" + s.key + "\"");
        });
    }
    // One part per asset, each completing on its own (in shuffled mode, in any order); the
    // request completes with the last part.
    auto callback = std::make_shared<std::function<void(Object*)>>(std::move(perAsset));
    // Shared by all parts. The label's own operation is not queued; the part that brings this to 0
    // finishes it.
    auto remaining = std::make_shared<int>(static_cast<int>(entries.size()));
    AsyncOperation handle(state);
    for (const AssetEntry* e : entries) {
        // Parts are ordinary Load requests, so each goes through PackGate with its own key and can
        // wait for its pack while others complete.
        auto part = NewState(AsyncOperationState::Kind::Load, e->key);
        Enqueue(part, [this, state, callback, remaining](AsyncOperationState& p) {
            std::vector<ContentError> errors;
            LoadedAsset* asset = state->released ? nullptr : LoadNow(p.key, errors);
            if (asset) {
                state->heldKeys.push_back(p.key);
                state->results.emplace_back(asset->object());
                ++state->arrived;
                if (*callback) (*callback)(asset->object());
            }
            p.Finish(asset ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed);
            if (--*remaining > 0) return;
            // The request fails only if nothing arrived. With 3 entries and one broken, arrived is
            // 2, the request succeeds and results() lists what could be loaded, so a caller that
            // needs them all must compare the counts.
            if (state->arrived == 0) {
                state->Finish(AsyncOperationStatus::Failed, "no asset with the label \"" + state->key + "\" could be loaded");
                return;
            }
            state->holdsKey = !state->released;
            if (state->released) {
                for (const auto& k : state->heldKeys) ReleaseKey(k);
                state->heldKeys.clear();
            }
            state->Finish(AsyncOperationStatus::Succeeded);
        });
    }
    return handle;
}

AsyncOperation AssetCatalogue::InstantiateAsync(std::string_view key, const Vector3& position,
                                                const Quaternion& rotation, Transform* parent) {
    return QueueInstantiate(key, parent, Placement{position, rotation, true}, false);
}

AsyncOperation AssetCatalogue::InstantiateAsync(std::string_view key, Transform* parent, bool instantiateInWorldSpace) {
    return QueueInstantiate(key, parent, Placement{}, instantiateInWorldSpace);
}

AsyncOperation AssetCatalogue::QueueInstantiate(std::string_view key, Transform* parent, Placement placement,
                                                bool instantiateInWorldSpace) {
    auto state = NewState(AsyncOperationState::Kind::Instantiate, std::string(key));
    state->total = 1;
    // A Ref notices that its object was destroyed while the request waited, where a plain pointer
    // would dangle.
    Ref<GameObject> parentRef(parent ? &parent->gameObject() : nullptr);
    // An empty parentRef can mean that no parent was asked for or that it has since been
    // destroyed. This flag separates the two, so an orphaned instance doesn't appear at the top of
    // the scene.
    const bool hadParent = parent != nullptr;
    return Enqueue(state, [this, placement, parentRef, hadParent, instantiateInWorldSpace](AsyncOperationState& s) {
        if (!Content::IsSafeKey(s.key)) {
            s.Finish(AsyncOperationStatus::Failed, "refused key \"" + s.key + "\": it would leave the content folder");
            return;
        }
        if (hadParent && !parentRef) {
            s.Finish(AsyncOperationStatus::Failed, "the parent was destroyed before the instance was made");
            return;
        }
        // Tested before anything is built, so an instance that nobody wants any more is never made
        // and needs no cleanup.
        if (s.released) {
            s.Finish(AsyncOperationStatus::Failed, "released before it completed");
            return;
        }
        std::string error;
        Transform* p = parentRef ? &parentRef->transform() : nullptr;
        GameObject* go = placement.given
                             ? Instantiate(s.key, p, &placement.position, &placement.rotation, false, error)
                             : Instantiate(s.key, p, nullptr, nullptr, instantiateInWorldSpace, error);
        if (!go) {
            s.Finish(AsyncOperationStatus::Failed, error);
            return;
        }
        s.result = go;
        s.arrived = 1;
        s.Finish(AsyncOperationStatus::Succeeded);
    });
}

AsyncOperation AssetCatalogue::GetDownloadSizeAsync(const std::vector<AssetRef>& refs) {
    std::vector<std::string> keys;
    keys.reserve(refs.size());
    for (const auto& r : refs) keys.push_back(r.key);
    return GetDownloadSizeAsync(keys);
}

AsyncOperation AssetCatalogue::GetDownloadSizeAsync(const std::vector<std::string>& keys) {
    auto state = NewState(AsyncOperationState::Kind::DownloadSize, "");
    state->total = 1;
    // The keys are captured by value, because the request runs in a later frame when the caller's
    // list may be gone.
    return Enqueue(state, [this, keys](AsyncOperationState& s) {
        for (const auto& k : keys) {
            std::shared_ptr<const AssetIndex> owner;
            // The safety check comes first, so an unsafe key is not looked up at all. An unknown
            // key only logs a warning, and the operation still succeeds.
            const bool known = Content::IsSafeKey(k) && (FindEntry(k, owner) || ContentPacks::Lists(k));
            if (!known) Log::Warning(Log::Format("Unknown asset key {0} in a download-size request.", k));
        }
        // Shipped content is on the device already; only listed packs not yet fetched count.
        s.downloadSize = ContentPacks::BytesToFetch(keys);
        s.arrived = 1;
        s.Finish(AsyncOperationStatus::Succeeded);
    });
}

// --- release ---------------------------------------------------------------------------------

bool AssetCatalogue::ReleaseInstance(GameObject* instance) {
    if (!instance) return false;
    const bool tracked = IsInstance(instance);
    if (tracked) {
        // The record is taken out of the map before the object is destroyed, so OnObjectDestroyed
        // finds none and the references are returned once, not twice.
        Instance record = std::move(m_Instances[instance->handle().index]);
        m_Instances.erase(instance->handle().index);
        for (const auto& k : record.held) ReleaseKey(k);
    }
    // An object that is not a tracked instance is destroyed as well; the result only tells the
    // caller which case it was.
    instance->scene().Destroy(instance);
    return tracked;
}

void AssetCatalogue::Release(const AsyncOperation& op) {
    const auto& s = op.state();
    if (!s || s->released) return;
    // Makes a second Release of the same operation do nothing. A Load or Instantiate that has not
    // run yet reads this flag when its turn comes and finishes as failed, keeping no reference.
    s->released = true;
    switch (s->kind) {
        case AsyncOperationState::Kind::Load:
            // False for a load that failed or has not run yet; there is no count to return in
            // either case.
            if (s->holdsKey) ReleaseKey(s->key);
            break;
        case AsyncOperationState::Kind::Label:
            if (s->holdsKey)
                for (const auto& k : s->heldKeys) ReleaseKey(k);
            s->heldKeys.clear();
            break;
        case AsyncOperationState::Kind::Instantiate:
            // The reference is empty if the instance was already destroyed, and OnObjectDestroyed
            // has then returned its keys.
            if (auto* go = dynamic_cast<GameObject*>(s->result.get())) ReleaseInstance(go);
            break;
        case AsyncOperationState::Kind::DownloadSize:
        case AsyncOperationState::Kind::Scene: break;
    }
    s->holdsKey = false;
}

void AssetCatalogue::OnObjectDestroyed(GameObject& object) {
    // An instance that went with its parent or a scene load still gives its references back.
    auto it = m_Instances.find(object.handle().index);
    // The index may since belong to another object, so the generation must match before the record
    // is taken to be this one's.
    if (it != m_Instances.end() && it->second.generation == object.handle().generation) {
        Instance record = std::move(it->second);
        m_Instances.erase(it);
        for (const auto& k : record.held) ReleaseKey(k);
    }
    auto t = m_Templates.find(object.handle().index);
    if (t != m_Templates.end() && t->second.generation == object.handle().generation) {
        // Someone destroyed a template behind the catalogue's back; forget it so the next
        // load builds it again.
        m_Templates.erase(t);
        for (auto& [key, asset] : m_Loaded)
            if (asset->prototype.handle() == object.handle()) asset->prototype.reset();
    }
}

// --- scenes ----------------------------------------------------------------------------------

bool AssetCatalogue::BuildScene(const fs::path& file, SceneBuild& out, std::vector<ContentError>& errors) {
    std::error_code ec;
    // Both paths are normalised before they are compared, so that error messages show a path below
    // the content root: with the root /game/content, the file
    // /game/content/scenes/../scenes/a.json is reported as scenes/a.json.
    const fs::path base = fs::weakly_canonical(m_Index->root(), ec);
    const fs::path rel = fs::weakly_canonical(file, ec).lexically_relative(base);
    const std::string display = m_Index->DisplayName(rel.generic_string());
    Json doc;
    std::vector<ContentError> own;
    if (!ReadJsonFile(file, display, doc, own)) {
        ReportErrors(own);
        errors.insert(errors.end(), own.begin(), own.end());
        return false;
    }
    std::vector<std::string> held;
    const ContentServices services = ContentBuildContext::Make(*this);
    ContentBuilder builder(*m_Scene, display, services, own, held);
    SceneBuild build;
    builder.BuildScene(doc, build.roots, build.active, build.persistent);
    // A scene that describes its look (fog, ambient light, sky) brings it along; one that does not
    // leaves the world's as it is.
    std::optional<RenderSettings> look;
    // Read into a fresh record before the builder is checked, so a mistake in these settings fails
    // the whole scene. The world's own settings are not touched until everything has succeeded.
    if (const auto it = doc.find("renderSettings"); it != doc.end())
        builder.ReadRecord(*it, ValueTypeOf<RenderSettings>(), &look.emplace(), "renderSettings");
    if (!builder.ok()) {
        // The failed scene leaves nothing behind: its roots go, the references its fields took are
        // returned, and out keeps its former value.
        for (GameObject* r : build.roots) m_Scene->DestroyImmediate(r);
        for (const auto& k : held) ReleaseKey(k);
        ReportErrors(own);
        errors.insert(errors.end(), own.begin(), own.end());
        return false;
    }
    // The references a scene's own fields hold (not its nested templates, which are instances)
    // go to its first root; with no roots there is nothing to hold them for.
    if (!build.roots.empty()) {
        GameObject* first = build.roots.front();
        // The first root may itself be a template instance with a record; the scene's keys are
        // then added to what it already holds. A record with another generation belongs to an
        // earlier object and is replaced by one with an empty key.
        auto& rec = m_Instances[first->handle().index];
        if (rec.generation != first->handle().generation) rec = Instance{first->handle().generation, {}, {}};
        rec.held.insert(rec.held.end(), held.begin(), held.end());
    } else {
        for (const auto& k : held) ReleaseKey(k);
    }
    if (look) RenderSettings::Of(*m_Scene) = std::move(*look);
    out = std::move(build);
    return true;
}

// --- content packs ---------------------------------------------------------------------------

const AssetEntry* AssetCatalogue::FindEntry(std::string_view key, std::shared_ptr<const AssetIndex>& owner) const {
    // Only the game's own content folder takes packs; a catalogue over a test folder stays as it is.
    if (UsesGameContent())
        if (const AssetEntry* e = ContentPacks::FindInstalled(key, owner)) return e;
    // An installed pack wins over the base index for the same key. The owner is set here even if
    // the key turns out to be unknown, and callers must keep it as long as they use the entry,
    // which belongs to that index.
    owner = m_Index;
    return m_Index->Find(key);
}

bool AssetCatalogue::UsesGameContent() const { return m_Index->root() == Content::Root(); }

std::function<bool()> AssetCatalogue::PackGate(const AsyncOperationState& state) const {
    // An empty function means no wait, which AfterRoutines tests for before it calls the gate.
    if (!ContentPacks::enabled() || !UsesGameContent()) return {};
    using Kind = AsyncOperationState::Kind;
    // Sizes need only the list of packs, so this request waits for the manifest but starts no
    // download.
    if (state.kind == Kind::DownloadSize) return [] { return ContentPacks::manifestSettled(); };
    if (state.kind != Kind::Load && state.kind != Kind::Instantiate) return {};
    // A load of an asset that a pack brings waits for the manifest, then for the pack; once the
    // pack is in (or has failed) the load goes on with whatever content is there.
    return [key = state.key] {
        // Asked again each frame once the request is due, so the gate only reports and never
        // blocks. Fetch can therefore be called many times for the same pack while it is on its
        // way.
        if (!ContentPacks::manifestSettled()) return false;
        const std::string pack = ContentPacks::PendingPackFor(key);
        if (pack.empty()) return true;
        ContentPacks::Fetch(pack);
        return false;
    };
}

}  // namespace platform
