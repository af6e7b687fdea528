/*
 * Queues scene loads and unloads and carries them out from AfterRoutines, at the earliest one
 * frame after they were asked for. Run sends each request to Load or Unload and reports the
 * outcome through the state shared with the caller's AsyncOperation. Which scene a root came from
 * and which roots are persistent is kept in two maps keyed by handle slot, with the generation
 * stored beside it so that a reused slot does not inherit an old entry. OnObjectDestroyed clears
 * these entries as objects go.
 */
#include "platform/assets/SceneManager.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/assets/Assets.h"
#include "platform/assets/AsyncOperationState.h"
#include "platform/content/Content.h"

namespace platform {

namespace {
// One flag for the whole process, not per scene; once set it stays set until ResetQuitForTests.
bool s_QuitRequested = false;

// Scene membership and persistence are recorded for roots only, so questions about a child are
// answered through the top of its hierarchy.
GameObject* RootOf(GameObject* object) {
    Transform* t = &object->transform();
    while (t->parent()) t = t->parent();
    return &t->gameObject();
}
const GameObject* RootOf(const GameObject* object) { return RootOf(const_cast<GameObject*>(object)); }
}  // namespace

// Creates the manager on first use and hands it to the scene as a system; later calls find the
// same one.
SceneManager& SceneManager::For(Scene& scene) {
    if (auto* m = scene.GetSystem<SceneManager>()) return *m;
    auto* m = scene.AddSystem(std::make_unique<SceneManager>());
    m->m_Scene = &scene;
    return *m;
}

SceneManager* SceneManager::current() {
    Scene* scene = Scene::current();
    if (!scene) {
        Log::Error("The scene manager was asked for with no scene; there is nothing to load into.");
        return nullptr;
    }
    return &For(*scene);
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return Queue(name, mode, false);
}

// The mode is only a filler here: Run looks at the unload flag first and never reads it.
AsyncOperation SceneManager::UnloadSceneAsync(std::string_view name) {
    return Queue(name, LoadSceneMode::Single, true);
}

// Requests are carried out in a later frame, in the order they were made.
AsyncOperation SceneManager::Queue(std::string_view name, LoadSceneMode mode, bool unload) {
    Request r;
    r.state = std::make_shared<AsyncOperationState>();
    r.state->kind = AsyncOperationState::Kind::Scene;
    r.state->key = std::string(name);
    r.state->total = 1;
    r.name = std::string(name);
    r.mode = mode;
    r.unload = unload;
    // A request made in frame 10 is ready in frame 11, even if AfterRoutines has yet to run in
    // frame 10.
    r.readyFrame = Time::frameCount() + 1;
    m_Requests.push_back(r);
    return AsyncOperation(r.state);
}

void SceneManager::AfterRoutines(Scene& scene) {
    if (!m_Scene) m_Scene = &scene;
    if (m_Requests.empty()) return;
    const std::int64_t frame = Time::frameCount();
    // Ready requests are moved out before any runs: a component woken by a load may queue another,
    // which would change m_Requests in the middle of the loop. The order of the requests is kept.
    std::vector<Request> ready;
    for (auto it = m_Requests.begin(); it != m_Requests.end();) {
        if (it->readyFrame <= frame) {
            ready.push_back(std::move(*it));
            it = m_Requests.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : ready) Run(r);
}

void SceneManager::Run(Request& r) {
    if (r.unload) {
        if (!IsLoaded(r.name)) {
            Log::Warning(Log::Format("Cannot unload the scene {0}: it is not loaded.", r.name));
            r.state->Finish(AsyncOperationStatus::Failed, "the scene \"" + r.name + "\" is not loaded");
            return;
        }
        Unload(r.name);
        r.state->Finish(AsyncOperationStatus::Succeeded);
        return;
    }
    // A failed load has already finished the state inside Load, so only success is reported here.
    if (Load(r)) r.state->Finish(AsyncOperationStatus::Succeeded);
}

// Checks the file and builds the objects before touching the world, then clears the old scene,
// records the new roots and wakes them last. Each failure comes before the first destruction.
bool SceneManager::Load(Request& r) {
    // Logs, finishes the operation as failed and returns false, so that each early exit does all
    // three.
    auto fail = [&](const std::string& why) {
        Log::Error(Log::Format("Unable to load the scene {0}: {1}", r.name, why));
        r.state->Finish(AsyncOperationStatus::Failed, why);
        return false;
    };
    AssetCatalogue& catalogue = AssetCatalogue::For(*m_Scene);
    std::string error;
    const auto path = Content::ScenePath(catalogue.index().root(), r.name, &error);
    if (!path) return fail(error);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) return fail("no scene file scenes/" + r.name + ".json");

    // Built with inactive roots first, so a broken scene leaves the world as it was and the old
    // scene is gone before any new component wakes (a new singleton must not meet the old one).
    AssetCatalogue::SceneBuild build;
    std::vector<ContentError> errors;
    if (!catalogue.BuildScene(*path, build, errors))
        return fail(errors.empty() ? "the scene has errors" : errors.front().ToString());

    if (r.mode == LoadSceneMode::Single) {
        // Collected first and destroyed afterwards, so the object list is not changed while it is
        // walked. The new roots are already in that list and have to be left out, as do template
        // objects and persistent roots.
        std::vector<GameObject*> doomed;
        for (const auto& o : m_Scene->objects()) {
            GameObject* go = o.get();
            if (go->transform().parent() || go->destroyPending()) continue;
            if (IsPersistent(go) || catalogue.IsTemplateObject(go)) continue;
            if (std::find(build.roots.begin(), build.roots.end(), go) != build.roots.end()) continue;
            doomed.push_back(go);
        }
        // Destroying one root may take another with it; a Ref then gives null where a raw pointer
        // would dangle.
        std::vector<Ref<GameObject>> refs(doomed.begin(), doomed.end());
        for (auto& ref : refs)
            if (GameObject* go = ref.get()) m_Scene->DestroyImmediate(go);
        m_Loaded.clear();
    } else if (IsLoaded(r.name)) {
        // Loading a scene that is already there adds a second copy, as it would in any engine;
        // keep only one entry in the list so unloading by name removes both.
        std::erase(m_Loaded, r.name);
    }
    m_Loaded.push_back(r.name);
    // The build's lists run in parallel: entry i of persistent and active belongs to root i. Roots
    // are recorded before any is activated, so an Awake that calls SceneOf gets an answer, and one
    // that calls DontDestroyOnLoad has an entry to replace.
    for (std::size_t i = 0; i < build.roots.size(); ++i) {
        GameObject* root = build.roots[i];
        if (build.persistent[i]) {
            m_Persistent[root->handle().index] = root->handle().generation;
        } else {
            m_Members[root->handle().index] = {root->handle().generation, r.name};
        }
    }
    for (std::size_t i = 0; i < build.roots.size(); ++i) {
        Ref<GameObject> root(build.roots[i]);
        // An earlier root's Awake may have destroyed a later one (a duplicate singleton).
        if (root && !root->destroyPending()) root->SetActive(build.active[i]);
    }
    return true;
}

// Picks roots whose slot, generation and scene name all match. Persistent roots have no membership
// entry and stay, and a root since moved under another object is passed over.
void SceneManager::Unload(const std::string& name) {
    std::vector<Ref<GameObject>> doomed;
    for (const auto& o : m_Scene->objects()) {
        GameObject* go = o.get();
        if (go->transform().parent()) continue;
        auto it = m_Members.find(go->handle().index);
        if (it != m_Members.end() && it->second.generation == go->handle().generation && it->second.scene == name)
            doomed.emplace_back(go);
    }
    for (auto& ref : doomed)
        if (GameObject* go = ref.get()) m_Scene->Destroy(go);
    // The name goes at once, so IsLoaded is already false while the objects wait for their
    // deferred destruction.
    std::erase(m_Loaded, name);
}

// Moves the root from the membership map to the persistent one, so neither a single load nor an
// unload of its old scene picks it. Null is ignored.
void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = RootOf(object);
    SceneManager& m = For(root->scene());
    m.m_Persistent[root->handle().index] = root->handle().generation;
    m.m_Members.erase(root->handle().index);
}

// The generation must match too: if slot 7 was recorded with generation 2 and now holds generation
// 3, the new object is not persistent.
bool SceneManager::IsPersistent(const GameObject* object) const {
    if (!object) return false;
    const GameObject* root = RootOf(object);
    auto it = m_Persistent.find(root->handle().index);
    return it != m_Persistent.end() && it->second == root->handle().generation;
}

bool SceneManager::IsLoaded(std::string_view name) const {
    return std::find(m_Loaded.begin(), m_Loaded.end(), name) != m_Loaded.end();
}

// Returns a reference, hence the static empty string when nothing is loaded. Copy the name if it
// must outlive the next load or unload.
const std::string& SceneManager::activeScene() const {
    static const std::string none;
    return m_Loaded.empty() ? none : m_Loaded.front();
}

std::string SceneManager::SceneOf(const GameObject* object) const {
    if (!object) return {};
    const GameObject* root = RootOf(object);
    auto it = m_Members.find(root->handle().index);
    if (it == m_Members.end() || it->second.generation != root->handle().generation) return {};
    return it->second.scene;
}

// Called for children as well, which normally have no entry. The generation check keeps a late
// call for an old object from erasing the entry of the slot's new owner.
void SceneManager::OnObjectDestroyed(GameObject& object) {
    const auto index = object.handle().index;
    if (auto it = m_Members.find(index); it != m_Members.end() && it->second.generation == object.handle().generation)
        m_Members.erase(it);
    if (auto it = m_Persistent.find(index); it != m_Persistent.end() && it->second == object.handle().generation)
        m_Persistent.erase(it);
}

void SceneManager::Quit() {
    if (!s_QuitRequested) Log::Info("Application quit requested.");
    s_QuitRequested = true;
}
bool SceneManager::quitRequested() { return s_QuitRequested; }
void SceneManager::ResetQuitForTests() { s_QuitRequested = false; }

}  // namespace platform
